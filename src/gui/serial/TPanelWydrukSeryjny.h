// The serial printing panel "Wydruk seryjny": printer and paper, a pool and a range of it, the
// arrangement of the forms on a sheet, the data every form carries, a live preview of one sheet
// and "Drukuj". The printout itself runs through the print flow of the core (TSerialPrintOrder):
// the panel gathers the options and asks the question, nothing more.
#pragma once

#include "settings/svUstawienia.h"
#include "store/svDBPula.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class BusyCursor;
class QToolButton;
class TPrinterChoice;
class TSVPreview;
namespace Ui
{
class TPanelWydrukSeryjny;
}

class TPanelWydrukSeryjny : public QWidget
{
    Q_OBJECT
public:
    explicit TPanelWydrukSeryjny(TUstawienia& settings, QWidget* parent = nullptr);
    ~TPanelWydrukSeryjny() override;

    // The window makes the preview inside GroupPreview and hands it over.
    QGroupBox* PreviewBox() const;
    void SetPreview(TSVPreview* preview) { m_preview = preview; }
    QCheckBox* NumberBox() const;
    TPrinterChoice* PrinterChoice() const { return m_printer; }
    // Called with (page, pages) during a printout and (0, 0) after it.
    std::function<void(int, int)> progress;

    // Fills the panel from the store and the settings; poolId is the pool to choose, or -1.
    void ShowPanel(qint64 poolId);
    // Writes the panel's choices into the settings (nothing before the panel was first filled).
    void ToSettings();
    // Numbering was unticked by the panel itself (no usable pool), not by the user: the stored
    // choice stays.
    bool NumberingForced() const;

    // The steps of the panel, callable by tests.
    int FillPoolList(qint64 poolId);
    void FillRangeLists();
    void UpdateCount();
    void UpdatePageGeometry();
    void UpdatePerPage();
    void ControlsFromPreview();
    void EnableLayoutControls();
    void EnablePoolControls();
    // After a pool changed in the store: lists the pools again with this one chosen, and its
    // range, count and page geometry.
    void RefillWithPool(qint64 poolId);
    struct TAlignment
    {
        int Code = 1;
        int HAlign = 0;
        int VAlign = 0;
    };
    TAlignment ReadAlignment();
    // The pool of the chosen entry, as listed.
    std::optional<TPulaData> ChosenPool() const;
    // "Drukuj".
    void Print();

private:
    // The chosen pool as stored now; nothing when none is chosen or it is gone, and the "Błąd"
    // box (with the busy cursor paused) when it cannot be read.
    std::optional<TPulaData> storedChosenPool(BusyCursor* busy = nullptr);
    void connectControls();
    void layoutChanged();
    void rangeChanged(bool byUser);
    void warnOnOrder();
    // After "Nie": the last number printed right, chosen from the printed ones; empty for "żaden".
    QString askLastGoodNumber(const QStringList& printed);
    void geometryChanged();
    void poolProperties();
    // The warning under the pool choice that the chosen pool runs low; empty hides it.
    void showLowFree(const QString& note);
    void alignmentToggled(QToolButton* button, bool on);
    void raiseToMaximum();

    std::unique_ptr<Ui::TPanelWydrukSeryjny> ui;
    TUstawienia& m_settings;
    TSVPreview* m_preview = nullptr;
    TPrinterChoice* m_printer = nullptr;
    QList<QToolButton*> m_align;
    QImage m_logo;
    bool m_filled = false;
    int m_quiet = 0; // programmatic changes under way: the handlers stay still
};
