// "Wydane recepty": the register of issued prescriptions. A filtered list, newest first, read a
// page at a time; a record's prescription drawn as it was printed (to look at only: no copy with
// its number is ever printed); a repeat on the issue panel; the filtered list as a CSV file.
#pragma once

#include "document/svFormSettings.h"
#include "document/svPrescription.h"
#include "model/svIssueRecord.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class TIssueListModel;
class TIssuePreview;
struct TIssueFilter;
namespace Ui
{
class TFormWydaneRecepty;
}

// A single prescription's record as a new one: its drug lines and marks, and its patient from the
// patient register when still there (by id, else by PESEL), else the snapshot's, not chosen.
TPrescription RepeatedPrescription(const TIssueRecord& record);

class TFormWydaneRecepty : public QDialog
{
    Q_OBJECT
public:
    // The form settings draw the records' prescriptions as today's printouts would be laid out.
    explicit TFormWydaneRecepty(const TFormSettings& form, QWidget* parent = nullptr);
    ~TFormWydaneRecepty() override;

    // "Wystaw ponownie": the prescription to repeat (RepeatedPrescription); the window switches to
    // the issue panel and fills it. True when it did (the dialog then closes).
    std::function<bool(const TPrescription& prescription)> repeat;

    // The filter the controls hold.
    TIssueFilter CurrentFilter() const;
    // Reads the list again with the controls' filter.
    void Reload();
    int RowCount() const;
    // The row's record with its snapshot in the preview; false when it cannot be read.
    bool ShowRow(int row);
    // The record the preview shows, if any.
    std::optional<TIssueRecord> ShownRecord() const;
    QWidget* Preview() const;
    bool RepeatSelected();
    // Asks for a file and writes the whole filtered list to it; true when written.
    bool ExportCsv();

private:
    int selectedRow() const;

    std::unique_ptr<Ui::TFormWydaneRecepty> ui;
    TIssueListModel* m_model = nullptr;
    TIssuePreview* m_preview = nullptr;
};
