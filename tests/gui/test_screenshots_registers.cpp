// Pictures of the registers' lists and cards; written only when SOLVIRA_SHOTS names a folder.
#include "UiTestSupport.h"

#include "store/svDB.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"
#include "gui/registers/TFormKartaLeku.h"
#include "gui/registers/TFormKartaPacj.h"
#include "gui/registers/TFormListaLekow.h"
#include "gui/registers/TFormListaPacj.h"

#include <QEnterEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

TEST(Screenshots, Registers)
{
    // With no folder named in SOLVIRA_SHOTS the test is skipped, so ordinary runs write no
    // pictures.
    const QString out = qEnvironmentVariable("SOLVIRA_SHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "SOLVIRA_SHOTS not set";
    TempDataFolder folder(true);
    ASSERT_TRUE(Schema::OpenStore(folder.path()));
    // save shows the widget and waits 50 ms so layout and painting settle before grab() renders
    // it; each picture is written as <name>.png straight into the shots folder.
    auto save = [&](QWidget* w, const QString& name) {
        w->show();
        QTest::qWait(50);
        w->grab().save(out + QLatin1Char('/') + name + ".png");
    };
    // Polish letters, an empty PESEL and an empty entitlement are all in these rows, so the
    // pictures show each case.
    const char* const people[][6] = {
        {"Łucja", "Żak", "02270803624", "Świętochłowice", "12 Śląski", "SU szersze uprawnienia"},
        {"Jan", "Kowalski", "44051401359", "Katowice", "12 Śląski", ""},
        {"Zofia", "Ćwiklińska", "", "Łódź", "05 Łódzki", "IB inwalida wojenny"},
    };
    TPacjent first;
    for (const auto& row : people) {
        TPacjent p;
        p.imie = QString::fromUtf8(row[0]);
        p.nazwisko = QString::fromUtf8(row[1]);
        p.pesel = QString::fromUtf8(row[2]);
        p.miasto = QString::fromUtf8(row[3]);
        p.KCh = QString::fromUtf8(row[4]);
        p.uprawnienia = QString::fromUtf8(row[5]);
        p.kodPocztowy = QStringLiteral("41-600");
        p.ulica = QStringLiteral("Wolności");
        p.nrDomu = QStringLiteral("12");
        p.nrMieszk = QStringLiteral("3");
        p.plec = QStringLiteral("K");
        p.dataUr = QDate(1956, 4, 1);
        p.przewlekle = true;
        p.uwagi = QStringLiteral("alergia na penicylinę");
        ASSERT_TRUE(SavePatient(p));
        // first takes the first patient whose idPacjenta is non-zero after saving; if every id
        // stayed 0, first would be overwritten each time and the card would show the last patient.
        if (first.idPacjenta == 0)
            first = p;
    }
    TMedicine own;
    own.Nazwa = QStringLiteral("Maść cynkowa");
    own.Postac = QStringLiteral("maść");
    own.Jm = QStringLiteral("op.");
    // One own drug, so the own-base view of the drug list has a row to show.
    ASSERT_TRUE(SaveOwnDrug(own));
    {
        TPacjent filter;
        filter.imie = QStringLiteral("*a"); // a search: "Pokaż wszystkich" shows
        TFormListaPacj list(filter);
        save(&list, "patients");
        TFormKartaPacj card(first, QStringLiteral("12 "));
        save(&card, "patient-card");
    }
    {
        TMedicine filter;
        filter.Nazwa = QStringLiteral("biso");
        TFormListaLekow list(filter);
        save(&list, "drugs");
        // The same list widget is switched to the own base and pictured again under a second name.
        list.ShowOwnBase(true);
        save(&list, "drugs-own");
        TMedicine fresh;
        TFormKartaLeku card(fresh);
        save(&card, "drug-card");
    }
    // Shared tables are freed before the database is closed.
    FreeSharedTables();
    Db::Close();
}
