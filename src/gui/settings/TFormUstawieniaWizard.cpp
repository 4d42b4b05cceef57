#include "gui/settings/TFormUstawieniaWizard.h"

#include "settings/svUstawieniaRules.h"
#include "model/svRegon.h"
#include "gui/widgets/Ask.h"
#include "base/svGlobals.h"
#include "gui/widgets/svHelp.h"
#include "ui_TFormUstawieniaWizard.h"

#include <QWindow>

TFormUstawieniaWizard::TFormUstawieniaWizard(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::TFormUstawieniaWizard>())
{
    ui->setupUi(this);
    // Without a caption bar the window needs an edge of its own to stand out from the desktop.
    setStyleSheet(QStringLiteral("#FormUstawieniaWizard { border: 1px solid palette(dark); }"));
    ui->CBNFZ->addItems(BranchList());
    ui->CBNFZ->setCurrentIndex(-1);
    for (QPushButton* help : {ui->BtnPomoc1, ui->BtnPomoc2, ui->BtnPomoc3})
        connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(201); });
    connect(ui->BtnNastepna1, &QPushButton::clicked, this, [this] { go(1); });
    connect(ui->BtnNastepna2, &QPushButton::clicked, this, [this] {
        // A mistyped REGON would be printed on every prescription: said, but the user decides.
        if (!IsBlank(ui->EdRegon->text()) && !RegonValid(ui->EdRegon->text()) && !AskKeepBadRegon()) {
            ui->EdRegon->setFocus();
            return;
        }
        go(2);
    });
    connect(ui->BtnPoprzednia2, &QPushButton::clicked, this, [this] { go(0); });
    connect(ui->BtnPoprzednia3, &QPushButton::clicked, this, [this] { go(1); });
    // Every way of closing (this button, Esc, the window manager) keeps what the pages hold: the wizard
    // has no cancel, and the configuration may be finished later on the settings panel.
    connect(ui->BtnZapisz, &QPushButton::clicked, this, &QDialog::accept);
    // The edits hold no more than their columns do.
    const std::pair<QLineEdit*, const char*> edits[] = {
        {ui->EdNazwa1, "swd_nazwa1"}, {ui->EdNazwa2, "swd_nazwa2"}, {ui->EdAdres1, "swd_adres1"},
        {ui->EdAdres2, "swd_adres2"}, {ui->EdDodInfo, "swd_dodinfo"}, {ui->EdRegon, "swd_regon"},
        {ui->EdIdLekarza, "daneId"}, {ui->EdProfilDaneId2, "daneId2"}};
    for (const auto& [edit, column] : edits)
        edit->setMaxLength(FindSettingRule(QLatin1String(column))->max);
    go(0);
}

TFormUstawieniaWizard::~TFormUstawieniaWizard() = default;

void TFormUstawieniaWizard::go(int index)
{
    ui->PageControl1->setCurrentIndex(index);
    // Enter presses the page's forward button.
    QPushButton* forward[] = {ui->BtnNastepna1, ui->BtnNastepna2, ui->BtnZapisz};
    for (int i = 0; i < 3; ++i)
        forward[i]->setDefault(i == index);
    QWidget* first[] = {ui->BtnNastepna1, ui->EdNazwa1, ui->CBNFZ};
    first[index]->setFocus();
}

bool TFormUstawieniaWizard::event(QEvent* event)
{
    // Shown modal and without a frame, the window may be placed by the window manager while Qt
    // keeps the native window at (0,0): every popup (the branch list) would then open at the
    // screen's corner. Once the window is up, its native window is told where it really stands.
    if (event->type() == QEvent::WindowActivate && windowHandle()
        && windowHandle()->position() != geometry().topLeft())
        windowHandle()->setPosition(geometry().topLeft());
    return QDialog::event(event);
}

int TFormUstawieniaWizard::Page() const
{
    return ui->PageControl1->currentIndex() + 1;
}

TFirstRunData TFormUstawieniaWizard::Data() const
{
    TFirstRunData data;
    data.provider.swd_nazwa1 = ui->EdNazwa1->text();
    data.provider.swd_nazwa2 = ui->EdNazwa2->text();
    data.provider.swd_adres1 = ui->EdAdres1->text();
    data.provider.swd_adres2 = ui->EdAdres2->text();
    data.provider.swd_dodinfo = ui->EdDodInfo->text();
    data.provider.swd_regon = ui->EdRegon->text();
    data.daneId = ui->EdIdLekarza->text();
    data.daneId2 = ui->EdProfilDaneId2->text();
    data.daneId1 = m_daneId1;
    // The page says both numbers are printed on the prescription: so they are, as barcodes with
    // their text (the form prints a REGON only so).
    data.regonDrukuj = IsBlank(data.provider.swd_regon) ? 0 : 2;
    data.nrPrawaDrukuj = IsBlank(data.daneId2) ? 0 : 2;
    data.provider.swd_symbolkch = ui->CBNFZ->currentIndex() < 0 ? QString() : ui->CBNFZ->currentText().left(3);
    data.druknrnfz = ui->CBDrNfz->isChecked();
    data.numerowanie = ui->CBNumerowanie->isChecked();
    return data;
}

void TFormUstawieniaWizard::SetData(const TFirstRunData& data)
{
    ui->EdNazwa1->setText(data.provider.swd_nazwa1);
    ui->EdNazwa2->setText(data.provider.swd_nazwa2);
    ui->EdAdres1->setText(data.provider.swd_adres1);
    ui->EdAdres2->setText(data.provider.swd_adres2);
    ui->EdDodInfo->setText(data.provider.swd_dodinfo);
    ui->EdRegon->setText(data.provider.swd_regon);
    ui->EdIdLekarza->setText(data.daneId);
    ui->EdProfilDaneId2->setText(data.daneId2);
    // The entry whose code the symbol holds; none chosen without a symbol.
    const QString code = TrimRightBlanks(data.provider.swd_symbolkch);
    int branch = -1;
    for (int i = 0; i < ui->CBNFZ->count() && !code.isEmpty(); ++i)
        if (TrimRightBlanks(ui->CBNFZ->itemText(i).left(3)) == code)
            branch = i;
    ui->CBNFZ->setCurrentIndex(branch);
    ui->CBDrNfz->setChecked(data.druknrnfz);
    ui->CBNumerowanie->setChecked(data.numerowanie);
    m_daneId1 = data.daneId1;
}

bool AskKeepBadRegon()
{
    const AskBox box{Ask::kTitleWarning, AskIcon::Warning,
                     QStringLiteral("Numer REGON jest niepoprawny: nie zgadza się cyfra kontrolna. Czy mimo to go zachować?"),
                     AskButtons::YesNo};
    return Ask::show(box) == AskAnswer::Yes;
}
