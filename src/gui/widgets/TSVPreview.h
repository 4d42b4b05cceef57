// The page preview: one sheet of paper drawn in preview mode, with the printable area as a clip
// and the forms placed exactly as the print job will place them, each with a sample number.
#pragma once

#include "printing/svDrawSheet.h"

#include <QWidget>

class TSVPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TSVPreview(QWidget* parent = nullptr);

    // The sheet behind the preview; callers set its fields between BeginUpdate and EndUpdate.
    TSVDrawSheet& Sheet() { return m_sheet; }

    void BeginUpdate() { m_painting = false; }
    void EndUpdate();
    bool IsPainting() const { return m_painting; }

    // Bounds on the parent; the sheet's canvas is the control's own area.
    void SetPlacement(int left, int top, int height, int width);
    // A page of no width is said in a warning box, as the sheet reports it.
    void SetPaperRect(const TRectL& mm);
    void SetPrintableRect(const TRectL& mm);
    void ClearMedicines() { m_sheet.ClearMedicines(); }

    // The four switches that repaint by themselves.
    void SetDrRamki(bool on);
    void SetDrNumer(bool on);
    void SetDrSwiadcz(bool on);
    void SetDrSymbKCh(bool on);

    // What the preview shows, in words for screen readers ("Arkusz A4 pionowo, 2 × 2 druki, 4 na
    // stronie"); its accessible description, read from the sheet as it stands.
    QString Description() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Tells assistive technology when the description changed since it was last told.
    void announceDescription();
    void warnPageProblem();

    TSVDrawSheet m_sheet;
    bool m_painting = true;
    QString m_announced;
};
