/*
 * A widget that draws a print sheet scaled to its own size and describes it to screen readers.
 * Setters change the sheet and then request a repaint or place the paper anew; a page problem the
 * sheet reports after a paper change is shown as a warning. paintEvent lends the sheet a painter
 * only for the length of Draw and draws nothing while painting is held back, but it still
 * refreshes the accessible description. The description is built from the sheet on every request
 * and announced only when its text differs from the last one sent.
 */
#include "gui/widgets/TSVPreview.h"

#include "gui/widgets/Ask.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace
{
// The callers change the sheet's fields directly, so the description is read from the sheet
// whenever it is asked for instead of being kept in the widget.
class TPreviewAccessible : public QAccessibleWidget
{
public:
    explicit TPreviewAccessible(TSVPreview* preview)
        : QAccessibleWidget(preview, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the description comes from the sheet; every other text is the standard widget's.
        if (t == QAccessible::Description)
            return static_cast<const TSVPreview*>(widget())->Description();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks this factory about every object; returning null for anything but a TSVPreview leaves the
// default interfaces in place.
QAccessibleInterface* previewAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TSVPreview"))
        if (auto* preview = qobject_cast<TSVPreview*>(object))
            return new TPreviewAccessible(preview);
    return nullptr;
}

// Width and height in millimetres must match a known size exactly, width first; e.g. 210 × 297
// reads "A4", while 297 × 210 reads "297 × 210 mm".
QString paperName(int width, int height)
{
    struct TPaper
    {
        int width;
        int height;
        const char* name;
    };
    static const TPaper papers[] = {{210, 297, "A4"}, {148, 210, "A5"}, {297, 420, "A3"}, {216, 279, "Letter"},
                                    {216, 356, "Legal"}};
    for (const TPaper& p : papers)
        if (p.width == width && p.height == height)
            return QString::fromLatin1(p.name);
    return QStringLiteral("%1 × %2 mm").arg(width).arg(height);
}

// Polish count form: 1 gives "druk"; numbers ending in 2 to 4, except those ending in 12 to 14,
// give "druki" (3, 22, 104); all others give "druków" (0, 5, 12, 113).
QString formsWord(int count)
{
    if (count == 1)
        return QStringLiteral("druk");
    const int tens = count % 100;
    if (count % 10 >= 2 && count % 10 <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("druki");
    return QStringLiteral("druków");
}
} // namespace

TSVPreview::TSVPreview(QWidget* parent)
    : QWidget(parent)
    , m_sheet(nullptr, 10, std::make_unique<TSVNumGen>())
{
    // A function-local static is initialised once, so the factory is installed with the first
    // preview only.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(previewAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(QStringLiteral("podgląd wydruku"));
}

void TSVPreview::EndUpdate()
{
    // The one update() repaints everything the batch changed.
    m_painting = true;
    update();
}

QString TSVPreview::Description() const
{
    const TRectL& paper = m_sheet.PaperMM;
    // A zero or negative width or height means no paper has been set.
    if (paper.Right - paper.Left <= 0 || paper.Bottom - paper.Top <= 0)
        return QStringLiteral("Brak arkusza papieru");
    const QString sheet = QStringLiteral("Arkusz %1 %2")
                              .arg(paperName(paper.Right - paper.Left, paper.Bottom - paper.Top),
                                   m_sheet.Orientation == 0 ? QStringLiteral("pionowo") : QStringLiteral("poziomo"));
    const int pageW = m_sheet.PageWidthMM();
    const int pageH = m_sheet.PageHeightMM();
    const int formW = m_sheet.Settings.formWidthMM;
    const int formH = m_sheet.Settings.formHeightMM;
    const int capacity = PageCapacity(pageW, pageH, formW, formH);
    // A negative LiczbaRecept means no limit, so the page holds as many forms as fit; otherwise
    // the smaller of the two counts.
    const int count = m_sheet.LiczbaRecept < 0 ? capacity : std::min(capacity, m_sheet.LiczbaRecept);
    if (count <= 0)
        return sheet + QStringLiteral(", druk recepty nie mieści się na stronie");
    // Rows fill from the left, as the page grid places them.
    const int perRow = pageW / formW;
    // E.g. perRow 2 and count 3 give 2 columns and (3 - 1) / 2 + 1 = 2 rows.
    const int columns = std::min(perRow, count);
    const int rows = (count - 1) / perRow + 1;
    return sheet + QStringLiteral(", %1 × %2 %3, %4 na stronie").arg(columns).arg(rows).arg(formsWord(count)).arg(count);
}

void TSVPreview::announceDescription()
{
    // This runs on every paint, so comparing with m_announced keeps screen readers from hearing
    // the same description again.
    const QString now = Description();
    if (now == m_announced)
        return;
    m_announced = now;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TSVPreview::warnPageProblem()
{
    const QString problem = m_sheet.TakePageProblem();
    if (!problem.isEmpty())
        Ask::warning(problem);
}

void TSVPreview::SetPaperRect(const TRectL& mm)
{
    m_sheet.SetPaperRect(mm);
    warnPageProblem();
}

void TSVPreview::SetPrintableRect(const TRectL& mm)
{
    m_sheet.SetPrintableRect(mm);
    warnPageProblem();
}

void TSVPreview::SetPlacement(int left, int top, int height, int width)
{
    // The parameters come as left, top, height, width, while setGeometry takes width before
    // height.
    setGeometry(left, top, width, height);
    m_sheet.CanvasWidth = width;
    m_sheet.CanvasHeight = height;
    // The clip works in the control's own coordinates, so no shift is needed here.
    m_sheet.OriginX = 0;
    m_sheet.OriginY = 0;
    // The page and its printable area are scaled to the canvas, so a new size places them anew.
    SetPaperRect(m_sheet.PaperMM);
}

void TSVPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Placing the page again is skipped when the canvas already has the widget's size.
    if (m_sheet.CanvasWidth != width() || m_sheet.CanvasHeight != height()) {
        m_sheet.CanvasWidth = width();
        m_sheet.CanvasHeight = height();
        SetPaperRect(m_sheet.PaperMM);
    }
}

void TSVPreview::SetDrRamki(bool on)
{
    m_sheet.DrRamki = on;
    update();
}

void TSVPreview::SetDrNumer(bool on)
{
    m_sheet.DrNumer = on;
    update();
}

void TSVPreview::SetDrSwiadcz(bool on)
{
    m_sheet.DrSwiadcz = on;
    update();
}

void TSVPreview::SetDrSymbKCh(bool on)
{
    m_sheet.DrSymbKCh = on;
    update();
}

void TSVPreview::paintEvent(QPaintEvent*)
{
    // Every change of the sheet is followed by a repaint.
    announceDescription();
    if (!m_painting)
        return;
    // The painter lives only for this event, so the sheet's Canvas is cleared after Draw rather
    // than left pointing at it.
    QPainter painter(this);
    m_sheet.Canvas = &painter;
    m_sheet.Draw();
    m_sheet.Canvas = nullptr;
}
