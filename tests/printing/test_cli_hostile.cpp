// solvira-cli under hostile but plausible input: each case is refused as the window refuses it,
// with exit 1, one Polish line and nothing written; commands that only read answer from a store
// the user may not write.
#include "model/svNumbers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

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
    // %J the prescription file, %O an output file in a folder of its own; beside it %F a folder
    // and %P a named pipe where the output file would be (in err too: the full path).
    QStringList args;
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
            QStringLiteral("lek 1: ilość musi być większa od zera\n") },
        { "quantity -3", render, "{" + kPatient + R"(, "leki": [{"Nazwa": "Apap", "Ilosc": -3}]})", 1,
            QStringLiteral("lek 1: ilość musi być większa od zera\n") },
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
        { "PDF onto a folder", { "print-single", "--pool", "1", "--prescription", "%J", "--pdf", "%F" }, valid, 1,
            QStringLiteral("„%F” nie jest zwykłym plikiem i nie może zostać zastąpiony\n") },
        { "serial PDF onto a named pipe", { "print-serial", "--pool", "1", "--pdf", "%P", "--confirm" }, {}, 1,
            QStringLiteral("„%P” nie jest zwykłym plikiem i nie może zostać zastąpiony\n") },
        { "PNG onto a folder", { "render", "--prescription", "%J", "--out", "%F" }, valid, 1,
            QStringLiteral("„%F” nie jest zwykłym plikiem i nie może zostać zastąpiony\n") },
        { "PDF through a link onto a named pipe", { "render", "--prescription", "%J", "--out", "%L" }, valid, 1,
            QStringLiteral("„%P” nie jest zwykłym plikiem i nie może zostać zastąpiony\n") },
        { "serial kept up to a number it will not print",
            { "print-serial", "--pool", "1", "--to", "3", "--pdf", "%O", "--confirm-upto",
                NumberWithSerial(kStart, 4) },
            {}, 1, QStringLiteral("numer %1 nie należy do numerów tego wydruku\n").arg(NumberWithSerial(kStart, 4)) },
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
        const QString ext = c.args.first() == "render" ? QStringLiteral("png") : QStringLiteral("pdf");
        const QString folder = dir.file(QStringLiteral("wynik%1/teczka.%2").arg(row).arg(ext));
        const QString pipe = dir.file(QStringLiteral("wynik%1/kolejka.%2").arg(row).arg(ext));
        const QString link = dir.file(QStringLiteral("wynik%1/odnosnik.%2").arg(row).arg(ext));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(pipe, link));
        const QString json = dir.file(QStringLiteral("r%1.json").arg(row++));
        QFile f(json);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.json);
        f.close();
        QStringList args = c.args;
        args.replaceInStrings(QStringLiteral("%J"), json).replaceInStrings(QStringLiteral("%O"), out);
        args.replaceInStrings(QStringLiteral("%F"), folder).replaceInStrings(QStringLiteral("%P"), pipe);
        args.replaceInStrings(QStringLiteral("%L"), link);
        const bool ownData = args.first() == QLatin1String("--data");
        const CliRun r = runCli(args, ownData ? QString() : c.store == Store::ReadOnly ? frozen : data);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        QString expected = c.err;
        if (expected == QLatin1String("%SERIAL")) {
            const qint64 max = NumberKindOf(QStringLiteral("07123456789000000152")) == 1 ? 9999999 : 99999999;
            expected = QStringLiteral("numer seryjny musi być liczbą całkowitą od 0 do %1: „100000000”\n").arg(max);
        }
        expected.replace(QStringLiteral("%F"), folder).replace(QStringLiteral("%P"), pipe);
        EXPECT_EQ(r.err, expected);
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
            EXPECT_FALSE(QFile::exists(out));
        }
        // Whatever was refused, the folder, the pipe and the link are still what they were.
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(QFileInfo(pipe).isFile(), false);
        EXPECT_TRUE(QFileInfo(pipe).exists());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), pipe);
    }
    // The read-only store answered from what it holds.
    EXPECT_EQ(runCli({ "pool", "next", "1" }, frozen).out, NumberWithSerial(kStart, 1) + QLatin1Char('\n'));
    EXPECT_EQ(runCli({ "settings", "get", "swd_nazwa1" }, data).out, QStringLiteral("Przychodnia\n"));
    // Nothing refused reached the store.
    EXPECT_EQ(runCli({ "pool", "next", "1" }, data).out, NumberWithSerial(kStart, 1) + QLatin1Char('\n'));
}
// solvira-cli on a disk that fills up: writing past a file-size limit fails as a full disk
// fails (the limit's signal ignored, the write returns an error).
CliRun runCliOnFullDisk(const QStringList& args, const QString& data, qint64 bytes)
{
    QProcess p;
    p.setProcessEnvironment(CliEnvironment(data));
    p.start(QStringLiteral("sh"), QStringList{"-c", "trap '' XFSZ; exec prlimit --fsize=$0 \"$@\"", QString::number(bytes),
                                              qEnvironmentVariable("SOLVIRA_CLI"), "--data", data} + args);
    CliRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Nothing that could not be written is reported as written, an earlier file at the path stays
// whole, and a printout that put nothing on paper gives its numbers back.
TEST(CliHostileInput, AFullDiskIsAFailureAndThePrintoutsNumbersGoBack)
{
    TempDataFolder dir;
    const QString data = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({ "pool", "add", NumberWithSerial(kStart, 1), NumberWithSerial(kStart, 9) }, data).exitCode, 0);
    const QString json = dir.file(QStringLiteral("r.json"));
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(withDrugName("Bisocard"));
    f.close();
    // Rendering writes nothing to the store: 12 KB, which every document and picture here
    // exceeds. Taking a number writes its record in the register at the store's end, so the
    // printouts get a limit above the store's size (about 220 KB) and a logo of noise that makes
    // even one prescription's PDF larger than that.
    const qint64 small = 12288;
    const qint64 large = 512 * 1024;
    QImage logo(800, 800, QImage::Format_RGB32);
    QRandomGenerator noise(20261213);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, noise.generate() | 0xff000000u);
    ASSERT_TRUE(logo.save(QDir(data).filePath(QStringLiteral("logopict.png"))));
    const QString failed = QStringLiteral("Drukowanie nie powiodło się.\n");
    const struct
    {
        const char* what;
        QStringList args; // %O the output file
        const char* file;
        QString err; // %O the output file
        qint64 limit;
    } cases[] = {
        { "render PNG", { "render", "--prescription", json, "--out", "%O", "--dpi", "300" }, "r.png",
            QStringLiteral("nie można zapisać pliku %O\n"), small },
        { "render PDF", { "render", "--prescription", json, "--out", "%O" }, "r.pdf",
            QStringLiteral("nie można zapisać pliku %O\n"), small },
        { "print-single",
            { "print-single", "--pool", "1", "--prescription", json, "--pdf", "%O", "--confirm" }, "s.pdf", failed,
            large },
        { "print-serial", { "print-serial", "--pool", "1", "--pdf", "%O", "--confirm" }, "z.pdf", failed, large },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = dir.file(QString::fromLatin1(c.file));
        // The same command on a disk with room writes more than the limit.
        const QStringList args = QStringList(c.args).replaceInStrings(QStringLiteral("%O"), out);
        QStringList roomy = args;
        roomy.replaceInStrings(QStringLiteral("--confirm"), QStringLiteral("--landscape")); // numbers go back
        ASSERT_EQ(runCli(roomy, data).exitCode, 0);
        ASSERT_GT(QFileInfo(out).size(), c.limit);
        if (c.limit == large) { // the take's writes to the store stay within the limit
            ASSERT_LT(QFileInfo(QDir(data).filePath(QStringLiteral("data_100.add"))).size(), c.limit - 16384);
        }
        QFile earlier(out);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        earlier.write("earlier");
        earlier.close();

        const CliRun r = runCliOnFullDisk(args, data, c.limit);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.err, QString(c.err).replace(QStringLiteral("%O"), out));
        EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
        QFile kept(out);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
        // No temporary file is left beside it.
        const QString name = QFileInfo(out).fileName();
        EXPECT_EQ(QDir(dir.path()).entryList({name + QLatin1Char('*')}, QDir::Files | QDir::Hidden), QStringList{name});
        EXPECT_EQ(runCli({ "pool", "next", "1" }, data).out, NumberWithSerial(kStart, 1) + QLatin1Char('\n'));
    }
}

// Standard output sent where it cannot be written: a device that is always full, or a file
// that fills up after a few bytes (the file-size limit's signal ignored, so writes fail as on a
// full disk). What a script reads must not look whole when it was cut off.
CliRun runCliToStdout(const QStringList& args, const QString& data, const QString& sink, qint64 limit)
{
    QProcess p;
    p.setProcessEnvironment(CliEnvironment(data));
    p.setStandardOutputFile(sink, QIODevice::Truncate);
    const QStringList cli = QStringList{qEnvironmentVariable("SOLVIRA_CLI"), "--data", data} + args;
    if (limit > 0)
        p.start(QStringLiteral("sh"), QStringList{"-c", "trap '' XFSZ; exec prlimit --fsize=$0 \"$@\"",
                                                  QString::number(limit)} + cli);
    else
        p.start(cli.first(), cli.mid(1));
    CliRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(CliHostileInput, OutputThatCannotBeWrittenIsAFailure)
{
    TempDataFolder dir;
    const QString data = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({ "pool", "add", NumberWithSerial(kStart, 1), NumberWithSerial(kStart, 9) }, data).exitCode, 0);
    for (qint64 b = 1; b <= 7; b += 2)
        ASSERT_EQ(runCli({ "pool", "block", "1", QString::number(b), QString::number(b) }, data).exitCode, 0);
    const QString full = QStringLiteral("/dev/full");
    const QString file = dir.file(QStringLiteral("wynik.txt"));
    const struct
    {
        const char* what;
        QStringList args;
        QString sink;
        qint64 limit; // bytes the sink takes before it is full; 0: none
    } cases[] = {
        { "pool list", { "pool", "list" }, full, 0 },
        { "pool blocks", { "pool", "blocks", "1" }, full, 0 },
        { "pool next", { "pool", "next", "1" }, full, 0 },
        { "settings get", { "settings", "get", "swd_nazwa1" }, full, 0 },
        { "check-digit", { "check-digit", "012345" }, full, 0 },
        { "help", { "--help" }, full, 0 },
        { "help cut off after 100 bytes", { "--help" }, file, 100 },
        { "blocks cut off after 20 bytes", { "pool", "blocks", "1" }, file, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = runCliToStdout(c.args, data, c.sink, c.limit);
        EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Nie można zapisać wyniku: "))) << qPrintable(r.err);
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.endsWith(QLatin1Char('\n'))) << qPrintable(r.err);
    }
    // A command that prints nothing has nothing to lose.
    EXPECT_EQ(runCliToStdout({ "pool", "set-active", "1", "1" }, data, full, 0).exitCode, 0);
}

// A link is written through to its target (the link stays a link), for every command that
// writes a PDF or a PNG.
TEST(CliHostileInput, APathThatIsALinkIsWrittenThroughToItsTarget)
{
    TempDataFolder dir;
    const QString data = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({ "pool", "add", NumberWithSerial(kStart, 1), NumberWithSerial(kStart, 9) }, data).exitCode, 0);
    const QString json = dir.file(QStringLiteral("r.json"));
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(withDrugName("Bisocard"));
    f.close();
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("cele"))));
    const struct
    {
        const char* what;
        QStringList args; // %L the link
        const char* ext;
    } cases[] = {
        { "print-single", { "print-single", "--pool", "1", "--prescription", json, "--pdf", "%L" }, "pdf" },
        { "print-serial", { "print-serial", "--pool", "1", "--pages", "1", "--pdf", "%L" }, "pdf" },
        { "render PDF", { "render", "--prescription", json, "--out", "%L" }, "pdf" },
        { "render PNG", { "render", "--prescription", json, "--out", "%L" }, "png" },
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = dir.file(QStringLiteral("cele/cel%1.%2").arg(row).arg(c.ext));
        const QString link = dir.file(QStringLiteral("odnosnik%1.%2").arg(row++).arg(c.ext));
        // A relative link, as ln -s makes them; the target does not exist yet.
        ASSERT_EQ(symlink(QFile::encodeName(QStringLiteral("cele/") + QFileInfo(target).fileName()).constData(),
                          QFile::encodeName(link).constData()), 0);
        const CliRun r = runCli(QStringList(c.args).replaceInStrings(QStringLiteral("%L"), link), data);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.read(8).contains(c.ext == QByteArray("pdf") ? "%PDF" : "PNG"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name),
              (QStringList{"odnosnik0.pdf", "odnosnik1.pdf", "odnosnik2.pdf", "odnosnik3.png", "r.json"}));
}
} // namespace
