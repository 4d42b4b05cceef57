// The printers: the PDF printer writes the document with the paper's own size at 600 dpi.
#include "printing/svPrinter.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

namespace
{
// Runs the pdfinfo tool on the file and returns what it printed to standard output, waiting up to
// 30 seconds; if the tool cannot start or prints nothing, the text is empty, so every contains
// check on it fails and the streamed text shows why.
QString pdfInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Printers, PdfPrinterIsAlwaysListedLast)
{
    // Names() must hold at least the PDF printer, and that printer comes last whatever system
    // queues come before it; opening an unknown name gives an empty handle.
    const QStringList names = Printers::Names();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.last(), QStringLiteral("Plik PDF"));
    EXPECT_FALSE(Printers::Open(QStringLiteral("no such printer")));
}

TEST(Printers, PdfPrinterWritesPagesOfThePaperChosen)
{
    TempDataFolder dir;
    const QString path = dir.file(QStringLiteral("out.pdf"));
    auto printer = Printers::Open(QStringLiteral("Plik PDF"), path);
    ASSERT_TRUE(printer);
    // SetPaper refuses a name that is not in PaperNames and returns false; the current paper is
    // then set to A5 and read back.
    EXPECT_TRUE(printer->PaperNames().contains(QStringLiteral("A5")));
    EXPECT_FALSE(printer->SetPaper(QStringLiteral("Papirus")));
    ASSERT_TRUE(printer->SetPaper(QStringLiteral("A5")));
    EXPECT_EQ(printer->CurrentPaper(), QStringLiteral("A5"));
    printer->SetOrientation(1);
    EXPECT_EQ(printer->DpiX(), 600);
    // Worked numbers: landscape A5 is 595 x 420 pt, and at 600 dpi 595 / 72 * 600 = 4958.3 and 420
    // / 72 * 600 = 3500, so after SetOrientation(1) the width comes first.
    EXPECT_EQ(printer->PhysicalSize(), QSize(4958, 3500)); // A5 landscape (595 x 420 pt) at 600 dpi
    printer->SetTitle(QStringLiteral("Solvira"));
    ASSERT_TRUE(printer->BeginDoc());
    printer->Canvas()->drawText(100, 100, QStringLiteral("strona 1"));
    ASSERT_TRUE(printer->NewPage());
    printer->Canvas()->drawText(100, 100, QStringLiteral("strona 2"));
    ASSERT_TRUE(printer->EndDoc());
    const QString info = pdfInfo(path);
    // pdfinfo's output is matched with patterns that allow any whitespace, and the title set
    // before BeginDoc must reach the file's metadata.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Solvira")))) << qPrintable(info);
    // pdfinfo prints the page size in points with different rounding, so any of the three
    // renderings of landscape A5 passes.
    EXPECT_TRUE(info.contains(QStringLiteral("595.2 x 419.52")) || info.contains(QStringLiteral("595.28 x 419.53"))
                || info.contains(QStringLiteral("595 x 420")))
        << qPrintable(info);
}
// The PDF reaches its path only complete: while the document is drawn, and after it was abandoned
// or its printer dropped part-way (as a killed job leaves it), the path holds nothing new.
TEST(Printers, PdfAppearsAtItsPathOnlyWhenTheDocumentIsComplete)
{
    // Lists only regular files, sorted by name, so a temporary file left beside out.pdf would show
    // up as an extra entry.
    auto filesIn = [](const TempDataFolder& dir) { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); };
    enum class End { Complete, Aborted, Dropped };
    const struct Case
    {
        const char* name;
        End end;
        bool earlierFile;
    } cases[] = {
        {"complete", End::Complete, false}, {"complete over an earlier file", End::Complete, true},
        {"aborted", End::Aborted, false},   {"aborted over an earlier file", End::Aborted, true},
        {"printer dropped mid-document", End::Dropped, false},
    };
    for (const Case& c : cases) {
        TempDataFolder dir;
        const QString path = dir.file(QStringLiteral("out.pdf"));
        // The earlier file holds the seven bytes of "earlier", and the size check below uses them
        // to see that drawing has not touched it.
        if (c.earlierFile) {
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        // The folder's listing before printing is what an abandoned or dropped document must leave
        // behind, including the earlier file.
        const QStringList before = filesIn(dir);
        auto printer = Printers::Open(QStringLiteral("Plik PDF"), path);
        ASSERT_TRUE(printer);
        ASSERT_TRUE(printer->BeginDoc());
        printer->Canvas()->drawText(100, 100, QStringLiteral("strona 1"));
        ASSERT_TRUE(printer->NewPage());
        printer->Canvas()->drawText(100, 100, QStringLiteral("strona 2"));
        // Mid-document the path exists only when the earlier file was there, and it still holds
        // its seven bytes.
        EXPECT_EQ(QFileInfo(path).exists(), c.earlierFile) << c.name;
        if (c.earlierFile) {
            EXPECT_EQ(QFileInfo(path).size(), 7) << c.name;
        }
        switch (c.end) {
        case End::Complete:
            ASSERT_TRUE(printer->EndDoc()) << c.name;
            // After EndDoc the folder holds out.pdf and nothing else, and the file is the two-page
            // document rather than the earlier one.
            EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("out.pdf")}) << c.name;
            EXPECT_TRUE(pdfInfo(path).contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << c.name;
            break;
        case End::Aborted:
            printer->AbortDoc();
            EXPECT_EQ(filesIn(dir), before) << c.name;
            break;
        case End::Dropped:
            // Destroying the printer without EndDoc or AbortDoc is the case of a killed job.
            printer.reset();
            EXPECT_EQ(filesIn(dir), before) << c.name;
            break;
        }
    }
}
} // namespace

#include "support/Cups.h"

namespace
{
TEST(Printers, RealCupsQueuePrintsThroughQPrinter)
{
    CupsPdfQueue cups;
    const QString queue = cups.Name();
    // The CupsPdfQueue helper gives an empty name when no usable queue exists, and Why() then
    // gives the reason for the skip.
    if (queue.isEmpty())
        GTEST_SKIP() << "CUPS is not usable here: " << qPrintable(cups.Why());
    ASSERT_TRUE(Printers::Names().contains(queue));
    auto printer = Printers::Open(queue);
    ASSERT_TRUE(printer);
    ASSERT_TRUE(printer->SetPaper(QStringLiteral("A4"))) << qPrintable(printer->PaperNames().join(", "));
    // A marker made from the current milliseconds is set as the job title and passed to
    // WaitForPdf, which picks out this job's output from the queue.
    const QString marker = QStringLiteral("solvira%1").arg(QDateTime::currentMSecsSinceEpoch());
    printer->SetTitle(marker);
    ASSERT_TRUE(printer->BeginDoc());
    // Polish letters outside ASCII go through QPrinter to the queue.
    printer->Canvas()->drawText(300, 300, QStringLiteral("Zażółć gęślą jaźń"));
    ASSERT_TRUE(printer->EndDoc());
    const QString pdf = cups.WaitForPdf(marker);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived from the queue";
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1"))));
}
} // namespace
