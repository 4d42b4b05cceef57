/*
 * Settings panel over a TUstawienia held by reference: ToControls copies the settings into the
 * widgets and FromControls writes them back. Two print lists, restore-defaults and the picture
 * buttons act at once, on the settings or on files. Ten font rows are found by object names built
 * from kFontSlotNames, and spin ranges and edit lengths come from the settings rules. Pictures are
 * files in the current directory named by a stem plus any extension. The store choice (file or
 * server) is read and saved relative to the current directory, and a bad REGON is checked when its
 * edit loses the focus.
 */
#include "gui/settings/TPanelUstawienia.h"

#include "document/svLayout.h"
#include "settings/svUstawieniaRules.h"
#include "model/svRegon.h"
#include "gui/settings/TFormUstawieniaWizard.h"
#include "gui/widgets/Ask.h"
#include "base/svGlobals.h"
#include "gui/widgets/FilePicker.h"
#include "base/BusyCursor.h"
#include "store/svDB.h"
#include "store/svStoreChoice.h"
#include "ui_TPanelUstawienia.h"

#include <QBuffer>
#include <QFocusEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLineEdit>
#include <QSaveFile>

// Row stems: slot() prefixes them with "spCzcionkaRozmiar", "CBUstawFont" and "CBUstawBold", so
// the form's object names must match. Index i here is index i of Czcionka, CzcionkaRozmiar and
// Pogrub.
const char* const kFontSlotNames[10] = {"ReceptaNapis", "DatyNapis", "NfzNapis", "SwiadczeniodawcaDane",
                                        "ReceptaNumer", "DatyNumer", "ProfilDane", "Stopka",
                                        "Odplatnosc", "PacjentNapis"};

namespace
{
// Calls back when the watched widget loses the focus to another control of the window (not when a
// box or another window takes it).
class TFocusOutWatch : public QObject
{
public:
    // m_left runs once for each focus-out that passes the reason check; the parent owns the
    // filter.
    TFocusOutWatch(std::function<void()> left, QObject* parent)
        : QObject(parent)
        , m_left(std::move(left))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_left();
        }
        // The event is passed on, not eaten, so the watched widget still gets its own focus-out.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_left;
};

// The rule is used without a null check, so every column passed here must have a rule.
void limitToRule(QSpinBox* spin, const QString& column)
{
    const TSettingRule* rule = FindSettingRule(column);
    spin->setRange(rule->min, rule->max);
}
} // namespace

// The three controls of one font row, found by name and owned by the form.
struct TPanelUstawienia::TSlot
{
    QSpinBox* size;
    QComboBox* face;
    QCheckBox* bold;
};

TPanelUstawienia::TPanelUstawienia(TUstawienia& settings, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TPanelUstawienia>())
    , m_settings(settings)
{
    ui->setupUi(this);
    // The spins change by their buttons (and arrow keys) only, so a half-typed value never reaches a setting.
    for (QSpinBox* spin : findChildren<QSpinBox*>())
        if (auto* editor = spin->findChild<QLineEdit*>())
            editor->setReadOnly(true);

    // The spins offer exactly the range the settings rules accept.
    const std::pair<QSpinBox*, QString> spins[] = {
        {ui->EdFrameSize, QStringLiteral("swd_framesize")}, {ui->EdUstawRamkiWewnPrzeryw, QStringLiteral("RamkiWewnPrzeryw")},
        {ui->EdRcWidth, QStringLiteral("swd_rcwidth")}, {ui->EdRcHeight, QStringLiteral("swd_rcheight")},
        {ui->EdPulaLimitWolnych, QStringLiteral("pulaLimitWolnych")}};
    // Example: EdFrameSize gets the min and max of the "swd_framesize" rule, so out-of-rule values
    // cannot be chosen.
    for (const auto& [spin, column] : spins)
        limitToRule(spin, column);
    // The column number is one-based and two digits: row 0 uses "CzcionkaRozmiar01", and row 9
    // uses "CzcionkaRozmiar10".
    for (int i = 0; i < 10; ++i)
        limitToRule(slot(i).size, QStringLiteral("CzcionkaRozmiar%1").arg(i + 1, 2, 10, QLatin1Char('0')));

    // The edits hold no more than their columns do; the font lists offer the faces whose names fit.
    const std::pair<QLineEdit*, const char*> edits[] = {
        {ui->EdSwNazwa1, "swd_nazwa1"}, {ui->EdSwNazwa2, "swd_nazwa2"}, {ui->EdSwAdres1, "swd_adres1"},
        {ui->EdSwAdres2, "swd_adres2"}, {ui->EdSwDodInfo, "swd_dodinfo"}, {ui->EdRegon, "swd_regon"},
        {ui->EdIdLekarza, "daneId"}, {ui->EdProfilDaneId1, "daneId1"}, {ui->EdProfilDaneId2, "daneId2"}};
    for (const auto& [edit, column] : edits)
        edit->setMaxLength(FindSettingRule(QLatin1String(column))->max);
    // Both font lists drop families longer than the swd_fontname rule allows. The row lists keep
    // only scalable Latin families, unsorted; the general list takes every family and is sorted
    // without regard to case.
    const int faceLength = FindSettingRule(QStringLiteral("swd_fontname"))->max;
    QStringList scalable;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin))
        if (QFontDatabase::isScalable(family) && family.size() <= faceLength)
            scalable << family;
    for (int i = 0; i < 10; ++i)
        slot(i).face->addItems(scalable);
    // Runs after setupUi, since it relies on the label buddies the form sets.
    nameFontSlots();
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (family.size() <= faceLength)
            families << family;
    families.sort(Qt::CaseInsensitive);
    ui->CBUstawFont->addItems(families);
    ui->CBUstawBoldSwiadczeniodawcaDane->setVisible(false); // slot 04 keeps its value without showing the box

    // PatternChanged also runs when ToControls sets the index, and it is called there directly in
    // case the index is unchanged.
    connect(ui->CbWzorRecepty, &QComboBox::currentIndexChanged, this, &TPanelUstawienia::PatternChanged);
    // These two lists are written into the settings at once.
    connect(ui->cbDrukujRegon, &QComboBox::activated, this, [this](int i) { m_settings.regonDrukuj = i; });
    connect(ui->cbDrukujNrPrawa, &QComboBox::activated, this, [this](int i) { m_settings.nrPrawaDrukuj = i; });
    // The picture controls follow the text as it is typed, as they do when the settings are shown.
    connect(ui->EdSign, &QPlainTextEdit::textChanged, this, &TPanelUstawienia::updateSignatureControls);
    // Checked whenever the number is left, not only after a change: "Nie" brings the user back to
    // a number that is still wrong.
    ui->EdRegon->installEventFilter(new TFocusOutWatch([this] { checkRegon(); }, ui->EdRegon));
    connect(ui->btDefaultSettings, &QPushButton::clicked, this, &TPanelUstawienia::RestoreDefaults);
    connect(ui->BLogoWczytaj, &QPushButton::clicked, this, [this] { LoadPicture(QStringLiteral("logopict")); });
    connect(ui->BLogoUsun, &QPushButton::clicked, this, [this] { RemovePicture(QStringLiteral("logopict")); });
    connect(ui->BWczytaj, &QPushButton::clicked, this, [this] { LoadPicture(QStringLiteral("drukpict")); });
    connect(ui->BUsun, &QPushButton::clicked, this, [this] { RemovePicture(QStringLiteral("drukpict")); });
    connect(ui->RBBazaSerwer, &QRadioButton::toggled, this, &TPanelUstawienia::enableStoreControls);
    connect(ui->BSprawdzPolaczenie, &QPushButton::clicked, this, &TPanelUstawienia::CheckServerConnection);
    connect(ui->BZapiszBaze, &QPushButton::clicked, this, &TPanelUstawienia::SaveStoreChoice);
    // Runs after the connections are made, so the controls start from the stored choice.
    ShowStoreChoice();
}

// The file path shown is always Db::kFileName in the current directory, whichever store is chosen.
// The password is dropped from the kept connection, so typedServer starts from a copy without it;
// a port of 0 or less shows as an empty edit.
void TPanelUstawienia::ShowStoreChoice()
{
    ui->EdBazaPlik->setText(QDir::toNativeSeparators(QDir::current().absoluteFilePath(Db::kFileName)));
    ui->EdBazaPlik->setCursorPosition(0);
    TStoreChoice choice;
    ChooseStore(QDir::currentPath(), QString(), &choice);
    m_chosenServer = choice.server.value_or(TServerConnection());
    m_chosenServer.password.clear();
    ui->RBBazaSerwer->setChecked(choice.server.has_value());
    ui->RBBazaPlik->setChecked(!choice.server.has_value());
    ui->EdBazaHost->setText(m_chosenServer.host);
    ui->EdBazaPort->setText(m_chosenServer.port > 0 ? QString::number(m_chosenServer.port) : QString());
    ui->EdBazaNazwa->setText(m_chosenServer.dbname);
    ui->EdBazaUzytkownik->setText(m_chosenServer.user);
    // Called directly because setChecked emits toggled only when the state actually changes.
    enableStoreControls();
}

void TPanelUstawienia::enableStoreControls()
{
    const bool server = ui->RBBazaSerwer->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->EdBazaHost, ui->EdBazaPort, ui->EdBazaNazwa, ui->EdBazaUzytkownik,
                                                      ui->BSprawdzPolaczenie, ui->LabelBazaHost, ui->LabelBazaPort,
                                                      ui->LabelBazaNazwa, ui->LabelBazaUzytkownik})
        w->setEnabled(server);
}

// Starts from m_chosenServer, so fields with no edit carry over. An empty port gives -1; "1234"
// gives 1234; "0", "70000" or "abc" fill the error and return false with the port left at -1.
bool TPanelUstawienia::typedServer(TServerConnection* server, QString* error) const
{
    *server = m_chosenServer;
    server->host = ui->EdBazaHost->text().trimmed();
    server->dbname = ui->EdBazaNazwa->text().trimmed();
    server->user = ui->EdBazaUzytkownik->text().trimmed();
    server->port = -1;
    const QString port = ui->EdBazaPort->text().trimmed();
    if (port.isEmpty())
        return true;
    bool ok = false;
    const int value = port.toInt(&ok);
    if (!ok || value < 1 || value > 65535) {
        *error = QStringLiteral("Nieprawidłowy port serwera bazy danych: „%1”.").arg(port);
        return false;
    }
    server->port = value;
    return true;
}

// Choosing the file store saves an empty optional; a bad server port is refused before anything is
// saved, and the focus goes to the port edit.
void TPanelUstawienia::SaveStoreChoice()
{
    std::optional<TServerConnection> server;
    QString error;
    if (ui->RBBazaSerwer->isChecked()) {
        TServerConnection typed;
        if (!typedServer(&typed, &error)) {
            Ask::refused(error);
            ui->EdBazaPort->setFocus();
            return;
        }
        server = typed;
    }
    if (!SaveIniConnection(QDir::currentPath(), server, &error)) {
        Ask::error(error);
        return;
    }
    Ask::information(QStringLiteral("Zmiana bazy danych zacznie obowiązywać po ponownym uruchomieniu programu."));
}

void TPanelUstawienia::CheckServerConnection()
{
    TServerConnection typed;
    QString error;
    if (!typedServer(&typed, &error)) {
        Ask::refused(error);
        return;
    }
    bool ok = false;
    {
        // The busy cursor is scoped so it is gone before the result box appears.
        BusyCursor busy;
        ok = Db::CheckServer(typed, &error);
    }
    if (ok)
        Ask::information(QStringLiteral("Połączenie z serwerem działa."));
    else
        Ask::error(error);
}

TPanelUstawienia::~TPanelUstawienia() = default;

// Index must be 0 to 9. findChild gives nullptr for a name the form lacks, and callers use the
// pointers unchecked.
TPanelUstawienia::TSlot TPanelUstawienia::slot(int index) const
{
    const QString stem = QString::fromLatin1(kFontSlotNames[index]);
    return {findChild<QSpinBox*>(QStringLiteral("spCzcionkaRozmiar") + stem),
            findChild<QComboBox*>(QStringLiteral("CBUstawFont") + stem),
            findChild<QCheckBox*>(QStringLiteral("CBUstawBold") + stem)};
}

void TPanelUstawienia::nameFontSlots()
{
    // Only the size has the row's caption as its label; the face and the bold box of the row
    // are named after it, so a screen reader tells the rows apart.
    for (int i = 0; i < 10; ++i) {
        const TSlot s = slot(i);
        // Every label is scanned for each row, and only the one whose buddy is the row's size spin
        // names it. The '&' mnemonic marks are removed, so "&X" becomes "X".
        for (const QLabel* label : findChildren<QLabel*>()) {
            if (label->buddy() != s.size)
                continue;
            const QString caption = label->text().remove(QLatin1Char('&'));
            s.face->setAccessibleName(QStringLiteral("krój czcionki: ") + caption);
            s.bold->setAccessibleName(QStringLiteral("pogrubienie: ") + caption);
        }
    }
}

void TPanelUstawienia::PatternChanged()
{
    // Only the pattern whose text is exactly "2011-12-23" enables the per-row font controls and
    // the three lists; any other pattern enables the single font list and the base bold box
    // instead.
    const bool current = ui->CbWzorRecepty->currentText() == QLatin1String("2011-12-23");
    for (int i = 0; i < 10; ++i) {
        const TSlot s = slot(i);
        s.size->setEnabled(current);
        s.face->setEnabled(current);
        s.bold->setEnabled(current);
    }
    ui->cbDrukujNrPrawa->setEnabled(current);
    ui->cbDrukujRegon->setEnabled(current);
    ui->cbStopkaPolozenie->setEnabled(current);
    ui->CBUstawFont->setEnabled(!current);
    ui->CBUstawBoldStale->setEnabled(!current);
}

void TPanelUstawienia::ToControls()
{
    TUstawienia& s = m_settings;
    // An empty font name is taken as unfilled settings, and the four defaults are written into the
    // settings themselves, not only into the controls.
    if (s.swd_fontname.trimmed().isEmpty()) {
        s.swd_framesize = 2;
        s.swd_fontname = QStringLiteral("Liberation Sans");
        s.frameexist = true;
        s.boldBase = true;
    }
    // findText gives -1 for a name not listed, which leaves the list with no choice.
    ui->CBUstawFont->setCurrentIndex(ui->CBUstawFont->findText(s.swd_fontname));
    const TSwiadczeniodawca& p = s.provider;
    ui->EdSwNazwa1->setText(p.swd_nazwa1);
    ui->EdSwNazwa2->setText(p.swd_nazwa2);
    ui->EdSwAdres1->setText(p.swd_adres1);
    ui->EdSwAdres2->setText(p.swd_adres2);
    ui->EdSwDodInfo->setText(p.swd_dodinfo);
    ui->EdRegon->setText(p.swd_regon);
    ui->CbWzorRecepty->setCurrentIndex(ui->CbWzorRecepty->findText(s.WzorRecepty));
    PatternChanged();
    // Stored values outside the list are clamped: 5 shows as 2 and -1 as 0.
    ui->cbDrukujRegon->setCurrentIndex(qBound(0, s.regonDrukuj, 2));
    ui->cbDrukujNrPrawa->setCurrentIndex(qBound(0, s.nrPrawaDrukuj, 2));
    showResettable();
    ui->CbRamkiLekiDrukuj->setChecked(s.RamkiLekiWl);
    ui->EdUstawRamkiWewnPrzeryw->setValue(s.RamkiWewnPrzeryw);
    for (int i = 0; i < 10; ++i) {
        const TSlot c = slot(i);
        c.face->setCurrentIndex(c.face->findText(s.Czcionka[i]));
        c.size->setValue(s.CzcionkaRozmiar[i]);
        c.bold->setChecked(s.Pogrub[i]);
    }
    ui->cbStopkaPolozenie->setCurrentIndex(qBound(0, s.StopkaPolozenie, 1));
    // Zero sizes are replaced in the settings themselves before they are shown.
    if (s.swd_rcwidth == 0)
        s.swd_rcwidth = 99;
    if (s.swd_rcheight == 0)
        s.swd_rcheight = 210;
    ui->EdRcWidth->setValue(s.swd_rcwidth);
    ui->EdRcHeight->setValue(s.swd_rcheight);
    ui->EdPulaLimitWolnych->setValue(s.pulaLimitWolnych);
    showPicture(QStringLiteral("drukpict"));
    showPicture(QStringLiteral("logopict"));
    int found = -1;
    // The store keeps the symbol without its trailing blank ("12" for "12 ").
    const QString symbol = p.swd_symbolkch.left(3).trimmed();
    // Matching compares trimmed three-character codes and keeps the last match; an empty symbol
    // leaves no entry chosen.
    for (int i = 0; i < ui->CBSwKasaCh->count() && !symbol.isEmpty(); ++i)
        if (ui->CBSwKasaCh->itemText(i).left(3).trimmed() == symbol)
            found = i;
    ui->CBSwKasaCh->setCurrentIndex(found);
    updateSignatureControls();
}

void TPanelUstawienia::FromControls()
{
    TUstawienia& s = m_settings;
    TSwiadczeniodawca& p = s.provider;
    p.swd_nazwa1 = ui->EdSwNazwa1->text();
    p.swd_nazwa2 = ui->EdSwNazwa2->text();
    p.swd_adres1 = ui->EdSwAdres1->text();
    p.swd_adres2 = ui->EdSwAdres2->text();
    p.swd_dodinfo = ui->EdSwDodInfo->text();
    p.swd_regon = ui->EdRegon->text();
    // With no branch chosen, currentText is empty, so the symbol is stored empty.
    p.swd_symbolkch = ui->CBSwKasaCh->currentText().left(3);
    s.swd_framesize = ui->EdFrameSize->value();
    s.swd_rcwidth = ui->EdRcWidth->value();
    s.swd_rcheight = ui->EdRcHeight->value();
    s.pulaLimitWolnych = ui->EdPulaLimitWolnych->value();
    s.frameexist = ui->CBObramowanie->isChecked();
    s.boldBase = ui->CBUstawBoldStale->isChecked();
    // The plain text edit has no length limit of its own, so the text is cut to its rule's maximum
    // here.
    s.druk_Tekst = ui->EdSign->toPlainText().left(FindSettingRule(QStringLiteral("druk_Tekst"))->max);
    s.daneId = ui->EdIdLekarza->text();
    s.daneId1 = ui->EdProfilDaneId1->text();
    s.daneId2 = ui->EdProfilDaneId2->text();
    s.WzorRecepty = ui->CbWzorRecepty->currentText();
    s.RamkiWewnPrzeryw = ui->EdUstawRamkiWewnPrzeryw->value();
    s.RamkiLekiWl = ui->CbRamkiLekiDrukuj->isChecked();
    s.regonDrukuj = ui->cbDrukujRegon->currentIndex();
    s.nrPrawaDrukuj = ui->cbDrukujNrPrawa->currentIndex();
    for (int i = 0; i < 10; ++i) {
        const TSlot c = slot(i);
        s.Czcionka[i] = c.face->currentText();
        s.CzcionkaRozmiar[i] = c.size->value();
        s.Pogrub[i] = c.bold->isChecked();
    }
    s.StopkaPolozenie = ui->cbStopkaPolozenie->currentIndex();
    const QString font = ui->CBUstawFont->currentText();
    // An empty font list leaves the stored font name as it was.
    if (!font.trimmed().isEmpty())
        s.swd_fontname = font;
}

void TPanelUstawienia::RestoreDefaults()
{
    // The doctor's data goes with the defaults and cannot be brought back, so the user confirms first.
    if (!Ask::question(QStringLiteral("Przywrócić ustawienia domyślne? Dane lekarza zostaną wyczyszczone.")))
        return;
    // After SetDefaults, only the fields showResettable covers and the REGON are shown again;
    // defaultsRestored lets listeners refresh the rest.
    m_settings.SetDefaults();
    showResettable();
    ui->EdRegon->setText(m_settings.provider.swd_regon);
    updateSignatureControls();
    emit defaultsRestored();
}

void TPanelUstawienia::showResettable()
{
    const TUstawienia& s = m_settings;
    ui->EdFrameSize->setValue(s.swd_framesize);
    ui->CBObramowanie->setChecked(s.frameexist);
    ui->CBUstawBoldStale->setChecked(s.boldBase);
    ui->EdSign->setPlainText(s.druk_Tekst);
    ui->EdIdLekarza->setText(s.daneId);
    ui->EdProfilDaneId1->setText(s.daneId1);
    ui->EdProfilDaneId2->setText(s.daneId2);
}

void TPanelUstawienia::showPicture(const QString& stem)
{
    QLabel* image = stem == QLatin1String("drukpict") ? ui->ImgSign : ui->ImgLogo;
    QString name;
    // Only the found file's name is joined to the current directory again; with no match the
    // pixmap stays null and the label is cleared.
    FirstMatchingFileName(QDir::current().filePath(stem + QStringLiteral(".*")), name);
    QPixmap pixmap;
    if (!name.isEmpty())
        pixmap.load(QDir::current().filePath(QFileInfo(name).fileName()));
    const qreal ratio = image->devicePixelRatioF();
    if (!pixmap.isNull()) {
        // Scaled to the label size times the device pixel ratio, then tagged with that ratio, so
        // it fills the label sharply on high-density screens.
        pixmap = pixmap.scaled(image->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    image->setPixmap(pixmap);
}

void TPanelUstawienia::LoadPicture(const QString& stem)
{
    QStringList patterns;
    // The dialog filter lists every format the image reader supports, so any file offered can be
    // decoded below.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString chosen = FilePicker::openFile(this, QStringLiteral("Wskaż plik z obrazem"),
                                                FilePicker::userFolder(QStandardPaths::PicturesLocation),
                                                QStringLiteral("Obrazy (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (chosen.isEmpty())
        return;
    const QString suffix = QFileInfo(chosen).suffix();
    // The copy keeps the chosen extension: picking "sig.PNG" for stem "drukpict" gives
    // "drukpict.PNG" in the current directory.
    const QString target = QDir::current().filePath(stem + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    QString failure;
    // The picture is read into memory and checked before anything is deleted: the chosen file may be the
    // current picture itself, and a file that is no picture must leave the current one in place.
    QFile source(chosen);
    QByteArray bytes;
    if (!source.open(QIODevice::ReadOnly)) {
        failure = source.errorString();
    } else {
        bytes = source.readAll();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        if (reader.read().isNull())
            failure = reader.errorString();
    }
    if (failure.isEmpty()) {
        // All files matching the stem are removed before the write, so at most one picture per
        // stem remains; QSaveFile replaces the target only on commit.
        DeleteMatchingFiles(QDir::current().filePath(stem + QStringLiteral(".*")));
        QSaveFile copy(target);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
            failure = copy.errorString();
    }
    if (!failure.isEmpty())
        Ask::error(QStringLiteral("Nie można załadować obrazka.\r") + failure);
    // Shown again even after a failure, so the label reflects what is on disk.
    showPicture(stem);
}

void TPanelUstawienia::RemovePicture(const QString& stem)
{
    DeleteMatchingFiles(QDir::current().filePath(stem + QStringLiteral(".*")));
    showPicture(stem);
}

void TPanelUstawienia::updateSignatureControls()
{
    // Any signature text disables the picture controls; empty text enables them.
    const bool text = !ui->EdSign->toPlainText().isEmpty();
    ui->ImgSign->setEnabled(!text);
    ui->BWczytaj->setEnabled(!text);
    ui->BUsun->setEnabled(!text);
}

void TPanelUstawienia::checkRegon()
{
    const QString regon = ui->EdRegon->text();
    // m_regonKept holds the number the user chose to keep, so leaving the edit again does not ask
    // again; a different bad number is asked about anew.
    if (IsBlank(regon) || RegonValid(regon) || regon == m_regonKept)
        return;
    if (AskKeepBadRegon()) {
        m_regonKept = regon;
        return;
    }
    // Back to the number once the focus has finished moving on.
    QMetaObject::invokeMethod(ui->EdRegon, [edit = ui->EdRegon] {
        edit->setFocus(Qt::OtherFocusReason);
        // Selecting the whole number lets the next keystroke replace it.
        edit->selectAll();
    }, Qt::QueuedConnection);
}
