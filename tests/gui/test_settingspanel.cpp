// The settings panel's transfers, pattern switch, defaults and pictures on a real store.
#include "UiTestSupport.h"

#include "gui/settings/TPanelUstawienia.h"
#include "gui/app/TFormMain.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"
#include "gui/widgets/FilePicker.h"
#include "settings/svUstawieniaRules.h"
#include "store/svStoreChoice.h"
#include "support/PgServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace
{
// Fixture for every panel test: each test opens a store in its own temporary data folder and
// builds the main window. Any modal shown during creation is accepted, and the panel is found by
// its object name. TearDown releases these in the reverse order.
class SettingsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is opened before the window exists so that FormCreate has one to read. A
        // failed ASSERT in SetUp ends the test before its body runs.
        ASSERT_TRUE(Schema::OpenStore(folder.path()));
        // On a fresh store a modal dialog comes up during FormCreate, because no stored row is
        // found yet. The handler must be registered before the window is built, and accepting the
        // dialog lets creation finish.
        OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
        window = std::make_unique<TFormMain>();
        ASSERT_TRUE(window->FormCreate());
        panel = window->findChild<TPanelUstawienia*>("PanelUstawienia");
        ASSERT_TRUE(panel);
    }
    void TearDown() override
    {
        // Modal handling stops first so that nothing reacts while the window is torn down. The
        // window goes before the shared tables are freed and the database is closed.
        StopModalWatchers();
        window.reset();
        // Drops any file names a test queued but never used, so they cannot answer a dialog in the
        // next test.
        FilePicker::clearQueue();
        FreeSharedTables();
        Db::Close();
    }
    // Searches the whole window tree by object name. It returns null when no child has that name
    // or when the child is not of type T.
    template <typename T>
    T* get(const QString& name) { return window->findChild<T*>(name); }
    // Returns only the signature picture files in the data folder, whatever their extension. The
    // tests expect at most one of them.
    QStringList pictures() { return QDir(folder.path()).entryList({"drukpict.*"}, QDir::Files); }

    TempDataFolder folder{true};
    // Records each message box the code asks, so a test can check its title, icon, buttons and
    // text and count the boxes.
    AskRecorder boxes;
    std::unique_ptr<TFormMain> window;
    TPanelUstawienia* panel = nullptr;
};
} // namespace

// Choosing the newer pattern date enables the per-slot size, font and bold controls and the three
// lists. It also disables the single font combo and the constant-bold box. The false, true, false
// sequence checks both directions, including the switch back.
TEST_F(SettingsPanelTest, PatternSwitchEnablesTheSlotControlsOrTheOldFontPair)
{
    auto* pattern = get<QComboBox>("CbWzorRecepty");
    QStringList slotControls;
    for (const char* stem : kFontSlotNames)
        for (const char* prefix : {"spCzcionkaRozmiar", "CBUstawFont", "CBUstawBold"})
            slotControls << QString::fromLatin1(prefix) + QString::fromLatin1(stem);
    // Every prefix is paired with every stem, so 30 means ten slot names times three prefixes.
    // This guards against a shortened slot table.
    ASSERT_EQ(slotControls.size(), 30);
    const QStringList lists{"cbDrukujNrPrawa", "cbDrukujRegon", "cbStopkaPolozenie"};
    for (const bool current : {false, true, false}) {
        pattern->setCurrentText(current ? "2011-12-23" : "2007-05-17");
        for (const QString& name : slotControls + lists)
            EXPECT_EQ(get<QWidget>(name)->isEnabled(), current) << name.toStdString();
        EXPECT_EQ(get<QWidget>("CBUstawFont")->isEnabled(), !current);
        EXPECT_EQ(get<QWidget>("CBUstawBoldStale")->isEnabled(), !current);
    }
}

TEST_F(SettingsPanelTest, WizardRowGetsTheBlankFontDefaultsAndValuesSurviveAReload)
{
    // A settings row without a font name gets the frame, font and bold defaults.
    window->Settings().swd_fontname.clear();
    // These fields are zeroed so that ToControls has to supply its defaults. The test expects
    // frame size 2 with the frame and bold turned on.
    window->Settings().swd_framesize = 0;
    window->Settings().frameexist = false;
    window->Settings().boldBase = false;
    panel->ToControls();
    EXPECT_EQ(window->Settings().swd_fontname, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(get<QSpinBox>("EdFrameSize")->value(), 2);
    EXPECT_TRUE(get<QCheckBox>("CBObramowanie")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("CBUstawBoldStale")->isChecked());
    // These values are changed in the controls only. They must reach the stored row when
    // ShowStartPage leaves the panel, and then be read back by a new window.
    get<QSpinBox>("EdRcHeight")->setValue(205);
    get<QComboBox>("cbStopkaPolozenie")->setCurrentIndex(1);
    get<QSpinBox>("spCzcionkaRozmiarStopka")->setValue(11);
    get<QCheckBox>("CBUstawBoldSwiadczeniodawcaDane")->setChecked(true); // hidden box, value still travels
    window->ShowStartPage();
    window.reset();
    // Counts every modal that appears while it lives. Zero means the new window found the saved
    // row and asked nothing.
    const UnwantedModals unwanted; // the stored row is found: no wizard
    window = std::make_unique<TFormMain>();
    ASSERT_TRUE(window->FormCreate());
    EXPECT_EQ(unwanted.Seen(), 0);
    EXPECT_EQ(get<QSpinBox>("EdRcHeight")->value(), 205);
    EXPECT_EQ(get<QComboBox>("cbStopkaPolozenie")->currentIndex(), 1);
    EXPECT_EQ(get<QSpinBox>("spCzcionkaRozmiarStopka")->value(), 11);
    EXPECT_TRUE(get<QCheckBox>("CBUstawBoldSwiadczeniodawcaDane")->isChecked());
}

TEST_F(SettingsPanelTest, DefaultsButtonResetsOnlyItsControls)
{
    get<QSpinBox>("EdFrameSize")->setValue(4);
    get<QLineEdit>("EdIdLekarza")->setText("dr Anna Wiśniewska");
    get<QLineEdit>("EdSwNazwa1")->setText("Przychodnia");
    get<QSpinBox>("EdRcWidth")->setValue(101);
    get<QLineEdit>("EdProfilDaneId1")->setText("internista");
    get<QLineEdit>("EdProfilDaneId2")->setText("1234567");
    get<QPlainTextEdit>("EdSign")->setPlainText("NZOZ");
    get<QSpinBox>("spCzcionkaRozmiarStopka")->setValue(9);
    get<QCheckBox>("CBLekiNumerowanie")->setChecked(false);
    get<QCheckBox>("CBWydrSerNumer")->setChecked(false);
    // The question box takes its answer from this queue, so the answer must be queued before the
    // click.
    Ask::queueAnswer(AskAnswer::Yes);
    QTest::mouseClick(get<QPushButton>("btDefaultSettings"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    const AskBox box = boxes.shown().first();
    EXPECT_EQ(box.title, QStringLiteral("Pytanie"));
    EXPECT_EQ(box.icon, AskIcon::Question);
    EXPECT_EQ(box.buttons, AskButtons::YesNo);
    EXPECT_EQ(box.text, QStringLiteral("Przywrócić ustawienia domyślne? Dane lekarza zostaną wyczyszczone."));
    // Only the doctor fields, the signature text and the numbering boxes are reset. The footer
    // font size, the provider name and the width set above must keep their values.
    for (const char* doctor : {"EdIdLekarza", "EdProfilDaneId1", "EdProfilDaneId2"})
        EXPECT_TRUE(get<QLineEdit>(doctor)->text().isEmpty()) << doctor;
    EXPECT_EQ(get<QPlainTextEdit>("EdSign")->toPlainText(), QStringLiteral("Dane podmiotu drukującego"));
    EXPECT_EQ(get<QSpinBox>("spCzcionkaRozmiarStopka")->value(), 9); // font sizes stay as shown
    EXPECT_TRUE(get<QCheckBox>("CBLekiNumerowanie")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("CBWydrSerNumer")->isChecked());
    // The controls match the settings object, which shows that the defaults were written there as
    // well as displayed.
    EXPECT_EQ(get<QSpinBox>("EdFrameSize")->value(), window->Settings().swd_framesize);
    EXPECT_EQ(get<QLineEdit>("EdIdLekarza")->text(), window->Settings().daneId);
    EXPECT_EQ(get<QLineEdit>("EdSwNazwa1")->text(), QStringLiteral("Przychodnia"));
    EXPECT_EQ(get<QSpinBox>("EdRcWidth")->value(), 101);
}

TEST_F(SettingsPanelTest, DefaultsButtonAnsweredNoChangesNothing)
{
    get<QSpinBox>("EdFrameSize")->setValue(4);
    get<QLineEdit>("EdIdLekarza")->setText("dr Anna Wiśniewska");
    get<QLineEdit>("EdProfilDaneId1")->setText("internista");
    get<QLineEdit>("EdProfilDaneId2")->setText("1234567");
    get<QLineEdit>("EdRegon")->setText("123456785");
    get<QPlainTextEdit>("EdSign")->setPlainText("NZOZ");
    get<QCheckBox>("CBLekiNumerowanie")->setChecked(false);
    // The edits are copied into the settings first, so `before` holds them. Otherwise the
    // comparisons below would only show that the old defaults stayed.
    panel->FromControls();
    const TUstawienia before = window->Settings();
    Ask::queueAnswer(AskAnswer::No);
    QTest::mouseClick(get<QPushButton>("btDefaultSettings"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(get<QSpinBox>("EdFrameSize")->value(), 4);
    EXPECT_EQ(get<QLineEdit>("EdIdLekarza")->text(), QStringLiteral("dr Anna Wiśniewska"));
    EXPECT_EQ(get<QLineEdit>("EdProfilDaneId1")->text(), QStringLiteral("internista"));
    EXPECT_EQ(get<QLineEdit>("EdProfilDaneId2")->text(), QStringLiteral("1234567"));
    EXPECT_EQ(get<QLineEdit>("EdRegon")->text(), QStringLiteral("123456785"));
    EXPECT_EQ(get<QPlainTextEdit>("EdSign")->toPlainText(), QStringLiteral("NZOZ"));
    EXPECT_FALSE(get<QCheckBox>("CBLekiNumerowanie")->isChecked());
    // The settings object itself is untouched too, not only the controls.
    EXPECT_EQ(window->Settings().daneId, before.daneId);
    EXPECT_EQ(window->Settings().swd_framesize, before.swd_framesize);
    EXPECT_EQ(window->Settings().druk_Tekst, before.druk_Tekst);
    EXPECT_EQ(window->Settings().provider.swd_regon, before.provider.swd_regon);
}

TEST_F(SettingsPanelTest, SignatureTextDisablesThePictureControls)
{
    auto* sign = get<QPlainTextEdit>("EdSign");
    // Text comes first and empty text second, so both transitions are checked: any text disables
    // the picture label and both of its buttons.
    for (const QString& text : {QStringLiteral("lek. med."), QString()}) {
        sign->setPlainText(text);
        for (const char* name : {"ImgSign", "BWczytaj", "BUsun"})
            EXPECT_EQ(get<QWidget>(name)->isEnabled(), text.isEmpty()) << name;
    }
}

TEST_F(SettingsPanelTest, LoadingPicturesLeavesExactlyOneAndBadFilesAreRefused)
{
    // Two valid images in different formats, plus a file with a picture extension whose content is
    // plain text.
    QTemporaryDir source;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(source.filePath("podpis.bmp")));
    ASSERT_TRUE(image.save(source.filePath("podpis.jpg")));
    QFile bad(source.filePath("zepsuty.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("to nie jest obraz");
    bad.close();
    // With no signature text the picture buttons are enabled, so the clicks below reach their
    // handlers.
    get<QPlainTextEdit>("EdSign")->clear();

    // Each queued name answers the next file dialog in place of a user.
    FilePicker::queueFileName(source.filePath("podpis.bmp"));
    QTest::mouseClick(get<QPushButton>("BWczytaj"), Qt::LeftButton);
    EXPECT_EQ(pictures(), QStringList{"drukpict.bmp"});
    FilePicker::queueFileName(source.filePath("podpis.jpg"));
    QTest::mouseClick(get<QPushButton>("BWczytaj"), Qt::LeftButton);
    // The second load, in another format, removes drukpict.bmp. The copy always takes the fixed
    // stem and the source's extension.
    EXPECT_EQ(pictures(), QStringList{"drukpict.jpg"});
    EXPECT_FALSE(get<QLabel>("ImgSign")->pixmap().isNull());
    // The picture in use, chosen again, is kept rather than deleted before its copy.
    FilePicker::queueFileName(folder.file("drukpict.jpg"));
    QTest::mouseClick(get<QPushButton>("BWczytaj"), Qt::LeftButton);
    EXPECT_EQ(pictures(), QStringList{"drukpict.jpg"});
    EXPECT_FALSE(QImage(folder.file("drukpict.jpg")).isNull());
    // None of the loads above asked anything.
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Ok is queued in advance for the error box the broken file brings up.
    Ask::queueAnswer(AskAnswer::Ok);
    FilePicker::queueFileName(source.filePath("zepsuty.png"));
    QTest::mouseClick(get<QPushButton>("BWczytaj"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Błąd"));
    EXPECT_EQ(boxes.shown()[0].icon, AskIcon::Error);
    // Only the fixed sentence and the carriage return that ends it are checked. Whatever follows
    // is not.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Nie można załadować obrazka.\r")));
    EXPECT_EQ(pictures(), QStringList{"drukpict.jpg"}); // the picture in use stays

    FilePicker::queueFileName(QString()); // cancelled
    QTest::mouseClick(get<QPushButton>("BWczytaj"), Qt::LeftButton);
    EXPECT_EQ(pictures(), QStringList{"drukpict.jpg"});
    // Removing deletes the file and also clears the label's pixmap.
    QTest::mouseClick(get<QPushButton>("BUsun"), Qt::LeftButton);
    EXPECT_TRUE(pictures().isEmpty());
    EXPECT_TRUE(get<QLabel>("ImgSign")->pixmap().isNull());

    // The logo works the same way with its own file, and leaves the signature's alone.
    FilePicker::queueFileName(source.filePath("podpis.bmp"));
    QTest::mouseClick(get<QPushButton>("BWczytaj"), Qt::LeftButton);
    FilePicker::queueFileName(source.filePath("podpis.jpg"));
    QTest::mouseClick(get<QPushButton>("BLogoWczytaj"), Qt::LeftButton);
    const QStringList logos = QDir(folder.path()).entryList({"logopict.*"}, QDir::Files);
    EXPECT_EQ(logos, QStringList{"logopict.jpg"});
    EXPECT_FALSE(get<QLabel>("ImgLogo")->pixmap().isNull());
    QTest::mouseClick(get<QPushButton>("BLogoUsun"), Qt::LeftButton);
    EXPECT_TRUE(QDir(folder.path()).entryList({"logopict.*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(get<QLabel>("ImgLogo")->pixmap().isNull());
    EXPECT_EQ(pictures(), QStringList{"drukpict.bmp"});
}

// The issue panel and the serial panel each have a box for the same numerowanie setting. The box
// changed since the last transfer decides what is stored. For example, with "issue box unchecked"
// the setting starts true and the serial box stays checked, but the issue box was changed to
// false, so false is stored.
TEST_F(SettingsPanelTest, TheNumberingBoxChangedSinceTheLastTransferWins)
{
    struct TCase
    {
        const char* name;
        bool start;  // the setting and both boxes before the change
        bool issue;  // the boxes after the change
        bool serial;
        bool stored;
    };
    const TCase cases[] = {
        {"issue box unchecked", true, false, true, false},
        {"serial box checked", false, false, true, true},
        {"both changed", false, true, true, true},
        {"serial box unchecked", true, true, false, false},
    };
    auto* issue = get<QCheckBox>("CBLekiNumerowanie");
    auto* serial = get<QCheckBox>("CBWydrSerNumer");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is assigned directly and the boxes are set without any transfer.
        // ShowSettingsPanel is what compares them and writes the result.
        window->Settings().numerowanie = c.start;
        issue->setChecked(c.issue);
        serial->setChecked(c.serial);
        window->ShowSettingsPanel();
        EXPECT_EQ(window->Settings().numerowanie, c.stored);
        QString value;
        // Both "1" and "true" count as set, since the test does not fix how the stored value is
        // written.
        SettingsValue(QStringLiteral("numerowanie"), &value);
        EXPECT_EQ(value == QLatin1String("1") || value == QLatin1String("true"), c.stored) << value.toStdString();
    }

    // Unchecked on the issue panel: after the next start the serial panel's box shows it too.
    window->Settings().numerowanie = true;
    issue->setChecked(true);
    serial->setChecked(true);
    issue->setChecked(false);
    // Leaving through the serial panel transfers the change. Recreating the window then shows
    // whether the stored value reached both boxes.
    window->ShowSerialPanel();
    window.reset();
    window = std::make_unique<TFormMain>();
    ASSERT_TRUE(window->FormCreate());
    EXPECT_FALSE(get<QCheckBox>("CBWydrSerNumer")->isChecked());
    EXPECT_FALSE(get<QCheckBox>("CBLekiNumerowanie")->isChecked());
}

TEST_F(SettingsPanelTest, TabFollowsTheFieldsOfEachTab)
{
    // The window is shown so the focus chain is real, and hidden widgets are skipped by Tab.
    window->show();
    window->ShowSettingsPanel();
    auto* tabs = get<QTabWidget>("PCUstawienia");
    struct TCase
    {
        int tab;
        const char* from;
        QStringList next;
    };
    const TCase cases[] = {
        {0, "CbWzorRecepty",
         {"EdFrameSize", "CBObramowanie", "EdUstawRamkiWewnPrzeryw", "CbRamkiLekiDrukuj", "cbDrukujRegon",
          "cbDrukujNrPrawa", "EdRcWidth", "EdRcHeight"}},
        {1, "spCzcionkaRozmiarReceptaNapis",
         {"CBUstawFontReceptaNapis", "CBUstawBoldReceptaNapis", "spCzcionkaRozmiarDatyNapis"}},
        {2, "EdSwNazwa1",
         {"EdSwNazwa2", "EdSwAdres1", "EdSwAdres2", "EdSwDodInfo", "EdIdLekarza", "CBSwKasaCh", "EdRegon",
          "EdProfilDaneId1", "EdProfilDaneId2", "btDefaultSettings"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.from);
        // The tab is selected first, because widgets on a hidden tab cannot take focus. TabChain
        // returns the names reached by that many Tab presses from the start widget.
        tabs->setCurrentIndex(c.tab);
        EXPECT_EQ(TabChain(get<QWidget>(c.from), int(c.next.size())), c.next);
    }
}

TEST_F(SettingsPanelTest, PicturesOfTheDataFolderAreShownAtStart)
{
    EXPECT_TRUE(get<QLabel>("ImgLogo")->pixmap().isNull()); // none at the first start
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // Files with the fixed stems are placed straight into the data folder, one PNG and one BMP, so
    // a new window must find them whatever their extension.
    ASSERT_TRUE(image.save(folder.file("logopict.png")));
    ASSERT_TRUE(image.save(folder.file("drukpict.bmp")));
    window.reset();
    window = std::make_unique<TFormMain>();
    ASSERT_TRUE(window->FormCreate());
    EXPECT_FALSE(get<QLabel>("ImgLogo")->pixmap().isNull());
    EXPECT_FALSE(get<QLabel>("ImgSign")->pixmap().isNull());
}

TEST_F(SettingsPanelTest, EverySpinOffersTheRangeOfItsSettingRule)
{
    // Each spin's object name is paired with the column name of its setting rule.
    const std::pair<const char*, const char*> spins[] = {
        {"EdFrameSize", "swd_framesize"}, {"EdUstawRamkiWewnPrzeryw", "RamkiWewnPrzeryw"}, {"EdRcWidth", "swd_rcwidth"},
        {"EdRcHeight", "swd_rcheight"}, {"spCzcionkaRozmiarReceptaNapis", "CzcionkaRozmiar01"},
        {"spCzcionkaRozmiarDatyNapis", "CzcionkaRozmiar02"}, {"spCzcionkaRozmiarNfzNapis", "CzcionkaRozmiar03"},
        {"spCzcionkaRozmiarSwiadczeniodawcaDane", "CzcionkaRozmiar04"}, {"spCzcionkaRozmiarReceptaNumer", "CzcionkaRozmiar05"},
        {"spCzcionkaRozmiarDatyNumer", "CzcionkaRozmiar06"}, {"spCzcionkaRozmiarProfilDane", "CzcionkaRozmiar07"},
        {"spCzcionkaRozmiarStopka", "CzcionkaRozmiar08"}, {"spCzcionkaRozmiarOdplatnosc", "CzcionkaRozmiar09"},
        {"spCzcionkaRozmiarPacjentNapis", "CzcionkaRozmiar10"}, {"EdPulaLimitWolnych", "pulaLimitWolnych"}};
    // Every spin of the panel is in the table: a new one cannot go without a rule.
    EXPECT_EQ(panel->findChildren<QSpinBox*>().size(), qsizetype(std::size(spins)));
    for (const auto& [name, column] : spins) {
        auto* spin = get<QSpinBox>(QString::fromLatin1(name));
        const TSettingRule* rule = FindSettingRule(QString::fromLatin1(column));
        // ASSERT stops this test before the pointers are dereferenced when either one is missing.
        ASSERT_TRUE(spin && rule) << name;
        EXPECT_EQ(spin->minimum(), rule->min) << name;
        EXPECT_EQ(spin->maximum(), rule->max) << name;
    }
    // The ranges a user meets, so the rules cannot drift from what the panel always offered.
    EXPECT_EQ(get<QSpinBox>("EdRcWidth")->minimum(), 98);
    EXPECT_EQ(get<QSpinBox>("EdRcHeight")->maximum(), 211);
    EXPECT_EQ(get<QSpinBox>("spCzcionkaRozmiarStopka")->maximum(), 999);
}

TEST_F(SettingsPanelTest, TheStorePartShowsTheFileAndWritesTheChoiceWithoutAPasswordForTheNextStart)
{
    auto* server = get<QRadioButton>("RBBazaSerwer");
    auto* host = get<QLineEdit>("EdBazaHost");
    auto* port = get<QLineEdit>("EdBazaPort");
    EXPECT_TRUE(get<QRadioButton>("RBBazaPlik")->isChecked());
    // In file mode the path is shown as an absolute native path to Db::kFileName under the current
    // directory, and it cannot be edited.
    EXPECT_EQ(get<QLineEdit>("EdBazaPlik")->text(), QDir::toNativeSeparators(QDir::current().absoluteFilePath(Db::kFileName)));
    EXPECT_TRUE(get<QLineEdit>("EdBazaPlik")->isReadOnly());
    // While the file option is chosen, all server fields and the connection check stay disabled.
    for (const char* name : {"EdBazaHost", "EdBazaPort", "EdBazaNazwa", "EdBazaUzytkownik", "BSprawdzPolaczenie"})
        EXPECT_FALSE(get<QWidget>(QLatin1String(name))->isEnabled()) << name;

    server->click();
    EXPECT_TRUE(host->isEnabled());
    host->setText(QStringLiteral("serwer.lan"));
    port->setText(QStringLiteral("5433"));
    get<QLineEdit>("EdBazaNazwa")->setText(QStringLiteral("przychodnia"));
    get<QLineEdit>("EdBazaUzytkownik")->setText(QStringLiteral("jan"));
    // Saving writes the choice as a postgresql URL in the user@host:port/name form with no
    // password, and tells the user it applies after a restart.
    Click(panel, "BZapiszBaze");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Zmiana bazy danych zacznie obowiązywać po ponownym uruchomieniu programu."));
    EXPECT_EQ(QSettings(QStringLiteral("solvira.ini"), QSettings::IniFormat).value(QStringLiteral("baza/polaczenie")).toString(),
              QStringLiteral("postgresql://jan@serwer.lan:5433/przychodnia"));
    EXPECT_EQ(Db::Engine(), Db::TEngine::Sqlite) << "the open store stays until the next start";

    // A port that is none is refused and nothing is written.
    Ask::clearShown();
    // 70000 is above the 65535 upper bound of TCP ports.
    port->setText(QStringLiteral("70000"));
    Click(panel, "BZapiszBaze");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Nieprawidłowy port serwera bazy danych: „70000”."));
    // Reading the choice back still gives port 5433, which shows that the refused save wrote
    // nothing.
    TStoreChoice choice;
    ASSERT_TRUE(ChooseStore(QDir::currentPath(), QString(), &choice));
    ASSERT_TRUE(choice.server.has_value());
    EXPECT_EQ(choice.server->port, 5433);

    // A panel made later shows the saved server; the file again removes it.
    TPanelUstawienia again(window->Settings());
    EXPECT_TRUE(again.findChild<QRadioButton*>("RBBazaSerwer")->isChecked());
    EXPECT_EQ(again.findChild<QLineEdit*>("EdBazaUzytkownik")->text(), QStringLiteral("jan"));
    get<QRadioButton>("RBBazaPlik")->click();
    Click(panel, "BZapiszBaze");
    ASSERT_TRUE(ChooseStore(QDir::currentPath(), QString(), &choice));
    EXPECT_FALSE(choice.server.has_value());
}

TEST_F(SettingsPanelTest, CheckingTheConnectionTriesTheTypedServerAndSaysTheAnswer)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    // pg supplies a freshly created database, a socket folder and a port.
    const QString db = pg.CreateDatabase();
    get<QRadioButton>("RBBazaSerwer")->click();
    // A host that is a directory makes libpq connect through the Unix-domain socket in that
    // folder.
    get<QLineEdit>("EdBazaHost")->setText(pg.SocketFolder());
    get<QLineEdit>("EdBazaPort")->setText(QString::number(pg.Port()));
    get<QLineEdit>("EdBazaUzytkownik")->setText(QStringLiteral("postgres"));
    const struct
    {
        QString database;
        AskIcon icon;
        QString text;   // the start of the box's text
        QString reason; // libpq's, within it
    } cases[] = {
        {db, AskIcon::Information, QStringLiteral("Połączenie z serwerem działa."), QString()},
        {QStringLiteral("nie_ma_takiej"), AskIcon::Error, QStringLiteral("Brak połączenia z serwerem bazy danych: "),
         QStringLiteral("database \"nie_ma_takiej\" does not exist")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.database));
        Ask::clearShown();
        get<QLineEdit>("EdBazaNazwa")->setText(c.database);
        // The first case connects. The second names a missing database, so the box carries libpq's
        // reason after the fixed sentence.
        Click(panel, "BSprawdzPolaczenie");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).icon, c.icon);
        EXPECT_TRUE(boxes.shown().at(0).text.startsWith(c.text)) << qPrintable(boxes.shown().at(0).text);
        EXPECT_TRUE(boxes.shown().at(0).text.contains(c.reason)) << qPrintable(boxes.shown().at(0).text);
        // Checking a connection never replaces the open store.
        EXPECT_EQ(Db::Engine(), Db::TEngine::Sqlite);
        EXPECT_TRUE(Db::IsOpen());
    }
}
