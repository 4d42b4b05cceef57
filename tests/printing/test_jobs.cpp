// Number generators and print jobs: blocked numbers skipped, pool ends, failures, and a real PDF
// read back with an independent barcode decoder.
#include "model/svNumbers.h"
#include "printing/svPrintOrder.h"
#include "printing/svPrinting.h"
#include "store/svDBPula.h"
#include "store/svIssueRegister.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
const QString kStart = QStringLiteral("0112304500000000000189"); // kind 5, serial 1
// Every number in these tests is built from kStart by changing only its serial, so pools and
// blocks can be written as num(first) and num(last).
QString num(qint64 serial)
{
    return NumberWithSerial(kStart, serial);
}

// Maps numbers to their serials so that expectations can be plain integer lists.
QList<qint64> serials(const QStringList& numbers)
{
    QList<qint64> s;
    for (const QString& n : numbers)
        s << SerialValue(n);
    return s;
}

// Calls NextNumber until it returns an empty string, which marks an exhausted generator. The limit
// stops a generator that never runs dry from looping forever.
QStringList drain(TSVNumGen& g, int limit = 1000)
{
    QStringList out;
    for (int i = 0; i < limit; ++i) {
        const QString n = g.NextNumber();
        if (n.isEmpty())
            break;
        out << n;
    }
    return out;
}

TEST(Generators, SerialWalkSkipsBlocksAndStopsAtThePoolEnd)
{
    // The arguments are the pool's first and last number, the serial to start from, the blocked
    // inclusive serial ranges, and optionally a last serial.
    TSVNumGenMulti plain(num(1), num(100), 1, {});
    EXPECT_EQ(serials(drain(plain, 12)), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    TSVNumGenMulti blocked(num(1), num(100), 1, {{3, 3}, {50, 99}});
    // Serials 1 to 100 with 3 and 50 to 99 blocked leave 100 − 1 − 50 = 49 numbers, and the last
    // of them is 100.
    const QStringList all = drain(blocked);
    EXPECT_EQ(serials(all.mid(0, 4)), (QList<qint64>{1, 2, 4, 5}));
    EXPECT_EQ(SerialValue(all.last()), 100);
    EXPECT_EQ(all.size(), 100 - 1 - 50);
    EXPECT_TRUE(blocked.NextNumber().isEmpty()); // exhausted stays exhausted

    // Starting at 98 with 100 blocked yields 98 and 99; the blocked pool end then ends the walk.
    TSVNumGenMulti tail(num(1), num(100), 98, {{100, 100}});
    EXPECT_EQ(serials(drain(tail)), (QList<qint64>{98, 99}));

    // A chosen last number bounds the walk.
    TSVNumGenMulti bounded(num(1), num(100), 1, {{3, 3}}, 10);
    EXPECT_EQ(serials(drain(bounded)), (QList<qint64>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
    TSVNumGenFixed fixed({num(7)});
    EXPECT_EQ(drain(fixed), QStringList{num(7)});

    // A million blocked numbers are passed in one step.
    TSVNumGenMulti big(num(1), num(3000000), 1, {{1, 1000000}, {1000001, 2000000}});
    // The two blocks touch each other, so the first free serial is the one right after the second
    // block.
    EXPECT_EQ(SerialValue(big.NextNumber()), 2000001);
}

TEST(Generators, SingleTakesTheFirstFreeNumberAfterTheLastPrinted)
{
    // The third argument is the last printed number; when it is empty the search starts at the
    // pool's first number. Here 1 and 2 are blocked, so 3 is handed out, and LastPrinted moves to
    // it.
    TSVNumGenSingle fresh(num(1), num(10), QString(), {{1, 2}});
    EXPECT_EQ(SerialValue(fresh.NextNumber()), 3);
    EXPECT_EQ(SerialValue(fresh.LastPrinted()), 3);

    TSVNumGenSingle next(num(1), num(10), num(5), {});
    EXPECT_EQ(next.NextNumber(), num(6));

    // When the last printed number is the pool's end, nothing is left and an empty string comes
    // back.
    TSVNumGenSingle usedUp(num(1), num(10), num(10), {});
    EXPECT_TRUE(usedUp.NextNumber().isEmpty());
    TSVNumGenSingle restBlocked(num(1), num(10), num(7), {{8, 10}});
    EXPECT_TRUE(restBlocked.NextNumber().isEmpty());
    // Nothing is handed out, yet LastPrinted still moves past the blocked tail to the pool's end.
    EXPECT_EQ(restBlocked.LastPrinted(), num(10));

    // The sample generator: 22 random digits, the same every time.
    TSVNumGen sample;
    EXPECT_EQ(sample.NextNumber().size(), 22);
    EXPECT_EQ(sample.NextNumber(), sample.NextNumber());
}

// The arguments are the count text, forms per page, and whether the job is numbered. "10" with 4
// per page gives ceil(10/4) = 3 pages; text that does not parse or 0 per page gives 0; an
// unnumbered job always proposes 1 page.
TEST(PageCountDialog, ProposedPages)
{
    EXPECT_EQ(ProposedPageCount(QStringLiteral("10"), 4, true), 3);
    EXPECT_EQ(ProposedPageCount(QStringLiteral("10-1"), 4, true), 3); // ceil(9 / 4)
    EXPECT_EQ(ProposedPageCount(QStringLiteral("8"), 4, true), 2);
    EXPECT_EQ(ProposedPageCount(QStringLiteral("????"), 4, true), 0);
    EXPECT_EQ(ProposedPageCount(QStringLiteral("120"), 0, true), 0);
    EXPECT_EQ(ProposedPageCount(QStringLiteral("120"), 4, false), 1);
    // A pool of 10^12 numbers once proposed a negative count; the dialog's limit bounds it.
    EXPECT_EQ(ProposedPageCount(QStringLiteral("1000000000000"), 1, true), kMaxPrintPages);
    EXPECT_EQ(ProposedPageCount(QStringLiteral("1000000000000-5"), 3, true), kMaxPrintPages);
}

// A printer that records the document calls and can refuse to start.
class FakePrinter : public TSVPrinter
{
public:
    // When set, BeginDoc fails, so no document starts and pages stays 0.
    bool refuseStart = false;
    bool failEnd = false; // the document cannot be finished (a full disk, a queue gone)
    bool file = false;    // prints to a file, which a failed document does not leave
    // Counts the first page, which BeginDoc opens, plus one for each NewPage.
    int pages = 0;
    bool ended = false;
    // BeginDoc replaces this image at PhysicalSize, 595×842 units at 72 dpi in portrait, so the
    // page's ink can be inspected after a job.
    QImage image{210, 297, QImage::Format_RGB32}; // 1 pixel per mm... scaled below
    std::unique_ptr<QPainter> painter;

    QString Name() const override { return QStringLiteral("fake"); }
    QStringList PaperNames() const override { return {QStringLiteral("A4")}; }
    QString CurrentPaper() const override { return QStringLiteral("A4"); }
    bool SetPaper(const QString&) override { return true; }
    void SetOrientation(int o) override { orientation = o; }
    int Orientation() const override { return orientation; }
    void SetTitle(const QString& t) override { title = t; }
    // Each document starts on a fresh white canvas, so ink checks see only the latest job, even
    // when one printer is reused.
    bool BeginDoc() override
    {
        if (refuseStart)
            return false;
        image = QImage(PhysicalSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        pages = 1;
        return true;
    }
    bool NewPage() override { return ++pages > 0; }
    // The painter is released before the result is returned, so the image is complete. failEnd
    // fails the job only after everything was drawn, which lets tests tell a file from a queue by
    // IsFile.
    bool EndDoc() override
    {
        ended = true;
        painter.reset();
        return !failEnd;
    }
    bool IsFile() const override { return file; }
    QPainter* Canvas() override { return painter.get(); }
    // At 72 dpi one device unit is one point, which PrintedForm relies on when it passes 72 to
    // ConfigureSheet.
    int DpiX() const override { return 72; }
    int DpiY() const override { return 72; }
    // Orientation 1 swaps width and height to landscape.
    QSize PhysicalSize() const override { return orientation ? QSize(842, 595) : QSize(595, 842); }
    QPoint PhysicalOffset() const override { return {}; }
    QSize PrintableSize() const override { return PhysicalSize(); }
    int orientation = 0;
    QString title;
};

// Builds a serial job over the pool num(1) to num(100) in landscape. Mode 0 is the numbered serial
// job; the tests below use 1 for blank forms and 2 for a single prescription.
TPrintingData serialJob(TSVPrinter* printer, qint64 first, int pages, int perPage)
{
    TPrintingData d;
    d.Printer = printer;
    d.Mode = 0;
    d.PoolFound = true;
    d.PoolStart = num(1);
    d.PoolEnd = num(100);
    d.FirstSerial = first;
    d.Pages = pages;
    d.PerPage = perPage;
    d.Orientation = 1;
    return d;
}

TEST(PrintJobs, SerialJobPrintsPagesTimesFormsAndStopsAtThePoolEnd)
{
    FakePrinter printer;
    QList<QPair<int, int>> progress;
    // The progress callback receives the page being printed and the total; one call per page is
    // expected.
    TSVPrinting job(serialJob(&printer, 1, 3, 4), [&](int i, int n) { progress.append({i, n}); });
    job.Print();
    EXPECT_FALSE(job.Failed());
    EXPECT_EQ(printer.title, QStringLiteral("Solvira"));
    EXPECT_EQ(printer.pages, 3);
    // A4 landscape holds 3 forms, so 4 wanted gives 3 a page.
    EXPECT_EQ(serials(job.Printed()), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    // Three pages of three forms starting at 96 would need 104, but the pool ends at 100, so only
    // 5 numbers print.
    TSVPrinting tail(serialJob(&printer, 96, 3, 3));
    tail.Print();
    EXPECT_EQ(serials(tail.Printed()), (QList<qint64>{96, 97, 98, 99, 100}));
}

TEST(PrintJobs, FailuresAreFlaggedNotShown)
{
    // AskRecorder collects any message box a job tries to show. Failures must only set Failed(),
    // and the check below expects the recorder to be empty.
    AskRecorder boxes;
    FakePrinter refusing;
    refusing.refuseStart = true;
    TSVPrinting job(serialJob(&refusing, 1, 1, 1));
    job.Print();
    EXPECT_TRUE(job.Failed());

    FakePrinter printer;
    TPrintingData gone = serialJob(&printer, 1, 1, 1);
    // A numbered serial job whose pool was not found fails instead of printing without numbers.
    gone.PoolFound = false;
    TSVPrinting noPool(gone);
    noPool.Print();
    EXPECT_TRUE(noPool.Failed());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A single prescription without a pool prints normally without a number.
    TPrintingData single;
    single.Printer = &printer;
    single.Mode = 2;
    TSVPrinting unnumbered(single);
    unnumbered.Print();
    EXPECT_FALSE(unnumbered.Failed());
    EXPECT_TRUE(unnumbered.Printed().isEmpty());
}

TEST(PrintJobs, PdfSerialJobAndSinglePrescriptionReadBack)
{
    TempDataFolder dir;
    const QString pdf = dir.file(QStringLiteral("seria.pdf"));
    // The "Plik PDF" printer writes to the given path. zbarReadPdfSorted decodes every barcode in
    // that file with a separate decoder and returns them sorted, each prefixed with its symbology.
    auto printer = Printers::Open(QStringLiteral("Plik PDF"), pdf);
    ASSERT_TRUE(printer);
    TPrintingData d = serialJob(printer.get(), 5, 2, 3);
    d.Blocks = {{6, 6}};
    d.DrSwiadcz = false;
    TSVPrinting job(d);
    job.Print();
    ASSERT_FALSE(job.Failed());
    QStringList expected;
    // Start at 5 with 6 blocked, 2 pages of 3 forms: the six numbers are 5, 7, 8, 9, 10 and 11.
    for (qint64 s : {5, 7, 8, 9, 10, 11})
        expected << QStringLiteral("CODE-128:") + num(s);
    EXPECT_EQ(zbarReadPdfSorted(pdf), expected);

    TempDataFolder dir2;
    const QString pdf2 = dir2.file(QStringLiteral("recepta.pdf"));
    auto printer2 = Printers::Open(QStringLiteral("Plik PDF"), pdf2);
    TPrintingData single;
    single.Printer = printer2.get();
    single.Mode = 2;
    single.PoolFound = true;
    single.PoolStart = num(1);
    single.PoolEnd = num(100);
    // Last printed 41 with 42 blocked, so the single prescription takes 43.
    single.LastPrinted = num(41);
    single.Blocks = {{42, 42}};
    TSVPrinting one(single);
    one.Print();
    ASSERT_FALSE(one.Failed());
    EXPECT_EQ(one.Printed(), QStringList{num(43)});
    EXPECT_EQ(zbarReadPdfSorted(pdf2), QStringList{QStringLiteral("CODE-128:") + num(43)});
}
TEST(PrintJobs, AutomaticArrangementTurnsThePrinterWithTheSheet)
{
    FakePrinter printer;
    // PerPage −1 together with Auto lets the arrangement choose. Here it turns the portrait
    // request to landscape with 3 forms, so one page prints serials 1 to 3.
    TPrintingData d = serialJob(&printer, 1, 1, -1);
    d.Orientation = 0;
    d.Auto = true;
    EXPECT_EQ(JobOrientation(d), 1);
    EXPECT_EQ(FormsPerPage(d), 3);
    TSVPrinting job(d);
    job.Print();
    ASSERT_FALSE(job.Failed());
    EXPECT_EQ(printer.orientation, 1); // the forms keep their size on the turned sheet
    EXPECT_EQ(serials(job.Printed()), (QList<qint64>{1, 2, 3}));
}

TEST(PrintJobs, ANumberedPrescriptionWithoutANumberIsNotPrinted)
{
    FakePrinter printer;
    TPrintingData single;
    single.Printer = &printer;
    single.Mode = 2;
    single.PoolFound = true;
    single.PoolStart = num(1);
    single.PoolEnd = num(10);
    // The pool is used up, so the job fails before BeginDoc; pages staying 0 proves no document
    // was started.
    single.LastPrinted = num(10);
    TSVPrinting job(single);
    job.Print();
    EXPECT_TRUE(job.Failed());
    EXPECT_EQ(printer.pages, 0); // no document was started
}

// The one form of a job on its printed page, placed as the sheet places it, and the squares
// where the entitlement box and the realisation date take a cross. Whether a square is crossed
// shows in its middle, where the two diagonals meet.
struct PrintedForm
{
    // form is the form's rectangle in page pixels; the other two are small probe squares at the
    // middles of the two boxes.
    QRect form;
    QRect entitlement, realisation;

    // Rebuilds the layout at 72 dpi: ConfigureSheet sets page and form sizes, k converts
    // millimetres to pixels, and PageGrid places the single form. The box positions follow from
    // fixed fractions of the form height, so the probes only hit the boxes while these fractions
    // match the printed form.
    PrintedForm(const TPrintingData& job, const QSize& page)
    {
        TSVDrawSheet sheet(nullptr, 0, nullptr);
        EXPECT_TRUE(ConfigureSheet(sheet, job, page, 72, 72));
        const int pageWidth = sheet.PageRect.Right - sheet.PageRect.Left;
        const long double k = (long double)pageWidth / sheet.PageWidthMM();
        const int w = int(sheet.FormSize.WidthMM * k);
        const int h = int(sheet.FormSize.HeightMM * k);
        const int pageHeight = sheet.PageRect.Bottom - sheet.PageRect.Top;
        const QList<QPoint> corners =
            PageGrid(sheet.HAlign, sheet.VAlign, pageWidth, pageHeight, w, h, 1, sheet.EqSpaceH, sheet.EqSpaceV);
        EXPECT_EQ(corners.size(), 1);
        if (corners.isEmpty())
            return;
        const int left = sheet.PageRect.Left + corners[0].x() + sheet.OriginX;
        form = QRect(left, sheet.PageRect.Top + corners[0].y() + sheet.OriginY, w, h);
        const double H = h;
        // Rounds to the nearest whole pixel, so the positions agree with a drawing that rounds the
        // same way.
        auto R = [](double x) { return int(std::lround(x)); };
        const int s = R((0.33 - 0.275) * 0.45 * H);
        const int xB = form.left() + CentreIn(s, R(H * 0.326), R(H * (0.469 - 0.06)));
        // The probe is a quarter of the box side but never smaller than 2×2, so rounding cannot
        // shrink it to nothing.
        const int m = std::max(2, s / 4);
        entitlement = QRect(xB + s / 2 - m / 2, form.top() + R(H * (0.275 + 0.05 + 2 * 0.008)) + s / 2 - m / 2, m, m);
        realisation = QRect(form.left() + R(H * 0.06) + s / 2 - m / 2,
                            form.top() + R(H * (0.885 + 0.018 + 3 * 0.008)) + s / 2 - m / 2, m, m);
    }
    // Counts pixels darker than mid-grey, with both edges included. The rectangle must lie inside
    // the image.
    static int ink(const QImage& page, const QRect& r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(page.pixel(x, y)) < 128;
        return n;
    }
};

TEST(PrintJobs, BlankSerialFormsLeaveEntitlementAndRealisationDateForHandwriting)
{
    // One form on the page, no patient, no entitlement and no realisation date in both jobs.
    FakePrinter serialPrinter;
    TPrintingData serial = serialJob(&serialPrinter, 1, 1, 1);
    serial.Orientation = 0;
    // The same printer serves both modes; BeginDoc clears the image, so each pass checks only its
    // own page.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        serial.Mode = mode;
        TSVPrinting job(serial);
        job.Print();
        ASSERT_FALSE(job.Failed());
        const PrintedForm form(serial, serialPrinter.image.size());
        EXPECT_EQ(PrintedForm::ink(serialPrinter.image, form.entitlement), 0) << "the entitlement box is left empty";
        EXPECT_EQ(PrintedForm::ink(serialPrinter.image, form.realisation), 0) << "the realisation date is left empty";
    }

    FakePrinter singlePrinter;
    TPrintingData single;
    single.Printer = &singlePrinter;
    single.Mode = 2;
    // A single prescription with an entitlement set, no patient and no realisation date; unlike
    // serial forms, it is expected to cross both boxes.
    single.Uprawnienia = QStringLiteral("X");
    TSVPrinting one(single);
    one.Print();
    ASSERT_FALSE(one.Failed());
    const PrintedForm form(single, singlePrinter.image.size());
    EXPECT_GT(PrintedForm::ink(singlePrinter.image, form.entitlement), 0)
        << "a prescription crosses an empty entitlement";
    EXPECT_GT(PrintedForm::ink(singlePrinter.image, form.realisation), 0) << "and an empty realisation date";
}

// The fixture provides a store. layout() asks for 3 forms a page in landscape on the fake printer.
class PrintOrders : public StoreFixture
{
protected:
    FakePrinter printer;
    TPrintingData layout()
    {
        TPrintingData d;
        d.Printer = &printer;
        d.PerPage = 3;
        d.Orientation = 1;
        return d;
    }
};

TEST_F(PrintOrders, SerialOrderPlansTakesPrintsAndRecords)
{
    TPulaData pool = *AddPool(num(1), num(100));
    ASSERT_TRUE(AddBlock(pool, 3, 3));
    // The request holds the job, the pool id, and the first and last serial.
    TSerialRequest request{layout(), pool.Id, 1, 10};
    TSerialPrintOrder order;
    TAnswer why;
    ASSERT_TRUE(order.Plan(request, &why)) << qPrintable(why.Message);
    // The count text is numbers minus blocked: 10 minus 1, giving 9 forms and 3 proposed pages at
    // 3 a page.
    EXPECT_EQ(order.CountText(), QStringLiteral("10-1"));
    EXPECT_EQ(order.FormsPerPage(), 3);
    EXPECT_EQ(order.ProposedPages(), 3);
    ASSERT_TRUE(order.Take(&why)) << qPrintable(why.Message);
    EXPECT_EQ(FindPoolById(pool.Id)->LastPrinted, num(10)); // taken before printing
    ASSERT_TRUE(order.Print());
    EXPECT_EQ(serials(order.Printed()), (QList<qint64>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
    // A numbered serial printout asks afterwards whether it came out right. Answering no gives the
    // numbers back, so LastPrinted returns to empty because nothing had been printed before.
    EXPECT_TRUE(order.NeedsQuestion());
    ASSERT_TRUE(order.Finish(false)); // "Nie"
    EXPECT_EQ(FindPoolById(pool.Id)->LastPrinted, QString());

    // The whole remaining pool, "Tak": Printed goes up by one.
    TSerialPrintOrder all;
    // Empty first and last mean the whole remaining pool. Answering yes raises Printed by one and
    // leaves LastPrinted at the pool's end, after which the pool cannot be planned again.
    ASSERT_TRUE(all.Plan({layout(), pool.Id, {}, {}}, &why));
    EXPECT_EQ(all.CountText(), QStringLiteral("100-1"));
    ASSERT_TRUE(all.Take(&why));
    ASSERT_TRUE(all.Print());
    EXPECT_EQ(all.Printed().size(), 99);
    ASSERT_TRUE(all.Finish(true));
    EXPECT_EQ(FindPoolById(pool.Id)->Printed, 1);
    EXPECT_EQ(FindPoolById(pool.Id)->LastPrinted, num(100));
    EXPECT_FALSE(all.Plan({layout(), pool.Id, {}, {}}, &why));
    EXPECT_EQ(why.Message, kPoolUsedUpMessage);

    // Without numbers: no pool, one page proposed, nothing to ask.
    TSerialRequest blank{layout(), 0, {}, {}};
    // Mode 1 with pool 0 prints blank forms, so there is nothing to take back and no question.
    blank.Job.Mode = 1;
    TSerialPrintOrder forms;
    ASSERT_TRUE(forms.Plan(blank, &why));
    EXPECT_EQ(forms.ProposedPages(), 1);
    ASSERT_TRUE(forms.Take(&why));
    ASSERT_TRUE(forms.Print());
    EXPECT_FALSE(forms.NeedsQuestion());
}

// "Nie" with the last number printed right: the numbers up to it stay used, the rest go back
// only while nobody took a number after them.
TEST_F(PrintOrders, NieKeepsTheNumbersUpToTheLastOnePrintedRight)
{
    const struct
    {
        const char* what;
        // 0 stands for "żaden"; −1 stands for num(9), a number outside this printout.
        qint64 lastGood; // 0: "żaden"; -1: a number this printout did not print
        bool takenAfter; // another printout took the next number meanwhile
        QString lastPrinted;
        int printed;
        TIssueFate fate; // the register's record
        qint64 kept;     // 0: none
    } cases[] = {
        {"a jam after the fourth", 4, false, num(4), 0, TIssueFate::PrintedUpTo, 4},
        {"none came out right", 0, false, QString(), 0, TIssueFate::GivenBack, 0},
        {"all came out right", 6, false, num(6), 1, TIssueFate::Printed, 0},
        {"a number of another printout", -1, false, num(6), 0, TIssueFate::Spoiled, 0},
        {"a later number taken meanwhile", 4, true, num(7), 0, TIssueFate::Spoiled, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh pool of six numbers; 2 pages of 3 print all of them.
        const TPulaData pool = *AddPool(num(1), num(6));
        TSerialPrintOrder order;
        TAnswer why;
        ASSERT_TRUE(order.Plan({layout(), pool.Id, {}, {}}, &why)) << qPrintable(why.Message);
        order.SetPages(2);
        ASSERT_TRUE(order.Take(&why));
        // The take opens a register record that stays Unconfirmed until the answer.
        const qint64 record = order.Taken()->RecordId;
        EXPECT_EQ(ReadIssue(record)->Fate, TIssueFate::Unconfirmed);
        ASSERT_TRUE(order.Print());
        ASSERT_EQ(serials(order.Printed()), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        if (c.takenAfter) {
            // Simulates another printout taking number 7 by writing the pool table directly; this
            // is why the case ends Spoiled and keeps only up to 4.
            ASSERT_TRUE(
                Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = ? WHERE id = ?"), {num(7), pool.Id}));
        }
        const QString lastGood = c.lastGood > 0 ? num(c.lastGood) : c.lastGood < 0 ? num(9) : QString();
        EXPECT_TRUE(order.FinishUpTo(lastGood, &why)) << qPrintable(why.Message);
        EXPECT_EQ(FindPoolById(pool.Id)->LastPrinted, c.lastPrinted);
        EXPECT_EQ(FindPoolById(pool.Id)->Printed, c.printed);
        EXPECT_EQ(ReadIssue(record)->Fate, c.fate);
        EXPECT_EQ(ReadIssue(record)->Kept, c.kept ? num(c.kept) : QString());
        // Recorded once: a second answer changes nothing.
        EXPECT_TRUE(order.FinishUpTo(QString(), &why));
        EXPECT_EQ(FindPoolById(pool.Id)->LastPrinted, c.lastPrinted);
        EXPECT_EQ(ReadIssue(record)->Fate, c.fate);
        // 0 means the pool was deleted, so the next case starts clean.
        ASSERT_EQ(DeletePool(pool), 0);
    }

    // The number to keep up to is checked before anything is taken.
    const TPulaData pool = *AddPool(num(11), num(20));
    TSerialPrintOrder order;
    TAnswer why;
    // Plan with serials 11 to 15. CheckPlanned accepts only a number inside that span; 16 and a
    // word that is no number are refused, before anything is taken.
    ASSERT_TRUE(order.Plan({layout(), pool.Id, 11, 15}, &why));
    EXPECT_TRUE(order.CheckPlanned(num(15), &why));
    EXPECT_FALSE(order.CheckPlanned(num(16), &why));
    EXPECT_EQ(why.Outcome, TAnswer::Refused);
    EXPECT_EQ(why.Message, QStringLiteral("numer %1 nie należy do numerów tego wydruku").arg(num(16)));
    EXPECT_FALSE(order.CheckPlanned(QStringLiteral("żaden"), &why));
}

// A document that failed: a file that was not written carries no number, so they all go back;
// a queue that failed part-way may have put them on paper, so they stay used.
TEST_F(PrintOrders, AFailedFileGivesItsNumbersBackAFailedQueueKeepsThem)
{
    // The same failure at EndDoc is tried with a file printer and with a queue; IsFile decides
    // what happens to the taken numbers.
    for (const bool file : {true, false}) {
        SCOPED_TRACE(file ? "file" : "queue");
        const TPulaData pool = *AddPool(num(1), num(6));
        printer.file = file;
        printer.failEnd = true;
        TSerialPrintOrder serial;
        TAnswer why;
        ASSERT_TRUE(serial.Plan({layout(), pool.Id, {}, {}}, &why));
        ASSERT_TRUE(serial.Take(&why));
        const qint64 serialRecord = serial.Taken()->RecordId;
        EXPECT_FALSE(serial.Print());
        // Only a queue reports its numbers as printed, since they may already be on paper.
        EXPECT_EQ(serial.Printed().isEmpty(), file);
        // A failed document asks nothing; Finish(false) settles it.
        EXPECT_FALSE(serial.NeedsQuestion());
        ASSERT_TRUE(serial.Finish(false, &why));
        // A file gives everything back, so LastPrinted is empty; a queue keeps all six used.
        EXPECT_EQ(FindPoolById(pool.Id)->LastPrinted, file ? QString() : num(6));
        // Nothing on paper and given back; or possibly on paper: wasted.
        const TIssueFate fate = file ? TIssueFate::GivenBack : TIssueFate::Spoiled;
        EXPECT_EQ(ReadIssue(serialRecord)->Fate, fate);

        const TPulaData other = *AddPool(num(11), num(16));
        TSinglePrintOrder single;
        ASSERT_TRUE(single.Plan({layout(), other.Id}, &why));
        ASSERT_TRUE(single.Take(&why));
        const qint64 singleRecord = single.Taken()->RecordId;
        EXPECT_FALSE(single.Print());
        ASSERT_TRUE(single.Finish(false, &why));
        EXPECT_EQ(FindPoolById(other.Id)->LastPrinted, file ? QString() : num(11)) << "single";
        EXPECT_EQ(ReadIssue(singleRecord)->Fate, fate) << "single";
        ASSERT_EQ(DeletePool(pool), 0);
        ASSERT_EQ(DeletePool(other), 0);
    }
}

TEST_F(PrintOrders, SingleOrderPrintsTheNumberItTook)
{
    const TPulaData pool = *AddPool(num(1), num(2));
    TSingleRequest request{layout(), pool.Id};
    TSinglePrintOrder first, second;
    TAnswer why;
    ASSERT_TRUE(first.Plan(request, &why));
    ASSERT_TRUE(second.Plan(request, &why));
    // Planning takes nothing, so both orders expect number 1. The takes run one after the other,
    // and the second one gets 2.
    EXPECT_EQ(first.ExpectedNumber(), num(1));
    // Both planned number 1; the takes decide, one after the other.
    ASSERT_TRUE(first.Take(&why));
    ASSERT_TRUE(second.Take(&why));
    ASSERT_TRUE(first.Print());
    ASSERT_TRUE(second.Print());
    EXPECT_EQ(first.Printed(), QStringList{num(1)});
    EXPECT_EQ(second.Printed(), QStringList{num(2)});
    const qint64 firstRecord = first.Taken()->RecordId;
    const qint64 secondRecord = second.Taken()->RecordId;
    ASSERT_TRUE(first.Finish(false)); // a later number was taken: 1 stays used
    ASSERT_TRUE(second.Finish(true));
    EXPECT_EQ(FindPoolById(pool.Id)->LastPrinted, num(2));
    EXPECT_EQ(ReadIssue(firstRecord)->Fate, TIssueFate::Spoiled);
    EXPECT_EQ(ReadIssue(secondRecord)->Fate, TIssueFate::Printed);
    TSinglePrintOrder third;
    EXPECT_FALSE(third.Plan(request, &why));
    EXPECT_EQ(why.Outcome, TAnswer::Refused);
    EXPECT_EQ(why.Message, kPoolUsedUpMessage);

    // A store that cannot write refuses at the take, before anything is printed.
    const TPulaData other = *AddPool(num(11), num(20));
    TSinglePrintOrder readOnly;
    ASSERT_TRUE(readOnly.Plan({layout(), other.Id}, &why));
    // Switches the store's connection to read-only in the form its engine needs, so the take's
    // write fails.
    ASSERT_TRUE(Db::Exec(Db::Engine() == Db::TEngine::Postgres ? QStringLiteral("SET default_transaction_read_only = on")
                                                               : QStringLiteral("PRAGMA query_only = 1")));
    // The take must fail without adding a register record. Its outcome is Failed, not Refused, and
    // nothing is reported as taken.
    const qint64 records = ListIssues({})->size();
    EXPECT_FALSE(readOnly.Take(&why));
    EXPECT_EQ(why.Outcome, TAnswer::Failed);
    EXPECT_EQ(ListIssues({})->size(), records);
    EXPECT_TRUE(why.Message.contains(QStringLiteral("tylko do odczytu"))) << qPrintable(why.Message);
    EXPECT_FALSE(readOnly.Taken());
}
} // namespace

