// The filled form measured where it is printed: the ink of every text against the frame lines,
// the dashed drug bands and the barcodes, on rendered pages at two form sizes.
#include "FormFixture.h"

#include "base/svGlobals.h"
#include "support/SamplePrescription.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace
{
// The ink of one text as the canvas writes it: the bounds of its dark pixels on the page.
TRectL inkOf(const DrawnOp& t, int dpi)
{
    // The text is drawn this far in from the image's left edge and this far down from its top, so
    // glyphs that overhang their cell (italic slants, descenders, accents) still land inside the
    // scratch image; the width adds the pad on both sides and the height leaves a font height plus
    // 4 above the text cell and more below it.
    const int pad = t.fontHeight + 4;
    QImage img(measureText(t.text, t.fontHeight, t.bold, t.italic) + 2 * pad, 3 * t.fontHeight + 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Converts dots per inch to dots per metre (1 inch is 0.0254 m), so 150 dpi gives
    // round(5905.5) = 5906; the scratch image then carries the page's resolution, and a canvas
    // that sizes fonts by device resolution writes the same glyphs here as on the page.
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    TCanvas c(p);
    c.SetFontName(t.face);
    c.SetFontHeight(t.fontHeight);
    c.SetBold(t.bold);
    c.SetItalic(t.italic);
    // The same offset is subtracted again below, which maps the ink back from scratch-image pixels
    // to page coordinates.
    c.TextOut(pad, t.fontHeight + 4, t.text);
    p.end();
    // Starts inverted so the first dark pixel sets all four bounds; Right and Bottom are kept one
    // past the last dark pixel, so the bounds are half-open.
    TRectL ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160) {
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                ink.Right = std::max(ink.Right, x + 1);
                ink.Bottom = std::max(ink.Bottom, y + 1);
            }
    // No dark pixel at all, for example a text of spaces, yields an empty rectangle; callers skip
    // it with IsEmptyRect.
    if (ink.Left == INT_MAX)
        return {};
    // Shift from scratch image to page: a text recorded at x1 = 300 with pad 29 gives dx = 271, so
    // ink found at scratch x 30 lies at page x 301.
    const int dx = t.x1 - pad;
    const int dy = t.y1 - (t.fontHeight + 4);
    return {ink.Left + dx, ink.Top + dy, ink.Right + dx, ink.Bottom + dy};
}

// Strict overlap of two half-open rectangles, so sharing an edge does not count: {0,0,5,5} and
// {5,0,9,5} fail on 5 < 5 and do not meet.
bool meets(const TRectL& a, const TRectL& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Formats a rectangle as "(Left,Top)-(Right,Bottom)" for failure messages.
std::string describe(const TRectL& r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + ","
        + std::to_string(r.Bottom) + ")";
}

// Five drugs with long texts, marks on some, every text unique so it names its drug.
std::vector<TMedicine> longDrugs()
{
    struct D
    {
        const char *name, *form, *dose, *dosage;
        double qty;
        bool cito, keep;
        int pay;
    } d[] = {
        {"Amoxicillinum Polfarmex forte", "tabl. powl.", "1000 mg", "1 tabl. co 8 godzin przez 10 dni", 2, true, true, 2},
        {"Bisocard", "tabl. powl.", "5 mg", "1 tabl. rano", 1, false, false, 4},
        {"Metformax SR prolonged", "tabl. o przedł. uwalnianiu", "750 mg", "1 tabl. wieczorem do posiłku", 3, true, false, 1},
        {"Atorvastatinum Genoptim", "tabl. powl.", "20 mg", "1 tabl. wieczorem", 4, false, true, 3},
        {"Paracetamolum Accord", "tabl.", "500 mg", "doraźnie do 4 razy dziennie", 1.5, false, false, 0},
    };
    std::vector<TMedicine> out;
    // TMedicine takes its arguments in this order: name, payment index, "16", keep, cito, unit,
    // quantity, dosage, dose, form; lineDrug below uses the same order.
    for (const D& x : d)
        out.emplace_back(QString::fromUtf8(x.name), x.pay, QStringLiteral("16"), x.keep, x.cito, QStringLiteral("op."),
                         x.qty, QString::fromUtf8(x.dosage), QString::fromUtf8(x.dose), QString::fromUtf8(x.form));
    return out;
}

// Each geometry renders the filled form once in SetUp, and the tests share the recorded ops and
// the measured ink.
class FormMeasure : public FormTest, public ::testing::WithParamInterface<FormGeometry>
{
protected:
    void SetUp() override
    {
        g = GetParam();
        form = makeForm(g);
        FillSamplePrescription(*form, nullptr);
        // The five long drugs replace whatever drugs the sample prescription brought, so bands 0
        // to 4 hold exactly these five.
        form->AssignMedicines(longDrugs());
        form->DrugFrameWidth = 2;
        // Recording happens only after every field is set; a test that changes the form afterwards
        // must record again, because ops and texts hold the state drawn here.
        ops = record(*form, g.dpi);
        // Texts that are empty or only whitespace are left out, so every entry in texts has
        // something to ink.
        for (const DrawnOp& op : ops)
            if (op.kind == DrawnOp::Text && !op.text.trimmed().isEmpty())
                texts.push_back({op, inkOf(op, g.dpi)});
    }
    struct Ink
    {
        DrawnOp op;
        TRectL ink;
    };
    // Horizontal and vertical lines (solid or dashed) merged by their position: y or x -> span
    // and the widest pen drawn there.
    struct Span
    {
        // Starts inverted so the first line at a position sets the span; the dashes of one dashed
        // line, all sharing a y, merge into one span running from the first dash to the last.
        int low = INT_MAX, high = INT_MIN, pen = 0;
    };
    // Lines with equal y ends go into rows keyed by y, lines with equal x ends go into columns
    // keyed by x, and diagonal lines are ignored.
    void collectLines(std::map<int, Span>& rows, std::map<int, Span>& columns) const
    {
        for (const DrawnOp& op : ops) {
            if (op.kind != DrawnOp::Line)
                continue;
            if (op.y1 == op.y2) {
                Span& s = rows[op.y1];
                s.low = std::min({s.low, op.x1, op.x2});
                s.high = std::max({s.high, op.x1, op.x2});
                s.pen = std::max(s.pen, op.penWidth);
            } else if (op.x1 == op.x2) {
                Span& s = columns[op.x1];
                s.low = std::min({s.low, op.y1, op.y2});
                s.high = std::max({s.high, op.y1, op.y2});
                s.pen = std::max(s.pen, op.penWidth);
            }
        }
    }
    // Returns the nth text equal to the given one in drawing order; the post-increment counts only
    // matching texts. On a miss it records a non-fatal failure and returns a static empty Ink, so
    // the caller keeps running and its checks on that ink fail.
    const Ink& find(const QString& text, size_t nth = 0) const
    {
        size_t n = 0;
        for (const Ink& t : texts)
            if (t.op.text == text && n++ == nth)
                return t;
        ADD_FAILURE() << "not drawn: " << text.toStdString();
        static const Ink none{};
        return none;
    }
    // Position of the k-th dashed drug line, k from 0 to 5, with band k lying between lines k and
    // k+1: for a 210 mm form, k = 0 gives Top + round(Height * 0.41); a 203 mm form scales the
    // fraction to 0.41 * 203 / 210.
    int bandLine(int k) const
    {
        return form->Top + int(std::lround(form->Height * (0.41 + k * 0.075) * g.heightMM / 210.0));
    }

    FormGeometry g;
    std::unique_ptr<TRecipe> form;
    std::vector<DrawnOp> ops;
    std::vector<Ink> texts;
};

TEST_P(FormMeasure, EveryDrugTextStaysInsideItsOwnBandAndTheSeparatorInItsLowerPart)
{
    const std::vector<TMedicine> drugs = longDrugs();
    // Pen of the band lines, two thousandths of the form height and at least 1: a height of 1240
    // gives round(2.48) = 2.
    const int pen = std::max(1, int(std::lround(form->Height * 2 / 1000.0)));
    for (int i = 0; i < 5; ++i) {
        const TMedicine& m = drugs[size_t(i)];
        // Texts each drug should produce: name, form and dose joined by two spaces, dosage,
        // quantity with " op.", the payment label picked by its index, and one marks text when
        // cito or keep is set.
        QStringList own{m.Nazwa, m.Postac + QStringLiteral("  ") + m.Dawka, m.Dawkowanie,
                        QuantityText(m.Ilosc) + QStringLiteral(" op."), PaymentLevelList().at(m.Odplatnosc)};
        if (m.Cito || m.NieZamieniac)
            own << (m.Cito && m.NieZamieniac ? QStringLiteral("cito | nie zamieniać")
                                             : m.Cito ? QStringLiteral("cito") : QStringLiteral("nie zamieniać"));
        // The band's inside leaves out half the pen of each bounding line, so ink touching a
        // line's stroke fails the strict checks below.
        const int top = bandLine(i) + pen / 2;
        const int bottom = bandLine(i + 1) - pen / 2;
        int lowestInk = 0;
        for (const QString& text : own) {
            // A payment level may stand in several bands: take the one whose line is nearest.
            const Ink* t = nullptr;
            for (const Ink& c : texts)
                if (c.op.text == text && (!t || std::abs(c.op.y1 - top) < std::abs(t->op.y1 - top)))
                    t = &c;
            ASSERT_TRUE(t) << text.toStdString();
            EXPECT_GT(t->ink.Top, top) << "drug " << i << " " << text.toStdString() << " " << describe(t->ink);
            EXPECT_LT(t->ink.Bottom, bottom) << "drug " << i << " " << text.toStdString() << " " << describe(t->ink);
            // Remembers how low this drug's ink reaches, so the separator can be required to sit
            // below all of it.
            lowestInk = std::max(lowestInk, t->ink.Bottom);
        }
        // Only the first four drugs are followed by a "#" separator; the i-th "#" in drawing order
        // is taken to be drug i's.
        if (i < 4) {
            const Ink& hash = find(QStringLiteral("#"), size_t(i));
            EXPECT_GT(hash.ink.Top, lowestInk) << "separator " << i << " under its drug";
            EXPECT_LT(hash.ink.Bottom, bottom) << "separator " << i << " inside the band";
            // The separator's top must also lie below the band's midpoint, for example below 600
            // in a band from 560 to 640.
            EXPECT_GT(hash.ink.Top, (top + bottom) / 2) << "separator " << i << " in the band's lower part";
        }
    }
}

TEST_P(FormMeasure, NoTextCrossesAFrameLineAndCodeTextsStayClearOfTheirBars)
{
    std::map<int, Span> rows, columns;
    collectLines(rows, columns);
    // The filled form should show at least ten distinct horizontal line positions; fewer means the
    // frame was not drawn.
    ASSERT_GE(rows.size(), 10u);
    for (const Ink& t : texts) {
        if (IsEmptyRect(t.ink))
            continue;
        for (const auto& [y, s] : rows) {
            // The stroke is centred on y: pen 3 at y 500 gives rows 499 to 502, pen 0 gives rows
            // 500 and 501; the extra bottom row and the +1 on high leave a one-pixel margin and
            // take in the end pixel.
            const TRectL line{s.low, y - s.pen / 2, s.high + 1, y + (s.pen + 1) / 2 + 1};
            EXPECT_FALSE(meets(t.ink, line)) << t.op.text.toStdString() << " " << describe(t.ink) << " crosses the line at y "
                                             << y;
        }
        for (const auto& [x, s] : columns) {
            const TRectL line{x - s.pen / 2, s.low, x + (s.pen + 1) / 2 + 1, s.high + 1};
            EXPECT_FALSE(meets(t.ink, line)) << t.op.text.toStdString() << " " << describe(t.ink) << " crosses the line at x "
                                             << x;
        }
    }
    // Each barcode's text (REGON, PESEL, licence, number) is written clear of the bars.
    int codes = 0;
    // Each code op's text must ink outside that code's own rectangle; exactly four codes are
    // expected on the filled form.
    for (const DrawnOp& code : ops) {
        if (code.kind != DrawnOp::Code)
            continue;
        ++codes;
        for (const Ink& t : texts) {
            if (t.op.text == code.text) {
                EXPECT_FALSE(meets(t.ink, code.rect)) << code.text.toStdString() << " " << describe(t.ink) << " on "
                                                      << describe(code.rect);
            }
        }
    }
    EXPECT_EQ(codes, 4);
}

TEST_P(FormMeasure, AnnotationWithoutPeselStaysAboveTheFrameLine)
{
    // Only ops are recorded again here; texts still holds the ink measured in SetUp and is not
    // used by this test.
    form->Pesel.clear();
    ops = record(*form, g.dpi);
    // The patient/drugs line, at 0.374 of the height scaled by heightMM/210, with a pen of
    // FrameSize thousandths of the height; the annotation's ink must end above the top edge of
    // that stroke.
    const int frame = form->Top + int(std::lround(form->Height * 0.374 * g.heightMM / 210.0));
    const int pen = int(std::lround(form->Height * form->FrameSize / 1000.0));
    for (const DrawnOp& op : ops) {
        // The first "pro familia" text decides the test; reaching the end of the loop without one
        // is a failure.
        if (op.kind == DrawnOp::Text && op.text == QStringLiteral("pro familia")) {
            EXPECT_LT(inkOf(op, g.dpi).Bottom, frame - pen / 2) << describe(inkOf(op, g.dpi));
            return;
        }
    }
    ADD_FAILURE() << "no annotation";
}

// Checks every pair of measured texts once, n(n-1)/2 pairs, using the same strict overlap, so
// texts that only touch pass.
TEST_P(FormMeasure, NoTwoTextsOverlap)
{
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_FALSE(meets(texts[a].ink, texts[b].ink))
                << texts[a].op.text.toStdString() << " " << describe(texts[a].ink) << " and "
                << texts[b].op.text.toStdString() << " " << describe(texts[b].ink);
}

// Drug lines as doctors write them: long dosages beside the quantity, long units beside the
// marks, long names and forms. Each is drawn alone in the first band, then all in their bands.
struct TLineCase
{
    const char *name, *form, *dose, *dosage;
    double qty;
    const char* unit;
    bool cito, keep;
    int pay;
};
// Six cases; each is drawn alone, and then the first five are drawn together, one per band.
const TLineCase kLineCases[] = {
    {"Metformax", "tabl.", "850 mg", "1 tabletka 3 razy dziennie po posiłku przez 7 dni", 2, "op.", false, false, 1},
    {"Metformax", "tabl.", "850 mg", "1 tabletka 3 razy dziennie po posiłku przez 7 dni", 2,
     "opakowania po 30 tabletek", true, true, 2},
    {"Amoksiklav Quicktab", "tabl. do sporządzania zawiesiny doustnej", "875+125 mg",
     "1 tabletka co 12 godzin rozpuszczona w połowie szklanki wody, przez 10 dni, do końca opakowania", 1, "op.", true,
     false, 2},
    {"Augmentin ES", "proszek do sporządzania zawiesiny doustnej", "600+42,9 mg/5 ml",
     "5 ml zawiesiny 2 razy dziennie co 12 godzin, wstrząsnąć przed użyciem", 12.5, "opakowań po 100 ml", false,
     true, 0},
    {"Dicortineff", "krople do oczu i uszu, zawiesina", "1 mg+2500 j.m.+25 j.m./ml", "", 3, "opakowania po 5 ml", true,
     true, 4},
    {"Acard", "tabl. dojel.", "75 mg", "1 tabl. dziennie", 120, "tabletek dojelitowych powlekanych", false, false, 3},
};

TMedicine lineDrug(const TLineCase& x)
{
    return TMedicine(QString::fromUtf8(x.name), x.pay, QStringLiteral("16"), x.keep, x.cito, QString::fromUtf8(x.unit),
                     x.qty, QString::fromUtf8(x.dosage), QString::fromUtf8(x.dose), QString::fromUtf8(x.form));
}

TEST_P(FormMeasure, TextsOfADrugLineShareItsBandWithoutOverlapping)
{
    // Drug column bounds, one pixel of slack on each side: left at 0.06 of H, right at 0.469 -
    // 0.15 = 0.319 of H, both scaled by widthMM/99.
    const int pen = std::max(1, int(std::lround(form->Height * 2 / 1000.0)));
    const int H = form->Height;
    const int left = form->Left + int(std::lround(H * 0.06 * g.widthMM / 99.0)) - 1;
    const int right = form->Left + int(std::lround(H * (0.469 - 2.5 * 0.06) * g.widthMM / 99.0)) + 1;
    // The texts of drug m as drawn in band i, with their ink; the payment level stands right of
    // the line, the others within it.
    auto check = [&](const TMedicine& m, int i, const std::vector<Ink>& drawn) {
        // The quantity here carries the case's own unit, and the payment label is not checked
        // because it stands outside this column.
        QStringList own{m.Nazwa, m.Postac + QStringLiteral("  ") + m.Dawka,
                        QuantityText(m.Ilosc) + QLatin1Char(' ') + m.Jm};
        // An empty dosage, as in the Dicortineff case, writes no dosage text and so expects none.
        if (!m.Dawkowanie.isEmpty())
            own << m.Dawkowanie;
        if (m.Cito || m.NieZamieniac)
            own << (m.Cito && m.NieZamieniac ? QStringLiteral("cito | nie zamieniać")
                                             : m.Cito ? QStringLiteral("cito") : QStringLiteral("nie zamieniać"));
        const int top = bandLine(i) + pen / 2;
        const int bottom = bandLine(i + 1) - pen / 2;
        std::vector<const Ink*> mine;
        for (const QString& text : own) {
            const Ink* t = nullptr;
            for (const Ink& c : drawn)
                if (c.op.text == text && (!t || std::abs(c.op.y1 - top) < std::abs(t->op.y1 - top)))
                    t = &c;
            // A fatal assertion inside the lambda leaves only the lambda, so the loop over the
            // other cases and bands goes on.
            ASSERT_TRUE(t) << "drug " << i << " not drawn: " << text.toStdString();
            ASSERT_FALSE(IsEmptyRect(t->ink)) << text.toStdString();
            EXPECT_GT(t->ink.Top, top) << "drug " << i << " " << text.toStdString() << " " << describe(t->ink);
            EXPECT_LT(t->ink.Bottom, bottom) << "drug " << i << " " << text.toStdString() << " " << describe(t->ink);
            EXPECT_GE(t->ink.Left, left) << "drug " << i << " " << text.toStdString() << " " << describe(t->ink);
            EXPECT_LE(t->ink.Right, right) << "drug " << i << " " << text.toStdString() << " " << describe(t->ink);
            mine.push_back(t);
        }
        for (size_t a = 0; a < mine.size(); ++a)
            for (size_t b = a + 1; b < mine.size(); ++b) {
                // A pixel of white between them at least: touching letters read as one text.
                const TRectL& r = mine[a]->ink;
                // Grows the first ink by one pixel on every side, so two texts with no white pixel
                // between them count as overlapping.
                EXPECT_FALSE(meets(TRectL{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, mine[b]->ink))
                    << "drug " << i << ": " << mine[a]->op.text.toStdString() << " " << describe(mine[a]->ink)
                    << " and "
                    << mine[b]->op.text.toStdString() << " " << describe(mine[b]->ink);
            }
    };
    // Records the form again with its current drugs and measures every non-blank text.
    auto drawnTexts = [&] {
        std::vector<Ink> out;
        for (const DrawnOp& op : record(*form, g.dpi))
            if (op.kind == DrawnOp::Text && !op.text.trimmed().isEmpty())
                out.push_back({op, inkOf(op, g.dpi)});
        return out;
    };
    std::vector<TMedicine> all;
    for (const TLineCase& c : kLineCases) {
        SCOPED_TRACE(c.dosage);
        const TMedicine m = lineDrug(c);
        // Each case alone must fit band 0; only then are the first five checked in bands 0 to 4.
        form->AssignMedicines({m});
        check(m, 0, drawnTexts());
        if (all.size() < 5)
            all.push_back(m);
    }
    form->AssignMedicines(all);
    const std::vector<Ink> drawn = drawnTexts();
    for (int i = 0; i < 5; ++i)
        check(all[size_t(i)], i, drawn);
}

// Test names come from the geometry, for example "150dpi_99x210".
INSTANTIATE_TEST_SUITE_P(Sizes, FormMeasure,
                         ::testing::Values(FormGeometry{150, 99, 210}, FormGeometry{150, 103, 203}, FormGeometry{300, 98, 211}),
                         [](const auto& info) {
                             return std::to_string(info.param.dpi) + "dpi_" + std::to_string(info.param.widthMM) + "x"
                                 + std::to_string(info.param.heightMM);
                         });
} // namespace
