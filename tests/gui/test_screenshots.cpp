// Pictures of the windows for looking at layout and letters; written only when SOLVIRA_SHOTS names a folder.
#include "UiTestSupport.h"

#include "gui/settings/TFormUstawieniaWizard.h"
#include "gui/app/TFormAbout.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"
#include "../import/XmzFixture.h"
#include "model/svNumbers.h"
#include "store/svDBPula.h"
#include "gui/pools/TFormAddPool.h"
#include "gui/pools/TFormImportXMLTree.h"
#include "gui/pools/TFormPulaBlokada.h"
#include "gui/pools/TFormPulaImportXML.h"
#include "gui/pools/TFormPulaListaBlokad.h"
#include "gui/pools/TFormPulaWlasciwosci.h"
#include "gui/pools/TPanelPule.h"
#include "gui/issue/TPanelWystawienie.h"
#include "store/svDBPacjent.h"
#include "gui/widgets/TSerialEdit.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <QEnterEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

TEST(Screenshots, MainWindowSettingsWizardAbout)
{
    const QString out = qEnvironmentVariable("SOLVIRA_SHOTS");
    // Without a target folder the test skips, so ordinary runs write nothing.
    if (out.isEmpty())
        GTEST_SKIP() << "SOLVIRA_SHOTS not set";
    TempDataFolder folder(true);
    ASSERT_TRUE(Schema::OpenStore(folder.path()));
    // Each picture is saved as <name>.png in the SOLVIRA_SHOTS folder; a failed save is not
    // checked.
    auto save = [&](QWidget* w, const QString& name) { w->grab().save(out + QLatin1Char('/') + name + ".png"); };
    {
        TFormUstawieniaWizard wizard;
        wizard.show();
        // The short wait lets the wizard lay out and paint before it is grabbed.
        QTest::qWait(50);
        save(&wizard, "wizard1");
        Click(&wizard, "BtnNastepna1");
        save(&wizard, "wizard2");
        Click(&wizard, "BtnNastepna2");
        save(&wizard, "wizard3");
    }
    // Any modal dialog that comes up while the window starts is accepted.
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    {
        TFormMain window;
        ASSERT_TRUE(window.FormCreate());
        window.show();
        QTest::qWait(100);
        // The splash is pictured on its own and then closed, so it does not cover the main window.
        if (window.Splash()) {
            save(window.Splash(), "splash");
            window.Splash()->close();
        }
        save(&window, "main");
        // A synthetic enter event makes LinkLabel2 show its hover look; the leave event below
        // undoes it.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(window.findChild<QWidget*>("LinkLabel2"), &enter);
        save(&window, "main-hover");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(window.findChild<QWidget*>("LinkLabel2"), &leave);
        window.ShowIssuePanel();
        save(&window, "issue");
        window.ShowSerialPanel();
        save(&window, "serial");
        // The print progress is set so the following pictures show it.
        window.SetPrintProgress(3, 12);
        window.ShowSettingsPanel();
        auto* tabs = window.findChild<QTabWidget*>("PCUstawienia");
        // One picture per settings tab: settings1, settings2, and so on.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            save(&window, QStringLiteral("settings%1").arg(i + 1));
        }
        TFormAbout about(&window);
        about.show();
        QTest::qWait(50);
        save(&about, "about");
    }
    FreeSharedTables();
    Db::Close();
}

// The pool panel and its dialogs; run once more with QT_SCALE_FACTOR=1.5 for the scaled look.
TEST(Screenshots, PoolPanelAndDialogs)
{
    const QString out = qEnvironmentVariable("SOLVIRA_SHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "SOLVIRA_SHOTS not set";
    // The scale factor goes into every file name, defaulting to "1", so a run at 1.5 does not
    // overwrite the plain pictures.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    TempDataFolder folder(true);
    ASSERT_TRUE(Schema::OpenStore(folder.path()));
    auto save = [&](QWidget* w, const QString& name) {
        w->show();
        QTest::qWait(50);
        w->grab().save(out + QLatin1Char('/') + name + QStringLiteral("@") + scale + ".png");
    };
    const QString k20 = QStringLiteral("07123456789000000152");
    const QString k22 = QStringLiteral("0112304500000000012382");
    TPulaData pool = *AddPool(k20, NumberWithSerial(k20, 1000));
    // Two blocked ranges on the first pool give the block list something to show.
    AddBlock(pool, 10, 19);
    AddBlock(pool, 100, 114);
    AddPool(k22, NumberWithSerial(k22, 10000122));
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    {
        TFormMain window;
        ASSERT_TRUE(window.FormCreate());
        window.show();
        if (window.Splash())
            window.Splash()->close();
        window.ShowPoolPanel();
        auto* list = window.findChild<QTreeWidget*>("LVPula");
        list->setCurrentItem(list->topLevelItem(0));
        save(&window, "pool-panel");
        {
            TFormAddPool d(&window);
            d.findChild<QLineEdit*>("EdStarting")->setText(k22);
            d.findChild<QLineEdit*>("EdEnding")->setText(NumberWithSerial(k22, 200));
            // Called as if focus left the ending field, so the dialog shows what it works out from
            // the two numbers.
            d.LeaveNumber(d.findChild<QLineEdit*>("EdEnding"));
            save(&d, "pool-new");
        }
        {
            TFormPulaWlasciwosci d(pool, &window);
            save(&d, "pool-properties");
        }
        {
            // The pool looked up is the one whose id follows the first pool's.
            TFormPulaBlokada d(*FindPoolById(pool.Id + 1), &window);
            d.findChild<TSerialEdit*>("CBStart")->setValue(200);
            d.findChild<TSerialEdit*>("CBEnd")->setValue(10000000);
            save(&d, "pool-block");
        }
        {
            TFormPulaListaBlokad d(*FindPoolById(pool.Id), &window);
            save(&d, "pool-blocks");
        }
        const QString xmz = folder.file(QStringLiteral("pule.xmz"));
        // The archive holds one XML entry with numbers from both pools, read back below to build
        // the import tree.
        WriteZip(xmz, {{"lekarze.xml", XmzDocument("S", {{Num(k22, 300), Num(k22, 301), Num(k22, 400)}, {Num(k20, 2000)}})}});
        std::vector<TXmzEntry> entries;
        ASSERT_TRUE(LoadXmzArchive(xmz, &entries).Ok());
        {
            TFormImportXMLTree d(ImportTreeOf(*entries.front().facade), &window);
            save(&d, "import-tree");
        }
        {
            TFormPulaImportXML d(xmz, &window);
            // The ticked runs from the tree plus one extra span for the first pool.
            d.AddRuns(TickedRuns(ImportTreeOf(*entries.front().facade)) + QList<TPoolSpan>{{k20, NumberWithSerial(k20, 5)}});
            save(&d, "import-list");
        }
    }
    FreeSharedTables();
    Db::Close();
}

// Both tabs of the issue panel at the window's starting size, maximised and at the minimum size;
// run once more with QT_SCALE_FACTOR=1.5 for the scaled look.
TEST(Screenshots, IssuePanel)
{
    const QString out = qEnvironmentVariable("SOLVIRA_SHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "SOLVIRA_SHOTS not set";
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    TempDataFolder folder(true);
    ASSERT_TRUE(Schema::OpenStore(folder.path()));
    const QString k22 = QStringLiteral("0112304500000000012382");
    AddPool(k22, NumberWithSerial(k22, 10000122));
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    TFormMain window;
    ASSERT_TRUE(window.FormCreate());
    window.show();
    if (window.Splash())
        window.Splash()->close();
    TPacjent patient;
    patient.imie = QStringLiteral("Józef");
    patient.nazwisko = QStringLiteral("Świętochowski-Żółkiewski");
    patient.pesel = QStringLiteral("44051401359");
    patient.miasto = QStringLiteral("Gorzów Wielkopolski");
    patient.ulica = QStringLiteral("Długa");
    patient.nrDomu = QStringLiteral("12");
    patient.kodPocztowy = QStringLiteral("66-400");
    patient.uprawnienia = QStringLiteral("IB");
    SavePatient(patient);
    TPanelWystawienie* panel = window.IssuePanel();
    // The patient chooser is replaced, so SearchPatient takes the first saved patient without a
    // dialog.
    panel->choosePatient = [](const TPacjent&) { return std::optional<TPacjent>(ListPatients().value(0)); };
    window.ShowIssuePanel();
    panel->SearchPatient();
    auto* name = window.findChild<QLineEdit*>("EdLekiNazwa");
    // Three drug lines are added to the prescription.
    for (const char* drug : {"Bisocard", "Polpril 5 mg tabletki powlekane", "Apap"}) {
        name->setText(QString::fromUtf8(drug));
        panel->AddDrugLine();
    }
    // Tritace is typed but not added, so the entry fields show text in the pictures.
    name->setText(QStringLiteral("Tritace"));
    window.findChild<QLineEdit*>("EdLekiDawkowanie")->setText(QStringLiteral("1 x dziennie rano"));
    auto* tabs = window.findChild<QTabWidget*>("TabsWystawienie");
    // For each window size, both tabs are pictured as issue<tab>-<size>@<scale>.png.
    auto shoot = [&](const QString& size) {
        QTest::qWait(100);
        for (int i = 0; i < 2; ++i) {
            tabs->setCurrentIndex(i);
            QTest::qWait(50);
            window.grab().save(out + QStringLiteral("/issue%1-%2@%3.png").arg(i + 1).arg(size, scale));
        }
    };
    shoot(QStringLiteral("start"));
    window.showMaximized();
    shoot(QStringLiteral("max"));
    window.showNormal();
    // Shrunk to the window's minimum size hint for the smallest layout.
    window.resize(window.minimumSizeHint());
    shoot(QStringLiteral("min"));
}
