// Patients, drugs and settings on a real database file.
#include "settings/svFormSettingsStore.h"
#include "settings/svUstawienia.h"
#include "base/svGlobals.h"
#include "model/btPesel.h"
#include "store/svDB.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "model/svRegisters.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <functional>

namespace
{
using StoreTest = StoreFixture;

// Each case checks three readers on one string. Validity uses the standard PESEL weighted
// checksum, so 44051401359 passes, and 44051401358, which differs only in its last digit, fails.
// The sex comes from the tenth digit: odd gives 0, even gives 1, and a string too short to have
// one gives 2. The birth date still comes from the first six digits of a string too short to be
// valid.
TEST(Pesel, RulesAndBirthDates)
{
    // 02210812345: yy 02, mm 21, dd 08.
    struct Case
    {
        const char* pesel;
        bool valid;
        int sex;
        // An invalid QDate() is expected where no birth date can be read, as for month code 45 and
        // for the empty string; month code 21 gives 2002 and 82 gives 1802, since the PESEL month
        // field also carries the century.
        QDate birth;
    } cases[] = {
        {"44051401359", true, 0, QDate(1944, 5, 14)},
        {"44051401358", false, 0, QDate(1944, 5, 14)},
        {"02210812343", false, 1, QDate(2002, 1, 8)},
        {"88041212345", true, 1, QDate(1988, 4, 12)},
        {"02821212345", false, 1, QDate(1802, 2, 12)},
        {"02451212345", false, 1, QDate()},
        {"4405140135", false, 0, QDate(1944, 5, 14)},
        {"440514013", false, 2, QDate(1944, 5, 14)},
        {"", false, 2, QDate()},
    };
    for (const Case& c : cases) {
        const QString p = QString::fromLatin1(c.pesel);
        // Streaming c.pesel after each check names the failing case in the test output.
        EXPECT_EQ(PeselValid(p), c.valid) << c.pesel;
        EXPECT_EQ(PeselSex(p), c.sex) << c.pesel;
        EXPECT_EQ(PeselBirthDate(p), c.birth) << c.pesel;
    }
}

// Summary builds three lines: the name with an age suffix, the street with its number, and the
// postcode with the city. The suffix uses the age at `now`: months for a child of 26 months, years
// with Polish plural forms ("lata" for 4, "lat" for 12 and 70). It is left out for a 40-year-old
// and for an unknown birth date.
TEST(Patients, SummaryAndAges)
{
    // A fixed `now` keeps every expected age the same whatever day the test runs.
    const QDateTime now(QDate(2026, 12, 10), QTime(12, 0));
    TPacjent p;
    // The surrounding spaces show that Summary trims the first name to "Jan".
    p.imie = QStringLiteral(" Jan ");
    p.nazwisko = QStringLiteral("Kowalski");
    p.ulica = QStringLiteral("Długa");
    p.nrDomu = QStringLiteral("5");
    p.kodPocztowy = QStringLiteral("00-001");
    p.miasto = QStringLiteral("Warszawa");
    struct
    {
        QDate born;
        QString suffix;
    } ages[] = {{QDate(2024, 10, 1), " (26 mies.)"}, {QDate(2022, 6, 1), " (4 lata)"}, {QDate(2014, 1, 1), " (12 lat)"},
                {QDate(1986, 1, 1), ""}, {QDate(1956, 1, 1), " (70 lat)"}, {QDate(), ""}};
    for (const auto& a : ages) {
        p.dataUr = a.born;
        QStringList lines;
        p.Summary(lines, now);
        EXPECT_EQ(lines, (QStringList{QStringLiteral("Jan Kowalski") + a.suffix, "Długa 5", "00-001 Warszawa"}));
    }
    // A flat number is joined to the house number with a slash.
    p.nrMieszk = QStringLiteral("12");
    QStringList lines;
    p.Summary(lines, now);
    EXPECT_EQ(lines.at(1), QStringLiteral("Długa 5/12"));
    // AgeYears counts whole years: one day short of the anniversary gives 25, and a reversed pair
    // gives a negative age.
    EXPECT_EQ(AgeYears(QDate(2000, 5, 10), QDate(2026, 5, 10)), 26);
    EXPECT_EQ(AgeYears(QDate(2000, 5, 11), QDate(2026, 5, 10)), 25);
    EXPECT_EQ(AgeYears(QDate(2026, 5, 10), QDate(2000, 5, 10)), -26);
    // AgeMonths also counts whole months only: 31 January to 30 March is one month, since day 30
    // falls before day 31.
    EXPECT_EQ(AgeMonths(QDate(2026, 1, 31), QDate(2026, 3, 30)), 1);
}

TEST_F(StoreTest, PatientsAreSavedSearchedAndDeleted)
{
    TPacjent a;
    a.imie = QStringLiteral("Łukasz");
    a.nazwisko = QStringLiteral("Żak");
    a.pesel = QStringLiteral("44051401359");
    a.dataUr = QDate(1944, 5, 14);
    a.przewlekle = true;
    // The first save inserts the row and writes its new id back into `a`. The second save, with
    // that id set, updates the same row, so two saves of `a` and one of `b` leave two patients.
    ASSERT_TRUE(SavePatient(a));
    EXPECT_GT(a.idPacjenta, 0);
    a.miasto = QStringLiteral("Łódź");
    ASSERT_TRUE(SavePatient(a)); // the same row again
    TPacjent b;
    b.imie = QStringLiteral("Anna");
    b.nazwisko = QStringLiteral("Żakowska");
    ASSERT_TRUE(SavePatient(b));
    EXPECT_EQ(ListPatients().size(), 2);

    // An all-empty filter matches everyone, and ListPatients writes "*" into its surname, so the
    // call changes the filter passed in.
    TPacjent filter;
    EXPECT_EQ(ListPatients(&filter).size(), 2);
    EXPECT_EQ(filter.nazwisko, QStringLiteral("*"));
    filter.Clear();
    filter.nazwisko = QStringLiteral("żak");
    EXPECT_EQ(ListPatients(&filter).size(), 2); // a prefix in any letter case
    filter.Clear();
    // A leading "*" turns the text into a suffix match, so only "Żakowska" qualifies.
    filter.nazwisko = QStringLiteral("*ska");
    const QList<TPacjent> found = ListPatients(&filter);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().imie, QStringLiteral("Anna"));
    // Unfiltered, the first row is `a`, which must hold the values of its second save.
    const TPacjent stored = ListPatients().first();
    EXPECT_EQ(stored.miasto, QStringLiteral("Łódź"));
    EXPECT_EQ(stored.dataUr, QDate(1944, 5, 14));
    EXPECT_TRUE(stored.przewlekle);

    EXPECT_TRUE(DeletePatient(a));
    EXPECT_FALSE(DeletePatient(a)); // already gone
    // Deleting a patient that was never saved reports success.
    EXPECT_TRUE(DeletePatient(TPacjent()));
    // ghost keeps the deleted id, so its save finds no row to update and fails instead of
    // inserting.
    TPacjent ghost = a;
    EXPECT_FALSE(SavePatient(ghost));
}

// The search relies on the shipped main drug base holding names that start with "Biso". Every
// match must start with the typed text in any letter case, and a text no name starts with gives an
// empty list.
TEST_F(StoreTest, MainDrugBaseLookupAndOwnBase)
{
    TMedicine filter;
    filter.Nazwa = QStringLiteral("biso");
    const QList<TMedicine> found = ListMainDrugs(filter);
    ASSERT_FALSE(found.isEmpty());
    for (const TMedicine& m : found)
        EXPECT_TRUE(m.Nazwa.startsWith(QStringLiteral("Biso"), Qt::CaseInsensitive)) << qPrintable(m.Nazwa);
    TMedicine nothing;
    nothing.Nazwa = QStringLiteral("Qqqq");
    EXPECT_TRUE(ListMainDrugs(nothing).isEmpty());

    // Own drugs follow the same insert-then-update rule as patients: the id set by the first save
    // keeps the second save on the same row, and Odplatnosc is stored and read back.
    TMedicine own;
    own.Nazwa = QStringLiteral("Maść własna");
    own.Odplatnosc = 4;
    ASSERT_TRUE(SaveOwnDrug(own));
    const qint32 id = own.IdLeku;
    own.Dawka = QStringLiteral("2%");
    ASSERT_TRUE(SaveOwnDrug(own));
    EXPECT_EQ(own.IdLeku, id);
    const QList<TMedicine> mine = ListOwnDrugs();
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine.first().Dawka, QStringLiteral("2%"));
    EXPECT_EQ(mine.first().Odplatnosc, 4);
    EXPECT_TRUE(DeleteOwnDrug(own));
    EXPECT_FALSE(DeleteOwnDrug(own));
    // DeleteMainDrug removes a shipped drug, so the same search then finds one fewer.
    ASSERT_TRUE(DeleteMainDrug(found.first()));
    EXPECT_EQ(ListMainDrugs(filter).size(), found.size() - 1);
}

// Load runs the wizard only when the settings row is missing and stores what the wizard fills in.
// A second Load on the saved row reads the values back without the wizard.
TEST_F(StoreTest, SettingsFirstRunLoadSave)
{
    // Counts the wizard's calls, to show that the second Load skips it.
    int wizardRuns = 0;
    auto wizard = [&](TFirstRunData& d) {
        ++wizardRuns;
        d.provider.swd_nazwa1 = QStringLiteral("NZOZ Zdrowie");
        d.provider.swd_symbolkch = QStringLiteral("12 Śląski");
        d.numerowanie = false;
    };
    TUstawienia s;
    ASSERT_TRUE(s.Load(wizard));
    EXPECT_EQ(wizardRuns, 1);
    // Only "12 " of the wizard's symbol comes back after the load.
    EXPECT_EQ(s.provider.swd_symbolkch, QStringLiteral("12 "));
    EXPECT_FALSE(s.numerowanie);
    EXPECT_EQ(s.CzcionkaRozmiar[8], 15); // the column default, not SetDefaults' size
    QStringList lines;
    s.ProviderLines(lines);
    EXPECT_EQ(lines, (QStringList{"NZOZ Zdrowie", ""}));
    s.daneId = QStringLiteral("Jan Kowalski lekarz");
    s.prn_seria_name = QStringLiteral("Plik PDF");
    // SetDefaults must leave the print series name and the provider data alone; both survive it
    // here.
    s.SetDefaults();
    EXPECT_EQ(s.prn_seria_name, QStringLiteral("Plik PDF"));
    EXPECT_EQ(s.provider.swd_nazwa1, QStringLiteral("NZOZ Zdrowie"));
    // daneId is set again after SetDefaults, so the saved value does not depend on what
    // SetDefaults does to it.
    s.daneId = QStringLiteral("Jan Kowalski lekarz");
    ASSERT_TRUE(s.Save());

    TUstawienia again;
    ASSERT_TRUE(again.Load(wizard));
    EXPECT_EQ(wizardRuns, 1); // the row exists: no wizard
    EXPECT_EQ(again.daneId, QStringLiteral("Jan Kowalski lekarz"));
    EXPECT_EQ(again.prn_seria_name, QStringLiteral("Plik PDF"));
    EXPECT_EQ(again.CzcionkaRozmiar[0], 25);
}

// A new installation prints frames at thickness 2 in "Liberation Sans" with bold captions, whether
// the settings row is still missing, was just made by the wizard or by a tool, or lacks a font.
TEST_F(StoreTest, FirstStartFormValuesReachEveryReader)
{
    // Counts the rows in data_109, or gives -1 when the query fails, so a failed query never
    // passes for zero or one row.
    auto rows = [] {
        TQuery q(QStringLiteral("SELECT COUNT(*) FROM data_109"));
        return q.Open() && q.Next() ? q.Field(0).toInt() : -1;
    };
    // These are the four first-start values every reader must return; `when` names the case in
    // failures.
    auto expectFirstStart = [](const TFormSettings& f, const char* when) {
        EXPECT_EQ(f.frameSize, 2) << when;
        EXPECT_EQ(f.fontName, QStringLiteral("Liberation Sans")) << when;
        EXPECT_TRUE(f.boldBase) << when;
        EXPECT_TRUE(f.frameExist) << when;
    };
    // No row yet (after "init"): reading does not create one.
    expectFirstStart(FormSettingsFromStore(), "no row");
    EXPECT_EQ(rows(), 0);

    struct Case
    {
        const char* when;
        std::function<void()> makeRow;
    } cases[] = {
        {"wizard row", [] { TUstawienia s; ASSERT_TRUE(s.Load([](TFirstRunData& d) { d.numerowanie = false; })); }},
        {"tool row", [] { ASSERT_TRUE(EnsureSettingsRow()); }},
        {"row without a font", [] {
             ASSERT_TRUE(EnsureSettingsRow());
             // With no font name the row still reads as first start, so both readers ignore the
             // frame size 0 and boldBase 0 written next.
             ASSERT_TRUE(SetSettingsValue(QStringLiteral("swd_fontname"), QString()));
             ASSERT_TRUE(SetSettingsValue(QStringLiteral("swd_framesize"), QStringLiteral("0")));
             ASSERT_TRUE(SetSettingsValue(QStringLiteral("boldBase"), QStringLiteral("0")));
         }},
    };
    // Each case starts from an empty settings table, so the row comes only from its own makeRow.
    // Both readers, the store function and a loaded TUstawienia, must then give the first-start
    // values.
    for (const Case& c : cases) {
        ASSERT_TRUE(Db::Exec(QStringLiteral("DELETE FROM data_109")));
        c.makeRow();
        EXPECT_EQ(rows(), 1) << c.when;
        expectFirstStart(FormSettingsFromStore(), c.when);
        TUstawienia s;
        ASSERT_TRUE(s.Load());
        expectFirstStart(s.FormSettings(), c.when);
    }

    // A thickness the user chose, also 0, is kept.
    ASSERT_TRUE(SetSettingsValue(QStringLiteral("swd_fontname"), QStringLiteral("Liberation Serif")));
    ASSERT_TRUE(SetSettingsValue(QStringLiteral("swd_framesize"), QStringLiteral("0")));
    ASSERT_TRUE(SetSettingsValue(QStringLiteral("boldBase"), QStringLiteral("0")));
    // Once a font is set, the same 0 and off values are read back as the user's choice.
    const TFormSettings chosen = FormSettingsFromStore();
    EXPECT_EQ(chosen.frameSize, 0);
    EXPECT_FALSE(chosen.boldBase);
    EXPECT_EQ(chosen.fontName, QStringLiteral("Liberation Serif"));
}

// After "init", the command line reads the first-start frame size 2 and bold captions 1 from the
// store.
TEST(SettingsCli, FreshStoreHasTheFirstStartFrames)
{
    TempDataFolder dir;
    ASSERT_EQ(runCli({"init"}, dir.path()).exitCode, 0);
    EXPECT_EQ(runCli({"settings", "get", "swd_framesize"}, dir.path()).out, QStringLiteral("2\n"));
    EXPECT_EQ(runCli({"settings", "get", "boldBase"}, dir.path()).out, QStringLiteral("1\n"));
}

// The settings commands run on a folder without "init". get prints the value followed by a
// newline, key names match in any case (DANEID finds daneId), and an unknown key exits with 1.
TEST(SettingsCli, GetSetAndPesel)
{
    TempDataFolder dir;
    EXPECT_EQ(runCli({"settings", "get", "swd_rcwidth"}, dir.path()).out, QStringLiteral("99\n"));
    EXPECT_EQ(runCli({"settings", "set", "daneId", "Jan Kowalski"}, dir.path()).exitCode, 0);
    EXPECT_EQ(runCli({"settings", "get", "DANEID"}, dir.path()).out, QStringLiteral("Jan Kowalski\n"));
    EXPECT_EQ(runCli({"settings", "get", "nie_ma"}, dir.path()).exitCode, 1);
    // The pesel command needs no data folder and prints tab-separated name and value lines.
    // 02210812343 fails its checksum yet still gives a sex and a birth date.
    const CliRun p = runCli({"pesel", "02210812343"});
    EXPECT_EQ(p.lines(), (QStringList{"valid\t0", "sex\t1", "birth-date\t2002-01-08"}));
    // A birth date that cannot be read is printed as 0.
    EXPECT_EQ(runCli({"pesel", "02451212345"}).value("birth-date"), QStringLiteral("0"));
}

// Every case runs the filter two ways: through the single query of ListPatients, and through
// PatientMatches over all rows in memory. Both must give the same ids in store order.
TEST_F(StoreTest, PatientSearchInOneQueryMatchesTheWildcardRules)
{
    // The rows hold mixed case, Polish letters, the engine's LIKE wildcards % and _ inside
    // surnames, a "*" inside a city, and one patient with every field empty.
    const char* const rows[][4] = {
        // imie, nazwisko, pesel, miasto
        {"Jan", "Kowalski", "44051401359", "Łódź"},
        {"anna", "kowalska", "02270803624", "łódź"},
        {"Łucja", "Żak", "", "Kraków"},
        {"Ewa", "żakowska", "88041212345", "Warszawa"},
        {"Piotr", "Ko%ki", "", ""},
        {"Olaf", "Ko_ki", "", "Kowal*"},
        {"", "", "", ""},
    };
    QList<qint32> ids;
    for (const auto& r : rows) {
        TPacjent p;
        p.imie = QString::fromUtf8(r[0]);
        p.nazwisko = QString::fromUtf8(r[1]);
        p.pesel = QString::fromUtf8(r[2]);
        p.miasto = QString::fromUtf8(r[3]);
        ASSERT_TRUE(SavePatient(p));
        // ids maps positions in rows to stored ids, which the cases' expected lists refer to.
        ids << p.idPacjenta;
    }
    const QList<TPacjent> everyone = ListPatients();
    ASSERT_EQ(everyone.size(), 7);
    // Fields are prefixes compared in any case, Polish letters included ("ŁÓDŹ" finds both Łódź
    // rows). They combine with AND, so "a" with "k" leaves only anna kowalska, since Jan does not
    // start with "a".
    struct Case
    {
        const char* imie;
        const char* nazwisko;
        const char* pesel;
        const char* miasto;
        QList<int> expected; // positions in rows
    } cases[] = {
        {"", "", "", "", {0, 1, 2, 3, 4, 5, 6}},
        {"", "kow", "", "", {0, 1}},
        {"", "KOW*", "", "", {0, 1}},
        {"", "*ska", "", "", {1, 3}},
        {"", "ŻAK", "", "", {2, 3}},
        {"", "ko%", "", "", {4}},     // % and _ are letters, not the engine's wildcards
        {"", "ko_", "", "", {5}},
        {"", "Ko*ki", "", "", {}},    // a wildcard only inside matches nothing
        {"łu", "", "", "", {2}},
        {"", "", "0227", "", {1}},
        {"", "", "", "ŁÓDŹ", {0, 1}},
        {"", "", "", "*al*", {5}},    // a leading wildcard: the rest, trailing "*" included, ends the text
        {"a", "k", "", "", {1}},
    };
    for (const Case& c : cases) {
        TPacjent filter;
        filter.imie = QString::fromUtf8(c.imie);
        filter.nazwisko = QString::fromUtf8(c.nazwisko);
        filter.pesel = QString::fromUtf8(c.pesel);
        filter.miasto = QString::fromUtf8(c.miasto);
        // byRule is a separate copy because ListPatients may rewrite its filter, as the all-empty
        // case shows, while PatientMatches must see the filter as typed.
        TPacjent byRule = filter;
        QList<qint32> expected, found, ruled;
        for (int i : c.expected)
            expected << ids.at(i);
        for (const TPacjent& p : ListPatients(&filter))
            found << p.idPacjenta;
        for (const TPacjent& p : everyone)
            if (PatientMatches(p, byRule))
                ruled << p.idPacjenta;
        EXPECT_EQ(found, expected) << c.imie << "|" << c.nazwisko << "|" << c.pesel << "|" << c.miasto;
        EXPECT_EQ(found, ruled) << c.nazwisko;
    }
    // A filter holding only an id selects that one patient.
    TPacjent one;
    one.idPacjenta = ids.at(3);
    ASSERT_EQ(ListPatients(&one).size(), 1);
    EXPECT_EQ(ListPatients(&one).first().nazwisko, QStringLiteral("żakowska"));
}

// Plain letters compare without case (ala before Cis), and a name comes before its longer forms
// (Li, Lis, Lisowski). Ć comes last because its code page value lies above Ż's.
TEST(RegisterOrder, PolishLettersFollowTheWindows1250Codes)
{
    // Ś 0x8C, Ź 0x8F, Ł 0xA3, Ż 0xAF: every one after the plain letters, in code order.
    const QStringList names{"Żak", "łoś", "Zając", "Śliwa", "sowa", "Lis", "ździebko", "ala", "Łabędź", "Ćwik", "Cis", "Lisowski", "Li"};
    QList<TPacjent> rows;
    for (int i = 0; i < names.size(); ++i) {
        TPacjent p;
        p.idPacjenta = i + 1;
        p.nazwisko = names.at(i);
        rows << p;
    }
    SortPatients(rows, pcNazwisko, true);
    QStringList order;
    for (const TPacjent& p : rows)
        order << p.nazwisko;
    EXPECT_EQ(order, (QStringList{"ala", "Cis", "Li", "Lis", "Lisowski", "sowa", "Zając", "Śliwa", "ździebko", "Łabędź", "łoś", "Żak", "Ćwik"}));
    // Descending reverses the whole list.
    SortPatients(rows, pcNazwisko, false);
    EXPECT_EQ(rows.first().nazwisko, QStringLiteral("Ćwik"));
    EXPECT_EQ(rows.last().nazwisko, QStringLiteral("ala"));
}

TEST(RegisterOrder, SortKeysOrderAsTheCodePageComparison)
{
    // ˙ is the code page's last character (0xFF); Ω and 中 lie outside it and come after it.
    const QStringList texts{"", "A", "AB", "ab", "Ł", "L", "Ś", "Ź", "Ż", "˙", "˙A", "Ω", "ΩA", "中", "A˙", "AΩ", QString(QChar(0)), "Ą"};
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    // For every ordered pair, comparing the two sort keys must give the same sign as
    // CompareCp1250, so a list ordered by keys matches one ordered by direct comparison. The pairs
    // include empty text, NUL, prefixes and characters outside the code page.
    for (const QString& a : texts)
        for (const QString& b : texts)
            EXPECT_EQ(sign(Cp1250SortKey(a).compare(Cp1250SortKey(b))), sign(CompareCp1250(a, b))) << a.toStdString() << " " << b.toStdString();
    // Passing true must build the same key as the text upper-cased by UpperPl, checked on Polish
    // and other accented letters and on ß.
    for (const char* text : {"żółć", "Łąka ąę", "abc xyz", "ÁÉ é", "Straße"})
        EXPECT_EQ(Cp1250SortKey(QString::fromUtf8(text), true), Cp1250SortKey(UpperPl(QString::fromUtf8(text)))) << text;
}

// Ties in any column fall back to ascending id, so the result depends only on the rows and not on
// their order before the sort.
TEST(RegisterOrder, EqualKeysKeepTheStoreOrderWhateverTheOrderBefore)
{
    struct Row
    {
        qint32 id;
        const char* kch;
        QDate born;
        bool chronic;
    } data[] = {
        {5, "12 Śląski", QDate(1990, 1, 2), true}, {2, "06 Małopolski", QDate(), false},
        {9, "12 Śląski", QDate(1850, 3, 4), false}, {1, "", QDate(2002, 7, 8), true},
        {7, "06 Małopolski", QDate(1990, 1, 2), false},
    };
    QList<TPacjent> stored; // as a fresh read gives them: ascending id
    for (const Row& r : data) {
        TPacjent p;
        p.idPacjenta = r.id;
        p.KCh = QString::fromUtf8(r.kch);
        p.dataUr = r.born;
        p.przewlekle = r.chronic;
        stored << p;
    }
    // The data list is out of id order; sorting it by id gives the order a fresh read has.
    std::sort(stored.begin(), stored.end(), [](const TPacjent& a, const TPacjent& b) { return a.idPacjenta < b.idPacjenta; });
    auto ids = [](const QList<TPacjent>& rows) {
        QList<qint32> out;
        for (const TPacjent& p : rows)
            out << p.idPacjenta;
        return out;
    };
    // Ties keep ascending id even in descending sorts: for KCh descending, ids 5 and 9 share "12
    // Śląski" and stay as 5, 9. A descending date sort puts the missing date last.
    struct Case
    {
        int column;
        bool ascending;
        QList<qint32> expected;
    } cases[] = {
        {pcKCh, true, {1, 2, 7, 5, 9}},
        {pcKCh, false, {5, 9, 2, 7, 1}},
        {pcDataUr, true, {2, 9, 5, 7, 1}}, // no date first
        {pcDataUr, false, {1, 5, 7, 9, 2}},
        {pcPrzewlekle, false, {1, 2, 5, 7, 9}}, // no key: the store's order
        {pcId, true, {1, 2, 5, 7, 9}},
    };
    for (const Case& c : cases) {
        QList<TPacjent> fresh = stored;
        SortPatients(fresh, c.column, c.ascending);
        EXPECT_EQ(ids(fresh), c.expected) << c.column << c.ascending;
        // The same rows after other orders, sorted again in memory, come out the same.
        QList<TPacjent> shown = stored;
        SortPatients(shown, pcDataUr, false);
        SortPatients(shown, pcKCh, true);
        SortPatients(shown, c.column, c.ascending);
        EXPECT_EQ(ids(shown), c.expected) << c.column << c.ascending;
    }
    QList<TMedicine> drugs;
    for (const char* name : {"bisocard", "Acard", "Bisocard", "Żel"}) {
        TMedicine m;
        m.IdLeku = qint32(drugs.size() + 1);
        m.Nazwa = QString::fromUtf8(name);
        // Atc alternates with the index and plays no part in the name order.
        m.Atc = drugs.size() % 2 ? QStringLiteral("C07AB07") : QStringLiteral("B01AC06");
        drugs << m;
    }
    // "bisocard" (id 1) and "Bisocard" (id 3) compare equal, so their ids order them after Acard,
    // giving 2, 1, 3, 4.
    SortDrugs(drugs, dcNazwa, true);
    QList<qint32> order;
    for (const TMedicine& m : drugs)
        order << m.IdLeku;
    EXPECT_EQ(order, (QList<qint32>{2, 1, 3, 4}));
}

// NewPatientFromFilter copies the surname, first name and PESEL without their wildcard, so a lone
// "*" gives an empty field, and "4405*" gives "4405". The city is not copied.
TEST(RegisterOrder, NewPatientTakesTheSearchWithoutItsWildcards)
{
    struct Case
    {
        const char* typed;
        const char* card;
    } cases[] = {{"Kow*", "Kow"}, {"*ski", "ski"}, {"Kowalski", "Kowalski"}, {"*", ""}, {"", ""}, {"K", "K"}};
    for (const Case& c : cases) {
        TPacjent filter;
        filter.nazwisko = QString::fromUtf8(c.typed);
        filter.imie = QString::fromUtf8(c.typed);
        filter.pesel = QStringLiteral("4405*");
        filter.miasto = QStringLiteral("Łódź*");
        const TPacjent p = NewPatientFromFilter(filter);
        EXPECT_EQ(p.nazwisko, QString::fromUtf8(c.card)) << c.typed;
        EXPECT_EQ(p.imie, QString::fromUtf8(c.card)) << c.typed;
        EXPECT_EQ(p.pesel, QStringLiteral("4405"));
        EXPECT_TRUE(p.miasto.isEmpty());
    }
}

// For one code, AtcLevels returns the stored groups for its prefixes of 1, 3, 4, 5 and 7
// characters, in that order.
TEST_F(StoreTest, AtcLevelsOfACodeInOneLookup)
{
    QStringList shown;
    for (const TAtcGroup& g : AtcLevels(QStringLiteral("C07AB07")))
        shown << g.kod + " - " + g.nazwa;
    EXPECT_EQ(shown, (QStringList{"C - Układ sercowo-naczyniowy", "C07 - Leki beta-adrenolityczne", "C07A - Leki beta-adrenolityczne",
                                  "C07AB - Leki beta-adrenolityczne selektywne", "C07AB07 - bisoprolol"}));
    // Only some levels present, one of them twice: the first stored row counts.
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_107 (KOD_ATC, NAZWA) VALUES ('Q99', 'pierwsza'), ('Q99AA01', 'lek'), "
                                        "('Q99', 'druga')")));
    QStringList partial;
    for (const TAtcGroup& g : AtcLevels(QStringLiteral("Q99AA01")))
        partial << g.kod + " - " + g.nazwa;
    // The levels Q99A and Q99AA have no rows, so the list skips them instead of leaving gaps.
    EXPECT_EQ(partial, (QStringList{"Q99 - pierwsza", "Q99AA01 - lek"}));
    // An empty code and a code with no stored group both give an empty list.
    EXPECT_TRUE(AtcLevels(QString()).isEmpty());
    EXPECT_TRUE(AtcLevels(QStringLiteral("X")).isEmpty());
}

TEST_F(StoreTest, MainBaseSearchTakesWildcardCharactersLiterallyAndPolishLettersInAnyCase)
{
    // Rows added after the sorted base: the walk from the first match still finds them.
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_108 (nazwa, atc) VALUES ('Łatwolek', 'A01'), ('łatwolek forte', 'A01'), "
                                        "('Zz_50%', 'A02')")));
    TMedicine filter;
    filter.Nazwa = QStringLiteral("ŁAT");
    const QList<TMedicine> polish = ListMainDrugs(filter);
    // "ŁAT" finds both spellings of Łatwolek, so Polish capitals match their lower-case forms; the
    // forte row comes second.
    ASSERT_EQ(polish.size(), 2);
    EXPECT_EQ(polish.at(1).Nazwa, QStringLiteral("łatwolek forte"));
    // _ and % match only themselves, so "zz_" and the full name each find the one row, while "zz%"
    // finds none.
    for (const char* text : {"zz_", "Zz_50%"}) {
        filter.Nazwa = QString::fromUtf8(text);
        EXPECT_EQ(ListMainDrugs(filter).size(), 1) << text;
    }
    filter.Nazwa = QStringLiteral("zz%");
    EXPECT_TRUE(ListMainDrugs(filter).isEmpty());
    filter.Nazwa.clear();
    // An empty name lists everything, counting the own drugs and the three rows inserted above
    // along with the shipped rows.
    EXPECT_EQ(ListMainDrugs(filter).size(), ListOwnDrugs().size() + 740 + 3);
}

// Saving a patient or an own drug whose id has no row fails, and the optional second argument
// receives a reason that is not empty.
TEST_F(StoreTest, FailedSavesSayWhy)
{
    TPacjent ghost;
    ghost.idPacjenta = 4242;
    QString why;
    EXPECT_FALSE(SavePatient(ghost, &why));
    EXPECT_FALSE(why.isEmpty());
    TMedicine drug;
    drug.IdLeku = 4242;
    why.clear();
    EXPECT_FALSE(SaveOwnDrug(drug, &why));
    EXPECT_FALSE(why.isEmpty());
}
} // namespace
