#include "gui/registers/TFormKartaPacj.h"

#include "model/svFieldRules.h"
#include "gui/widgets/Ask.h"
#include "base/svGlobals.h"
#include "gui/widgets/svRegisterList.h"
#include "model/btPesel.h"
#include "ui_TFormKartaPacj.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace
{
// Before every date PESEL can give (1800-01-01): the empty date.
const QDate kNoDate(1799, 12, 31);
const QString kSexWoman = QStringLiteral("Kobieta");
const QString kSexMan = QStringLiteral("Mężczyzna");

QStringList sortedWithEmpty(QStringList entries)
{
    entries << QString();
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) { return CompareCp1250(a, b) < 0; });
    return entries;
}

void warnPesel()
{
    Ask::show({Ask::kTitleRefused, AskIcon::Warning, kBadPeselText, AskButtons::Ok});
}
} // namespace

TFormKartaPacj::TFormKartaPacj(TPacjent& patient, const QString& providerBranch, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormKartaPacj>())
    , m_patient(patient)
{
    ui->setupUi(this);
    // The required fields sit in a coloured frame; the legend wears the same colour.
    const QString frame = QStringLiteral("QFrame#%1 { border: 2px solid #c8102e; border-radius: 3px; }");
    for (QFrame* f : {ui->FrWymaganePacjent, ui->FrWymaganeAdres, ui->FrLegenda})
        f->setStyleSheet(frame.arg(f->objectName()));
    // Labels inside and outside a frame line up: each group's labels share one width.
    for (QGroupBox* group : {ui->GBPacjent, ui->GBAdres}) {
        int width = 0;
        for (const QLabel* label : group->findChildren<QLabel*>())
            width = qMax(width, label->sizeHint().width());
        for (QLabel* label : group->findChildren<QLabel*>())
            label->setMinimumWidth(width);
    }
    ui->EdPesel->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,11}")), ui->EdPesel));
    ui->EdDataUr->setMinimumDate(kNoDate);
    ui->EdDataUr->setSpecialValueText(QStringLiteral(" "));
    ui->EdUprawnienia->addItems(sortedWithEmpty(EntitlementList()));
    ui->EdKCh->addItems(sortedWithEmpty(BranchList()));
    for (int i = 0; i < ui->EdKCh->count(); ++i)
        if (!IsBlank(providerBranch) && ui->EdKCh->itemText(i).left(3) == providerBranch.left(3))
            ui->EdKCh->setCurrentIndex(i);
    ui->EdPesel->installEventFilter(this);
    ui->EdDataUr->installEventFilter(this);
    // At most one of the two special kinds; toggled also follows a screen reader's toggle.
    connect(ui->CBProFamilia, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui->CBProAuctore->setChecked(false);
    });
    connect(ui->CBProAuctore, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui->CBProFamilia->setChecked(false);
    });
    connect(ui->BOk, &QPushButton::clicked, this, &TFormKartaPacj::okClicked);
    connect(ui->BAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    fromPatient();
    ui->EdPesel->setFocus();
}

TFormKartaPacj::~TFormKartaPacj() = default;

void TFormKartaPacj::fromPatient()
{
    const TPacjent& p = m_patient;
    ui->EdPesel->setText(p.pesel);
    // A stored patient's PESEL has had its step; a new one's has not.
    m_peselLeft = p.idPacjenta != 0 ? p.pesel : QString();
    ui->EdImie->setText(p.imie);
    ui->EdNazwisko->setText(p.nazwisko);
    ui->CBProFamilia->setChecked(p.proFamilia);
    ui->CBProAuctore->setChecked(p.proAuctore);
    ui->EdMiasto->setText(p.miasto);
    ui->EdKod->setText(p.kodPocztowy);
    ui->EdUlica->setText(p.ulica);
    ui->EdNrDomu->setText(p.nrDomu);
    ui->EdNrMieszk->setText(p.nrMieszk);
    ui->EdTelefon->setText(p.telefon);
    ui->EdUwagi->setPlainText(p.uwagi);
    ui->CBPrzewlekle->setChecked(p.przewlekle);
    ui->EdDataUr->setDate(p.dataUr.isValid() && p.dataUr > kNoDate ? p.dataUr : kNoDate);
    ui->EdPlec->setCurrentIndex(p.plec == QLatin1String("K") ? 0 : p.plec == QLatin1String("M") ? 1 : -1);
    ui->EdUprawnienia->setCurrentIndex(0);
    const int entitlement = ui->EdUprawnienia->findText(p.uprawnienia);
    if (entitlement >= 0)
        ui->EdUprawnienia->setCurrentIndex(entitlement);
    if (p.idPacjenta != 0) {
        // The stored entry; a branch kept as its code alone ("12 ") finds its entry too.
        int branch = ui->EdKCh->findText(p.KCh);
        for (int i = 0; branch < 0 && i < ui->EdKCh->count(); ++i)
            if (!IsBlank(p.KCh) && ui->EdKCh->itemText(i).left(3) == p.KCh.left(3))
                branch = i;
        ui->EdKCh->setCurrentIndex(branch);
    }
}

void TFormKartaPacj::toPatient(TPacjent& p) const
{
    p.pesel = ui->EdPesel->text();
    p.imie = ui->EdImie->text();
    p.nazwisko = ui->EdNazwisko->text();
    p.proFamilia = ui->CBProFamilia->isChecked();
    p.proAuctore = ui->CBProAuctore->isChecked();
    p.miasto = ui->EdMiasto->text();
    p.kodPocztowy = ui->EdKod->text();
    p.ulica = ui->EdUlica->text();
    p.nrDomu = ui->EdNrDomu->text();
    p.nrMieszk = ui->EdNrMieszk->text();
    p.telefon = ui->EdTelefon->text();
    p.dataUr = ui->EdDataUr->date() > kNoDate ? ui->EdDataUr->date() : QDate();
    p.uwagi = ui->EdUwagi->toPlainText();
    p.przewlekle = ui->CBPrzewlekle->isChecked();
    const int sex = ui->EdPlec->currentIndex();
    p.plec = sex == 0 ? QStringLiteral("K") : sex == 1 ? QStringLiteral("M") : QString();
    p.uprawnienia = ui->EdUprawnienia->currentText();
    p.KCh = ui->EdKCh->currentText();
}

bool TFormKartaPacj::PeselLeft()
{
    const QString pesel = ui->EdPesel->text();
    m_peselLeft = pesel;
    if (IsBlank(pesel))
        return true;
    if (!PeselAcceptable(pesel)) {
        warnPesel();
        return false;
    }
    ui->EdPlec->setCurrentIndex(PeselSex(pesel) == 1 ? 0 : 1);
    // A valid check digit over an impossible date must not blank a date the user typed.
    const QDate born = PeselBirthDate(pesel);
    if (born.isValid())
        ui->EdDataUr->setDate(born);
    return true;
}

bool TFormKartaPacj::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->EdDataUr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The empty date has no part for Tab to move to, and Qt's date edit would keep the focus.
        if (ui->EdDataUr->date() <= kNoDate && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            focusNextPrevChild(key->key() == Qt::Key_Tab);
            return true;
        }
        const QString typed = key->text();
        // The empty date shows no sections to type into: the first digit typed starts a date
        // whose year it overwrites.
        if (ui->EdDataUr->date() <= kNoDate && typed.size() == 1 && typed.at(0).isDigit()) {
            ui->EdDataUr->setDate(QDate(2000, 1, 1));
            ui->EdDataUr->setSelectedSection(QDateTimeEdit::YearSection);
        }
        // A full year or month moves on by itself; the dash typed after it (as in "1990-05-06")
        // must not skip the next part. Positions are those of "yyyy-MM-dd".
        if (typed == QLatin1String("-")) {
            const auto* text = ui->EdDataUr->findChild<QLineEdit*>();
            const int at = !text ? -1 : text->hasSelectedText() ? text->selectionStart() : text->cursorPosition();
            if (at == 5 || at == 8)
                return true;
        }
    }
    if (watched == ui->EdPesel && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup or another window (the warning box itself) takes the focus only for a while;
        // leaving through "Anuluj" or closing abandons the typing; "Ok" runs the step itself.
        const QWidget* next = focusWidget();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible() && next != ui->BAnuluj
            && next != ui->BOk)
            PeselLeft();
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormKartaPacj::requiredFieldsPresent()
{
    struct TRequired
    {
        QWidget* control;
        bool missing;
        const char* name;
    };
    const TRequired fields[] = {
        {ui->EdImie, IsBlank(ui->EdImie->text()), "Imię"},
        {ui->EdNazwisko, IsBlank(ui->EdNazwisko->text()), "Nazwisko"},
        {ui->EdMiasto, IsBlank(ui->EdMiasto->text()), "Miejscowość"},
        // The mask keeps its dash: a code counts only when complete.
        {ui->EdKod, !ui->EdKod->hasAcceptableInput(), "Kod pocztowy"},
        {ui->EdUlica, IsBlank(ui->EdUlica->text()), "Ulica"},
        {ui->EdNrDomu, IsBlank(ui->EdNrDomu->text()), "Nr domu"},
        {ui->EdDataUr, ui->EdDataUr->date() <= kNoDate, "Data urodzenia"},
    };
    for (const TRequired& f : fields) {
        if (f.missing) {
            Ask::error(kMissingFieldText + QString::fromUtf8(f.name));
            f.control->setFocus();
            return false;
        }
    }
    return true;
}

void TFormKartaPacj::okClicked()
{
    // Enter on the default button leaves EdPesel without a focus-out, and a click on "Ok" skips
    // it: a PESEL not yet looked at gets its step here.
    if (ui->EdPesel->text() != m_peselLeft) {
        if (!PeselLeft()) {
            ui->EdPesel->setFocus();
            return;
        }
    } else if (!PeselAcceptable(ui->EdPesel->text())) {
        // It would be printed as the patient's barcode.
        warnPesel();
        ui->EdPesel->setFocus();
        return;
    }
    if (!requiredFieldsPresent())
        return;
    TPacjent edited = m_patient;
    toPatient(edited);
    const auto save = [&](QString* error) { return m_saver(edited, error); };
    if (m_saver && !SaveFromCard(save, QStringLiteral("Nie udało się zapisać danych pacjenta")))
        return;
    m_patient = edited;
    accept();
}
