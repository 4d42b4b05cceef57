/*
 * Browses the issue register in a dialog. Any change to the date, search, kind or fate controls
 * rebuilds a TIssueFilter that Reload hands to TIssueListModel. Activating a row, or pressing the
 * show button, reads the full record again with ReadIssue and draws a single prescription in
 * TIssuePreview through DrawIssuePage. Repeating a single record builds a fresh prescription with
 * RepeatedPrescription and gives it to the owner's repeat callback, and the dialog closes only
 * when that callback returns true. Export writes the whole filtered list, not just the loaded
 * pages, through TOutputFile: it is checked, opened, written and committed in that order, and
 * cancelled on any failure.
 */
#include "gui/history/TFormWydaneRecepty.h"

#include "base/BusyCursor.h"
#include "base/Clock.h"
#include "gui/history/IssueListModel.h"
#include "gui/widgets/Ask.h"
#include "gui/widgets/FilePicker.h"
#include "gui/widgets/svHelp.h"
#include "printing/svOutputFile.h"
#include "printing/svPrescriptionJob.h"
#include "store/svDBPacjent.h"
#include "store/svIssueRegister.h"
#include "ui_TFormWydaneRecepty.h"

#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QStandardPaths>

namespace
{
constexpr int kHelpTopic = 305;
// The list opens on a span from 30 days before today up to today.
constexpr int kDays = 30;

// kAll is item 0 of both combo boxes; CurrentFilter reads index 0 as no restriction.
const QString kAll = QStringLiteral("wszystkie");
} // namespace

// The prescription of the shown record, drawn by the sheet the preview and the printout use,
// scaled to the control.
class TIssuePreview : public QWidget
{
public:
    TIssuePreview(const TFormSettings& form, QWidget* parent)
        : QWidget(parent)
        , m_form(form)
        , m_logo(LoadLogoPicture())
    {
        setAccessibleName(QStringLiteral("podgląd wydanej recepty"));
        setMinimumSize(120, 220);
    }
    // An empty record clears the drawing to the window background and empties the accessible
    // description.
    void SetRecord(std::optional<TIssueRecord> record)
    {
        m_record = std::move(record);
        setAccessibleDescription(m_record ? QStringLiteral("recepta numer %1").arg(m_record->First) : QString());
        update();
    }
    const std::optional<TIssueRecord>& Record() const { return m_record; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (!m_record)
            return;
        // The form's millimetres fitted into the control: the resolution that makes them fit.
        const double w = std::max(1, m_form.formWidthMM) / 25.4, h = std::max(1, m_form.formHeightMM) / 25.4;
        // The resolution never drops below 10 dpi, even when the page then overflows a tiny
        // control.
        const int dpi = std::max(10, int(std::min(width() / w, height() / h)));
        const QSize page(int(w * dpi), int(h * dpi));
        painter.translate((width() - page.width()) / 2, (height() - page.height()) / 2);
        painter.fillRect(QRect(QPoint(), page), Qt::white);
        // A logo that failed to load is passed as a null pointer rather than as an empty image.
        DrawIssuePage(painter, page, dpi, dpi, *m_record, m_form, m_logo.isNull() ? nullptr : &m_logo);
    }

private:
    TFormSettings m_form;
    QImage m_logo;
    std::optional<TIssueRecord> m_record;
};

TPrescription RepeatedPrescription(const TIssueRecord& record)
{
    // A record without a snapshot starts from a default snapshot.
    TPrescription p = PrescriptionFromSnapshot(record.Snapshot.value_or(TIssueSnapshot()));
    const TPacjent then = p.Patient;
    std::optional<TPacjent> found;
    if (p.PatientChosen) {
        TPacjent filter;
        filter.pesel = then.pesel;
        const QList<TPacjent> patients = ListPatients(then.pesel.isEmpty() ? nullptr : &filter);
        // A match by id comes first. An id of 0 never matches, and among several matches the last
        // one wins.
        for (const TPacjent& t : patients)
            if (then.idPacjenta != 0 && t.idPacjenta == then.idPacjenta)
                found = t;
        // PESEL is only a fallback, used when no id matched and the snapshot has a PESEL.
        for (const TPacjent& t : patients)
            if (!found && !then.pesel.isEmpty() && t.pesel == then.pesel)
                found = t;
    }
    // With no register match, the snapshot's patient is used, with its id set to 0 and marked not
    // chosen. This also covers a snapshot whose patient was never chosen.
    p.Patient = found.value_or(then);
    if (!found)
        p.Patient.idPacjenta = 0;
    p.PatientChosen = found.has_value();
    return p;
}

TFormWydaneRecepty::TFormWydaneRecepty(const TFormSettings& form, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormWydaneRecepty>())
{
    ui->setupUi(this);
    m_model = new TIssueListModel(this);
    ui->LVRecepty->setModel(m_model);
    ui->LVRecepty->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_preview = new TIssuePreview(form, ui->PodgladBox);
    ui->PodgladBox->layout()->addWidget(m_preview);

    const QDate today = Clock::today();
    ui->DEOd->setDate(today.addDays(-kDays));
    ui->DEDo->setDate(today);
    ui->CBRodzaj->addItems({kAll, QStringLiteral("pojedyncze"), QStringLiteral("serie")});
    ui->CBStan->addItems({kAll, QStringLiteral("wydrukowana"), QStringLiteral("zwrócona"),
                          QStringLiteral("wydrukowana do numeru …"), QStringLiteral("zepsuta"),
                          QStringLiteral("niepotwierdzona")});

    // Every control change reloads the list from its first page.
    connect(ui->DEOd, &QDateEdit::dateChanged, this, &TFormWydaneRecepty::Reload);
    connect(ui->DEDo, &QDateEdit::dateChanged, this, &TFormWydaneRecepty::Reload);
    connect(ui->EdSzukaj, &QLineEdit::textChanged, this, &TFormWydaneRecepty::Reload);
    connect(ui->CBRodzaj, &QComboBox::currentIndexChanged, this, &TFormWydaneRecepty::Reload);
    connect(ui->CBStan, &QComboBox::currentIndexChanged, this, &TFormWydaneRecepty::Reload);
    connect(ui->LVRecepty, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { ShowRow(i.row()); });
    connect(ui->BPokaz, &QPushButton::clicked, this, [this] { ShowRow(selectedRow()); });
    connect(ui->BPonownie, &QPushButton::clicked, this, &TFormWydaneRecepty::RepeatSelected);
    connect(ui->BEksport, &QPushButton::clicked, this, &TFormWydaneRecepty::ExportCsv);
    connect(ui->BPomoc, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    connect(ui->BZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The first load also selects the first row, without filling the preview.
    Reload();
    // The window is mostly opened to look for someone: the search text takes the first keys
    // (the date range would take arrow keys as changes of the year).
    ui->EdSzukaj->setFocus();
}

TFormWydaneRecepty::~TFormWydaneRecepty() = default;

TIssueFilter TFormWydaneRecepty::CurrentFilter() const
{
    TIssueFilter f;
    f.From = ui->DEOd->date();
    f.To = ui->DEDo->date();
    f.Text = ui->EdSzukaj->text().trimmed();
    // Index 1 is single and 2 is series, matching the order given to addItems.
    if (ui->CBRodzaj->currentIndex() > 0)
        f.Kind = ui->CBRodzaj->currentIndex() == 1 ? TIssueKind::Single : TIssueKind::Serial;
    static const TIssueFate fates[] = {TIssueFate::Printed, TIssueFate::GivenBack, TIssueFate::PrintedUpTo,
                                       TIssueFate::Spoiled, TIssueFate::Unconfirmed};
    // The fates follow the CBStan items after kAll, so item i maps to fates[i - 1].
    if (const int i = ui->CBStan->currentIndex(); i > 0 && i <= 5)
        f.Fate = fates[i - 1];
    return f;
}

void TFormWydaneRecepty::Reload()
{
    QString error;
    // On a failed read the error is shown, and the list is still reset, empty, so both buttons are
    // disabled.
    if (!m_model->SetFilter(CurrentFilter(), &error))
        Ask::error(error);
    const bool any = m_model->rowCount() > 0;
    ui->BPokaz->setEnabled(any);
    ui->BPonownie->setEnabled(any);
    // Only the selection moves; setCurrentIndex does not emit activated, so the preview changes
    // only through ShowRow.
    if (any)
        ui->LVRecepty->setCurrentIndex(m_model->index(0, 0));
}

int TFormWydaneRecepty::RowCount() const
{
    return m_model->rowCount();
}

int TFormWydaneRecepty::selectedRow() const
{
    const QModelIndex i = ui->LVRecepty->currentIndex();
    return i.isValid() ? i.row() : -1;
}

bool TFormWydaneRecepty::ShowRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    ui->LVRecepty->setCurrentIndex(m_model->index(row, 0));
    QString error;
    // The record is read again by its id rather than taken from the list row.
    std::optional<TIssueRecord> record = ReadIssue(m_model->Row(row).Record.Id, &error);
    if (!record) {
        // A read that fails with no message shows no box.
        if (!error.isEmpty())
            Ask::error(error);
        return false;
    }
    // A series has no single form to show: its list line says all there is.
    m_preview->SetRecord(record->Kind == TIssueKind::Single ? record : std::nullopt);
    // A series that was read clears the preview and still returns false.
    return record->Kind == TIssueKind::Single;
}

std::optional<TIssueRecord> TFormWydaneRecepty::ShownRecord() const
{
    return m_preview->Record();
}

QWidget* TFormWydaneRecepty::Preview() const
{
    return m_preview;
}

bool TFormWydaneRecepty::RepeatSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return false;
    // The kind is checked on the list row first, so a series is refused without reading the store.
    if (m_model->Row(row).Record.Kind != TIssueKind::Single) {
        Ask::error(QStringLiteral("Ponownie można wystawić tylko pojedynczą receptę."));
        return false;
    }
    QString error;
    const std::optional<TIssueRecord> record = ReadIssue(m_model->Row(row).Record.Id, &error);
    if (!record) {
        if (!error.isEmpty())
            Ask::error(error);
        return false;
    }
    // A missing callback, or one that returns false, leaves the dialog open.
    if (!repeat || !repeat(RepeatedPrescription(*record)))
        return false;
    accept();
    return true;
}

bool TFormWydaneRecepty::ExportCsv()
{
    // A name to start from: Enter alone saves the export under the day it was made.
    const QString suggested = QDir(FilePicker::userFolder(QStandardPaths::DocumentsLocation))
                                  .filePath(QStringLiteral("wydane-recepty-%1.csv")
                                                .arg(Clock::today().toString(QStringLiteral("yyyy-MM-dd"))));
    const QString path =
        FilePicker::saveFile(this, QStringLiteral("Eksport CSV"), suggested, QStringLiteral("Pliki CSV (*.csv)"));
    // An empty path means the file picker was cancelled.
    if (path.isEmpty())
        return false;
    QString refusal;
    // The path is checked before any file is opened, so a refused path shows its reason and
    // nothing is created.
    if (!TOutputFile::Check(path, &refusal)) {
        Ask::error(refusal);
        return false;
    }
    TOutputFile out(path);
    if (!out.Open()) {
        Ask::error(QStringLiteral("Nie udało się zapisać pliku %1.").arg(path));
        return false;
    }
    QString error;
    std::optional<qint64> written;
    {
        // The busy cursor ends with this block, before any error box appears.
        const BusyCursor busy;
        // The whole filtered list, not only the pages the list has read.
        written = WriteIssuesCsv(CurrentFilter(), *out.Device(), &error);
    }
    if (!written) {
        // A failed write is cancelled, so the output is never committed.
        out.Cancel();
        Ask::error(error);
        return false;
    }
    // A commit that fails is also cancelled, and reports the same error as a failed open.
    if (!out.Commit()) {
        out.Cancel();
        Ask::error(QStringLiteral("Nie udało się zapisać pliku %1.").arg(path));
        return false;
    }
    return true;
}
