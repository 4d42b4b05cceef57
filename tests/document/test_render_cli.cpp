// solvira-cli render: one complete form from a JSON prescription, as PNG and as PDF.
#include "document/svRecipe.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>

namespace
{
// A full prescription: a patient with PESEL and address, rights, the chronic flag, an issue date,
// the "pro familia" kind, a 22-digit number and two drug lines, the first one marked Cito and
// no-substitute.
const char* kPrescription = R"({
  "patient": {"imie": "Jan", "nazwisko": "Nowak", "pesel": "44051401359", "ulica": "Polna", "nrDomu": "1",
              "kodPocztowy": "00-001", "miasto": "Warszawa", "dataUr": "1956-02-15"},
  "uprawnienia": "IB", "przewlekle": true, "dataReal": "2026-12-20", "specjalny": "pro familia",
  "numer": "0112345678901234567890",
  "leki": [
    {"Nazwa": "Amoxicillinum", "Postac": "tabl. powl.", "Dawka": "500 mg", "Dawkowanie": "1 tabl. co 8 godz.",
     "Ilosc": 2, "Jm": "op.", "Cito": true, "NieZamieniac": true, "Odplatnosc": 2},
    {"Nazwa": "Metforminum", "Postac": "tabl.", "Dawka": "850 mg", "Dawkowanie": "2 x 1", "Ilosc": 1,
     "Jm": "op.", "Odplatnosc": 4}
  ]
})";

// Writes the bytes to a file in the temporary folder and returns its full path for the command
// line; a file of the same name is overwritten.
QString writeFile(const TempDataFolder& dir, const QString& name, const QByteArray& text)
{
    QFile f(dir.file(name));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return f.fileName();
}

TEST(RenderCli, PngIsAnA4PageWithTheFormCentred)
{
    TempDataFolder data;
    const QString json = writeFile(data, QStringLiteral("r.json"), kPrescription);
    const QString out = data.file(QStringLiteral("r.png"));
    const CliRun r = runCli({QStringLiteral("render"), QStringLiteral("--prescription"), json, QStringLiteral("--out"),
                             out, QStringLiteral("--dpi"), QStringLiteral("300")},
                            data.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage img(out);
    ASSERT_FALSE(img.isNull());
    // A4 at 300 dpi: 210 mm and 297 mm give 2480 and 3508 pixels.
    EXPECT_EQ(img.width(), 2480);
    EXPECT_EQ(img.height(), 3508);
    // The form (99 x 210 mm) in the middle of the page: nothing drawn in the page's margins.
    int darkLeft = 0;
    // Checks every fourth row of the leftmost 600 columns for dark pixels, meaning gray below 128.
    // The 1169-pixel form centred on 2480 pixels starts at (2480 - 1169) / 2 = 655, so a dark
    // pixel here means the form is not centred.
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < 600; ++x)
            darkLeft += qGray(img.pixel(x, y)) < 128;
    EXPECT_EQ(darkLeft, 0);
    // zbarRead reports each decoded barcode as "type:text"; the prescription number must come out
    // as a Code 128 barcode.
    const QStringList read = zbarRead(img);
    EXPECT_TRUE(read.contains(QStringLiteral("CODE-128:0112345678901234567890"))) << read.join(' ').toStdString();
    // The patient's barcode must hold the same text, check digit included, that PeselBarcodeText
    // makes for this PESEL.
    EXPECT_TRUE(read.contains(QStringLiteral("CODE-128:") + PeselBarcodeText(QStringLiteral("44051401359"))));
}

TEST(RenderCli, PdfCarriesTheTexts)
{
    TempDataFolder data;
    const QString json = writeFile(data, QStringLiteral("r.json"), kPrescription);
    const QString out = data.file(QStringLiteral("r.pdf"));
    // No --dpi is given here, and the PDF must still be written.
    const CliRun r = runCli({QStringLiteral("render"), QStringLiteral("--prescription"), json, QStringLiteral("--out"),
                             out},
                            data.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file must start with the PDF signature.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    QProcess text;
    // With "-" as its output, pdftotext writes the extracted text to standard output; the wait is
    // capped at 30 seconds.
    text.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    // The issue date given as 2026-12-20 must appear as 20-12-2026, and texts of the form itself,
    // such as "Wydruk własny", must appear next to those of the prescription.
    for (const char* expected : {"Recepta", "Jan Nowak", "Amoxicillinum", "pro familia", "20-12-2026", "Wydruk własny"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;
}

// A bad prescription, paired with a part of the error message it must cause.
struct Refusal
{
    const char* json;
    const char* message; // a part of the one-line message
};

TEST(RenderCli, RefusesBadPrescriptions)
{
    TempDataFolder data;
    // Each case has one bad point: malformed or non-object JSON, an unknown kind, an impossible
    // date, a zero or fractional quantity, a blank name, an unknown payment level, a non-boolean
    // flag, six drug lines, a number with other signs than digits, or a birth date written
    // day.month.year.
    const Refusal cases[] = {
        {"{", "niepoprawny JSON"},
        {"[]", "oczekiwano obiektu JSON"},
        {R"({"specjalny": "pro patria"})", "nieznana wartość \"specjalny\""},
        {R"({"dataReal": "2026-02-30"})", "nieprawidłowa data"},
        {R"({"leki": [{"Nazwa": "A", "Ilosc": 0}]})", "ilość musi być większa od zera"},
        {R"({"leki": [{"Nazwa": "A", "Ilosc": 1.5}]})", "nie została wprowadzona poprawnie ilość"},
        {R"({"leki": [{"Nazwa": " "}]})", "nie została wprowadzona nazwa leku"},
        {R"({"leki": [{"Nazwa": "A", "Odplatnosc": 5}]})", "nieprawidłowa odpłatność"},
        {R"({"leki": [{"Nazwa": "A", "Cito": "tak"}]})", "true lub false"},
        {R"({"leki": [{"Nazwa":"A"},{"Nazwa":"B"},{"Nazwa":"C"},{"Nazwa":"D"},{"Nazwa":"E"},{"Nazwa":"F"}]})",
         "przekroczono maksymalną liczbę leków na recepcie"},
        {R"({"numer": "01-23"})", "tylko cyfry"},
        {R"({"patient": {"dataUr": "15.02.1956"}})", "nieprawidłowa data"},
    };
    // Every case writes to this same output path, so the check that it does not exist shows that
    // no refused case left a file behind.
    const QString out = data.file(QStringLiteral("x.png"));
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.json);
        // The same bad.json file is rewritten for each case.
        const QString json = writeFile(data, QStringLiteral("bad.json"), c.json);
        const CliRun r = runCli({QStringLiteral("render"), QStringLiteral("--prescription"), json,
                                 QStringLiteral("--out"), out},
                                data.path());
        // Content errors end with exit code 1, while usage errors end with 2.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(RenderCli, UsageErrors)
{
    TempDataFolder data;
    const QString json = writeFile(data, QStringLiteral("r.json"), "{}");
    const QStringList base = {QStringLiteral("render"), QStringLiteral("--prescription"), json};
    // Exit 2 marks a usage error: no --out, a .gif output, a non-numeric dpi, or a dpi of 5000.
    EXPECT_EQ(runCli(base, data.path()).exitCode, 2) << "no --out";
    EXPECT_EQ(runCli(base + QStringList{QStringLiteral("--out"), data.file(QStringLiteral("a.gif"))}, data.path()).exitCode, 2);
    EXPECT_EQ(runCli(base + QStringList{QStringLiteral("--out"), data.file(QStringLiteral("a.png")),
                                        QStringLiteral("--dpi"), QStringLiteral("abc")},
                     data.path())
                  .exitCode,
              2);
    EXPECT_EQ(runCli(base + QStringList{QStringLiteral("--out"), data.file(QStringLiteral("a.png")),
                                        QStringLiteral("--dpi"), QStringLiteral("5000")},
                     data.path())
                  .exitCode,
              2);
    const CliRun missing = runCli({QStringLiteral("render"), QStringLiteral("--prescription"),
                                   data.file(QStringLiteral("none.json")), QStringLiteral("--out"),
                                   data.file(QStringLiteral("a.png"))},
                                  data.path());
    // A prescription file that does not exist is a content failure with code 1, not a usage error.
    EXPECT_EQ(missing.exitCode, 1);
    // An empty prescription is a valid blank form.
    const CliRun blank = runCli(base + QStringList{QStringLiteral("--out"), data.file(QStringLiteral("b.png")),
                                                   QStringLiteral("--dpi"), QStringLiteral("72")},
                                data.path());
    // Rendering "{}" at 72 dpi must succeed.
    EXPECT_EQ(blank.exitCode, 0) << blank.err.toStdString();
}
} // namespace
