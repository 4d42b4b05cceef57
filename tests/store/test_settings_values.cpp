// Values the settings refuse: each setting takes the range of its control on the settings panel
// and each text the length of its column, whoever writes it (the model, solvira-cli); a row edited
// by hand is brought back inside those ranges when it is read.
#include "settings/svFormSettingsStore.h"
#include "settings/svUstawienia.h"
#include "settings/svUstawieniaRules.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <QFile>

namespace
{
struct Refused
{
    const char* column;
    QString value;
};

const QList<Refused>& refusedValues()
{
    static const QList<Refused> cases = {
        {"RamkiWewnPrzeryw", QStringLiteral("2147483647")},
        {"RamkiWewnPrzeryw", QStringLiteral("5")},
        {"RamkiWewnPrzeryw", QStringLiteral("-1")},
        {"swd_rcwidth", QStringLiteral("0")},
        {"swd_rcwidth", QStringLiteral("-5")},
        {"swd_rcwidth", QStringLiteral("100000")},
        {"swd_rcwidth", QStringLiteral("abc")},
        {"swd_rcwidth", QStringLiteral("99.5")},
        {"swd_rcwidth", QStringLiteral(" 99")},
        {"swd_rcwidth", QString()},
        {"swd_rcheight", QStringLiteral("212")},
        {"swd_framesize", QStringLiteral("99999999999999999999")},
        {"regonDrukuj", QStringLiteral("3")},
        {"nrPrawaDrukuj", QStringLiteral("-1")},
        {"StopkaPolozenie", QStringLiteral("2")},
        {"CzcionkaRozmiar01", QStringLiteral("0")},
        {"czcionkarozmiar10", QStringLiteral("1000")},
        {"prn_seria_nastronie", QStringLiteral("100")},
        {"prn_seria_align", QStringLiteral("10")},
        {"numerowanie", QStringLiteral("2")},
        {"boldBase", QStringLiteral("yes")},
        {"WzorRecepty", QStringLiteral("2020-01-01")},
        {"swd_symbolkch", QStringLiteral("18")},
        {"swd_symbolkch", QStringLiteral("12 Śląski")},
        {"swd_regon", QStringLiteral("123456789012345")},
        {"swd_nazwa1", QString(101, QLatin1Char('x'))},
        {"druk_Tekst", QString(201, QLatin1Char('x'))},
        {"daneId", QString(101, QChar(u'ż'))},
        {"Czcionka05", QString(31, QLatin1Char('F'))},
        {"prn_single_name", QString(51, QLatin1Char('P'))},
        {"pulaLimitWolnych", QStringLiteral("-1")},
        {"pulaLimitWolnych", QStringLiteral("1001")},
    };
    return cases;
}

QString stored(const QString& column)
{
    QString v;
    EXPECT_TRUE(SettingsValue(column, &v)) << qPrintable(column);
    return v;
}

class SettingsValues : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(EnsureSettingsRow());
    }
};

TEST_F(SettingsValues, TheModelRefusesValuesOutsideTheControlsAndChangesNothing)
{
    for (const Refused& c : refusedValues()) {
        const QString column = QLatin1String(c.column);
        const QString before = stored(column);
        QString error;
        EXPECT_FALSE(SetSettingsValue(column, c.value, &error)) << c.column << " " << qPrintable(c.value.left(20));
        EXPECT_TRUE(error.contains(FindSettingRule(column)->column)) << qPrintable(error);
        EXPECT_EQ(stored(column), before) << c.column;
    }
}

TEST_F(SettingsValues, TheModelTakesEveryValueItsControlAllows)
{
    const std::pair<const char*, const char*> accepted[] = {
        {"RamkiWewnPrzeryw", "4"}, {"RamkiWewnPrzeryw", "0"}, {"swd_rcwidth", "98"}, {"swd_rcwidth", "103"},
        {"swd_rcheight", "203"}, {"swd_rcheight", "211"}, {"CzcionkaRozmiar03", "999"}, {"regonDrukuj", "2"},
        {"prn_seria_nastronie", "99"}, {"WzorRecepty", "2007-05-17"}, {"swd_regon", "12345678901234"},
        {"boldBase", "true"}, {"swd_symbolkch", "17"}, {"swd_symbolkch", ""},
        {"pulaLimitWolnych", "0"}, {"pulaLimitWolnych", "1000"},
    };
    for (const auto& [column, value] : accepted) {
        QString error;
        EXPECT_TRUE(SetSettingsValue(QLatin1String(column), QString::fromUtf8(value), &error)) << column << " " << qPrintable(error);
    }
    EXPECT_EQ(stored(QStringLiteral("boldBase")), QStringLiteral("1"));
    ASSERT_TRUE(SetSettingsValue(QStringLiteral("swd_symbolkch"), QStringLiteral("12")));
    TUstawienia s;
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.provider.swd_symbolkch, QStringLiteral("12 "));
    EXPECT_EQ(s.provider.swd_regon, QStringLiteral("12345678901234"));
}

// The low-free limit: 20 in a new row and in a store upgraded from before it, kept as saved.
TEST_F(SettingsValues, LowFreeLimitStartsAtTwentyAndRoundTrips)
{
    TUstawienia s;
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.pulaLimitWolnych, 20);
    s.pulaLimitWolnych = 7;
    s.daneId = QStringLiteral("lek. Jan");
    QString error;
    ASSERT_TRUE(s.Save(&error)) << qPrintable(error);
    TUstawienia again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.pulaLimitWolnych, 7);
    EXPECT_EQ(stored(QStringLiteral("pulaLimitWolnych")), QStringLiteral("7"));

    // A store from before the setting: the upgrade adds it at 20 and keeps the row's other values.
    ASSERT_TRUE(Db::Exec(QStringLiteral("ALTER TABLE data_109 DROP COLUMN pulaLimitWolnych")));
    // On the server db init is the upgrade.
    ASSERT_TRUE(TestsOnServer() ? Schema::InitServerSchema(&error) : Schema::UpgradeSchema(&error, false)) << qPrintable(error);
    TUstawienia upgraded;
    ASSERT_TRUE(upgraded.Load());
    EXPECT_EQ(upgraded.pulaLimitWolnych, 20);
    EXPECT_EQ(upgraded.daneId, QStringLiteral("lek. Jan"));
}

// Save checks the whole object, so a caller that fills it with a bad value writes nothing.
TEST_F(SettingsValues, SaveRefusesAnObjectOutsideTheRanges)
{
    TUstawienia s;
    ASSERT_TRUE(s.Load());
    s.daneId = QStringLiteral("lek. Jan");
    s.RamkiWewnPrzeryw = 2147483647;
    QString error;
    EXPECT_FALSE(s.Save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("RamkiWewnPrzeryw"))) << qPrintable(error);
    s.RamkiWewnPrzeryw = 1;
    s.provider.swd_regon = QStringLiteral("123456789012345");
    EXPECT_FALSE(s.Save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("swd_regon"))) << qPrintable(error);
    EXPECT_EQ(stored(QStringLiteral("daneId")), QString());
    s.provider.swd_regon = QStringLiteral("12345678901234");
    EXPECT_TRUE(s.Save(&error)) << qPrintable(error);
}

// The rules know every column of the settings row, and a text's length is its column's.
TEST_F(SettingsValues, EveryColumnHasARuleWithTheColumnsLength)
{
    QStringList columns = Db::Columns(QStringLiteral("data_109"));
    ASSERT_FALSE(columns.isEmpty());
    // A server's note of whose row it is and when it was written is no setting.
    if (Db::Engine() == Db::TEngine::Postgres)
        columns.removeIf([](const QString& c) {
            return c.compare(QLatin1String("stanowisko"), Qt::CaseInsensitive) == 0
                || c.compare(QLatin1String("zapisano"), Qt::CaseInsensitive) == 0;
        });
    for (const QString& column : columns) {
        const TSettingRule* rule = FindSettingRule(column);
        ASSERT_NE(rule, nullptr) << qPrintable(column);
        if (rule->kind == TSettingRule::Kind::Text || rule->kind == TSettingRule::Kind::Choice
            || rule->kind == TSettingRule::Kind::Branch) {
            EXPECT_EQ(Db::ColumnSize(QStringLiteral("data_109"), column), rule->max) << qPrintable(column);
        }
    }
    EXPECT_EQ(SettingRules().size(), columns.size());
}

// A row edited by hand (another tool, sqlite3) is read inside the ranges: the drawing never sees a
// frame of two thousand million or a form of no width.
TEST_F(SettingsValues, TheReaderBringsAHandEditedRowInsideTheRanges)
{
    struct Case
    {
        const char* set;
        int frame, drugFrame, width, height;
        bool fileOnly; // a value the server's column types refuse
    } cases[] = {
        {"RamkiWewnPrzeryw=2147483647, swd_framesize=-7, swd_rcwidth=100000, swd_rcheight=-5", 0, 4, 103, 203, false},
        {"RamkiWewnPrzeryw=-3, swd_framesize=9223372036854775807, swd_rcwidth='abc', swd_rcheight=0", 4, 0, 99, 210, true},
        {"RamkiWewnPrzeryw=2, swd_framesize=3, swd_rcwidth=-5, swd_rcheight=1e9", 3, 2, 98, 211, false},
    };
    for (const Case& c : cases) {
        if (c.fileOnly && TestsOnServer())
            continue;
        ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_109 SET ") + QLatin1String(c.set)));
        const TFormSettings f = FormSettingsFromStore();
        EXPECT_EQ(f.frameSize, c.frame) << c.set;
        EXPECT_EQ(f.drugFrameWidth, c.drugFrame) << c.set;
        EXPECT_EQ(f.formWidthMM, c.width) << c.set;
        EXPECT_EQ(f.formHeightMM, c.height) << c.set;
    }
    ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_109 SET wzorRecepty='x', regonDrukuj=77, czcionkarozmiar02=100000")));
    // Texts longer than their columns: only the file holds them.
    if (!TestsOnServer()) {
        ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_109 SET swd_regon='123456789012345678', swd_symbolkch='99'")));
    }
    TUstawienia s;
    ASSERT_TRUE(s.Load());
    if (!TestsOnServer()) {
        EXPECT_EQ(s.provider.swd_regon, QStringLiteral("12345678901234"));
    }
    EXPECT_EQ(s.WzorRecepty, QStringLiteral("2011-12-23"));
    EXPECT_EQ(s.regonDrukuj, 2);
    EXPECT_EQ(s.CzcionkaRozmiar[1], 999);
    if (!TestsOnServer()) {
        EXPECT_EQ(s.provider.swd_symbolkch, QStringLiteral(" ")); // no branch: the empty choice
    }
    QString error;
    EXPECT_TRUE(s.Validate(&error)) << qPrintable(error);
}

TEST(SettingsValuesCli, RefusedValuesExitOneWithAPolishMessageAndChangeNothing)
{
    TempDataFolder dir;
    ASSERT_EQ(runCli({"init"}, dir.path()).exitCode, 0);
    for (const Refused& c : refusedValues()) {
        const QString before = runCli({"settings", "get", QLatin1String(c.column)}, dir.path()).out;
        const CliRun r = runCli({"settings", "set", QLatin1String(c.column), c.value}, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.column << " " << qPrintable(c.value.left(20));
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("ustawienie "))) << qPrintable(r.err);
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << qPrintable(r.err);
        EXPECT_EQ(runCli({"settings", "get", QLatin1String(c.column)}, dir.path()).out, before) << c.column;
    }
}

// A store edited by hand cannot make printing hang: the form is drawn at the nearest allowed values.
TEST(SettingsValuesCli, AHandEditedStoreStillRendersPromptly)
{
    TempDataFolder dir;
    ASSERT_EQ(runCli({"init"}, dir.path()).exitCode, 0);
    ASSERT_EQ(runCli({"settings", "set", "daneId", "lek. Jan Nowak"}, dir.path()).exitCode, 0);
    {
        ASSERT_TRUE(OpenTestStore(dir.path()));
        ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_109 SET RamkiWewnPrzeryw=2147483647, swd_framesize=2147483647, "
                                            "swd_rcwidth=100000, swd_rcheight=-5")));
        Db::Close();
    }
    QFile json(dir.file(QStringLiteral("r.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"patient": {"imie": "Jan", "nazwisko": "Nowak"}, "numer": "0112345678901234567890",
                   "leki": [{"Nazwa": "Amoxicillinum", "Ilosc": 1, "Jm": "op."}]})");
    json.close();
    const CliRun r = runCli({"render", "--prescription", json.fileName(), "--out", dir.file(QStringLiteral("r.png")),
                             "--dpi", "100"},
                            dir.path(), 60000);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("r.png"))));
}
} // namespace
