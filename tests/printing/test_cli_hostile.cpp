// solvira-cli under hostile but plausible input: each case is refused as the window refuses it,
// with exit 1, one Polish line and nothing written; commands that only read answer from a store
// the user may not write.
#include "model/svNumbers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {
const QString kStart = QStringLiteral("0112304500000000000189");
const QByteArray kPatient = R"("patient": {"imie": "Anna", "nazwisko": "Żak", "pesel": "44051401359"})";

QByteArray withDrugName(const QByteArray& name)
{
    return "{" + kPatient + R"(, "leki": [{"Nazwa": ")" + name + R"(", "Ilosc": 1}]})";
}

// Letters outside the basic plane: one character each, two UTF-16 units.
QByteArray script(int n) { return QByteArray("\xF0\x9D\x92\x9C").repeated(n); }

enum class Store { Writable, ReadOnly };

struct Hostile
{
    const char* what;
    QStringList args; // %J the prescription file, %O an output file in a folder of its own
    QByteArray json; // the prescription file's text
    int exitCode;
    QString err; // the whole of stderr: one line, or nothing
    Store store = Store::Writable;
};

TEST(CliHostileInput, RefusedAsTheWindowRefusesOrReadFromAReadOnlyStore)
{
    TempDataFolder dir;
    const QString data = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({ "pool", "add", NumberWithSerial(kStart, 1), NumberWithSerial(kStart, 9) }, data).exitCode, 0);
    ASSERT_EQ(runCli({ "settings", "set", "swd_nazwa1", "Przychodnia" }, data).exitCode, 0);
    // A second store, made read-only: file and folder.
    const QString frozen = dir.file(QStringLiteral("tylko-odczyt"));
    ASSERT_EQ(runCli({ "pool", "add", NumberWithSerial(kStart, 1), NumberWithSerial(kStart, 9) }, frozen).exitCode, 0);
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const QString& entry : QDir(frozen).entryList(QDir::Files))
        ASSERT_TRUE(QFile::setPermissions(QDir(frozen).filePath(entry), readOnly));
    ASSERT_TRUE(QFile::setPermissions(
        frozen, readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));

    const QString noPatient = QStringLiteral("nie został wybrany pacjent; wybierz pacjenta z listy\n");
    const QString badPesel = QStringLiteral("wprowadzony PESEL jest niepoprawny!\n");
    const QString noName = QStringLiteral("lek 1: nie została wprowadzona nazwa leku\n");
    const QStringList single = { "print-single", "--pool", "1", "--prescription", "%J", "--pdf", "%O" };
    const QStringList render = { "render", "--prescription", "%J", "--out", "%O" };
    const QByteArray valid = withDrugName("Bisocard");
    const Hostile cases[] = {
        { "no patient, numbered", single, "{}", 1, noPatient },
        { "no patient, drugs only", single, R"({"leki": [{"Nazwa": "Apap", "Ilosc": 1}]})", 1, noPatient },
        { "no patient, rendered with a number", render, R"({"numer": "0112304500000000000189"})", 1, noPatient },
        { "PESEL of 200 digits", single,
            R"({"patient": {"imie": "A", "nazwisko": "B", "pesel": ")" + QByteArray(200, '4') + "\"}}", 1, badPesel },
        { "PESEL of letters", render, R"({"patient": {"imie": "A", "nazwisko": "B", "pesel": "ABCDEFGHIJK"}})", 1,
            badPesel },
        { "PESEL with a wrong check digit", single,
            R"({"patient": {"imie": "A", "nazwisko": "B", "pesel": "44051401358"}})", 1, badPesel },
        { "patient without a surname", single, R"({"patient": {"imie": "Anna", "nazwisko": "\u200b"}})", 1,
            QStringLiteral("nie zostało wprowadzone wymagane pole: Nazwisko\n") },
        { "drug name of tabs", render, withDrugName("\\t\\t"), 1, noName },
        { "drug name of no-break spaces", single, withDrugName("\u00a0\u00a0"), 1, noName },
        { "drug name of zero-width spaces", render, withDrugName("\u200b\u2060\ufeff"), 1, noName },
        { "misspelt patient key", single, R"({"Patient": {"imie": "Anna", "nazwisko": "Żak"}})", 1,
            QStringLiteral("recepta: nieznane pole \"Patient\"\n") },
        { "misspelt drug list", render, R"({"lek": [{"Nazwa": "Apap"}]})", 1,
            QStringLiteral("recepta: nieznane pole \"lek\"\n") },
        { "misspelt drug key", render, R"({"leki": [{"nazwa": "Apap"}]})", 1,
            QStringLiteral("lek 1: nieznane pole \"nazwa\"\n") },
        { "10 KB first name", single, R"({"patient": {"imie": ")" + QByteArray(10240, 'A') + R"(", "nazwisko": "B"}})",
            1, QStringLiteral("pacjent: pole „Imię” może mieć najwyżej 40 znaków\n") },
        { "101-letter drug name", render, withDrugName(QByteArray(101, 'x')), 1,
            QStringLiteral("lek 1: pole „Nazwa” może mieć najwyżej 100 znaków\n") },
        { "100 letters outside the basic plane fit", render, withDrugName(script(100)), 0, {} },
        { "a file over 1 MB", render, withDrugName(QByteArray(1100000, 'x')), 1,
            QStringLiteral("recepta: plik jest większy niż 1024 KB\n") },
        { "entitlement off the list", single, "{" + kPatient + R"(, "uprawnienia": "ZZ"})", 1,
            QStringLiteral("recepta: nieznane uprawnienia „ZZ”\n") },
        { "quantity 0", single, "{" + kPatient + R"(, "leki": [{"Nazwa": "Apap", "Ilosc": 0}]})", 1,
            QStringLiteral("lek 1: nie została wprowadzona poprawnie ilość\n") },
        { "a million-unit page of 1-unit forms",
            { "layout", "--page", "1000000x1000000", "--form", "1x1", "--count", "0" }, {}, 1,
            QStringLiteral("liczba formularzy na stronie przekracza 10000\n") },
        { "count 0 within the limit", { "layout", "--page", "210x297", "--form", "99x210", "--count", "0" }, {}, 0,
            {} },
        { "empty barcode", { "barcode", "" }, {}, 1, QStringLiteral("kod kreskowy nie może być pusty\n") },
        { "letters in a barcode", { "barcode", "ABC" }, {}, 1,
            QStringLiteral("kod kreskowy może zawierać tylko cyfry\n") },
        { "check digit of letters", { "check-digit", "abc" }, {}, 1, QStringLiteral("Wprowadź liczbę\n") },
        { "template that is no number", { "with-serial", "ABC", "5" }, {}, 1,
            QStringLiteral("nieprawidłowy numer recepty: „ABC”\n") },
        { "serial too large for a 20-digit kind", { "with-serial", "07123456789000000152", "100000000" }, {}, 1,
            QString("%SERIAL") },
        { "empty data folder", { "--data", "", "pool", "list" }, {}, 1,
            QStringLiteral("folder danych (--data) nie może być pusty\n") },
        { "unwritable output", { "render", "--prescription", "%J", "--out", "/proc/solvira/r.pdf" }, valid, 3,
            QStringLiteral("nie można zapisać pliku /proc/solvira/r.pdf\n") },
        { "setting length in characters", { "settings", "set", "swd_nazwa2", QString::fromUtf8(script(100)) }, {}, 0,
            {} },
        { "setting one character too long", { "settings", "set", "swd_nazwa2", QString(101, QChar(0x0105)) }, {}, 1,
            QStringLiteral("ustawienie swd_nazwa2 mieści najwyżej 100 znaków (podano 101)\n") },
        { "render from a read-only store", render, valid, 0, {}, Store::ReadOnly },
        { "next number from a read-only store", { "pool", "next", "1" }, {}, 0, {}, Store::ReadOnly },
        { "setting from a read-only store", { "settings", "get", "swd_nazwa1" }, {}, 0, {}, Store::ReadOnly },
    };
    int row = 0;
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).mkpath(QStringLiteral("wynik%1").arg(row));
        const QString out
            = dir.file(QStringLiteral("wynik%1/r.%2").arg(row).arg(c.args.first() == "render" ? "png" : "pdf"));
        const QString json = dir.file(QStringLiteral("r%1.json").arg(row++));
        QFile f(json);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.json);
        f.close();
        QStringList args = c.args;
        args.replaceInStrings(QStringLiteral("%J"), json).replaceInStrings(QStringLiteral("%O"), out);
        const bool ownData = args.first() == QLatin1String("--data");
        const CliRun r = runCli(args, ownData ? QString() : c.store == Store::ReadOnly ? frozen : data);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        QString expected = c.err;
        if (expected == QLatin1String("%SERIAL")) {
            const qint64 max = NumberKindOf(QStringLiteral("07123456789000000152")) == 1 ? 9999999 : 99999999;
            expected = QStringLiteral("numer seryjny musi być liczbą całkowitą od 0 do %1: „100000000”\n").arg(max);
        }
        EXPECT_EQ(r.err, expected);
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
            EXPECT_FALSE(QFile::exists(out));
        }
    }
    // The read-only store answered from what it holds.
    EXPECT_EQ(runCli({ "pool", "next", "1" }, frozen).out, NumberWithSerial(kStart, 1) + QLatin1Char('\n'));
    EXPECT_EQ(runCli({ "settings", "get", "swd_nazwa1" }, data).out, QStringLiteral("Przychodnia\n"));
    // Nothing refused reached the store.
    EXPECT_EQ(runCli({ "pool", "next", "1" }, data).out, NumberWithSerial(kStart, 1) + QLatin1Char('\n'));
}
} // namespace
