#include "gui/widgets/svShellWidgets.h"

#include "gui/widgets/Ask.h"
#include "base/Paths.h"
#include "base/svGlobals.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QUrl>

namespace
{
std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}
// A link label for assistive technology: the link role, a name, and the press action that follows it.
class TLinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit TLinkLabelAccessible(TLinkLabel* label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const TLinkLabel*>(widget());
        if (t != QAccessible::Name || !label->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        // A picture link has no text; its tooltip says where it leads.
        return label->text().isEmpty() ? label->toolTip() : label->text();
    }

    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<TLinkLabel*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* linkLabelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TLinkLabel"))
        if (auto* label = qobject_cast<TLinkLabel*>(object))
            return new TLinkLabelAccessible(label);
    return nullptr;
}
} // namespace

bool OpenShellUrl(const QUrl& url)
{
    if (urlOpener()(url))
        return true;
    // Without a browser or mail program the address is still of use: the box lets it be copied.
    const bool mail = url.scheme() == QLatin1String("mailto");
    const QString address = mail ? url.path() : url.toString();
    const QString text = mail ? QStringLiteral("Nie można otworzyć programu pocztowego. Adres e-mail:")
                              : QStringLiteral("Nie można otworzyć przeglądarki internetowej. Adres strony:");
    Ask::show({kProductWord, AskIcon::Information, text + QLatin1Char('\n') + address, AskButtons::Ok, address});
    return false;
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

QPixmap SolviraArtwork(const QString& name, const QSize& size, qreal ratio)
{
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(Paths::assetPath(QStringLiteral("icons/") + name + QStringLiteral(".svg")));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

TFormSplash::TFormSplash(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ProgramTitle());
    // Takes the keys while it is up, so a key closes it.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(639, 256);
    m_title = new QLabel(ProgramTitle(), this);
    m_title->setObjectName(QStringLiteral("LabelTitle"));
    m_title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = m_title->font();
    font.setPointSize(14);
    font.setBold(true);
    m_title->setFont(font);
    m_title->adjustSize();
    m_title->move(0, 256 - m_title->height() - 16);
}

void TFormSplash::placeOnScreen()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(1024, 768);
    move((s.width() + 129) / 2 - width() / 2, s.height() / 2 - height() / 2);
    // The title's distance from the right edge equals its distance from the bottom edge.
    const int left = (width() - m_title->width()) - (height() - m_title->y() - m_title->height());
    m_title->move(left, m_title->y());
}

void TFormSplash::mousePressEvent(QMouseEvent*)
{
    close();
}

void TFormSplash::keyPressEvent(QKeyEvent*)
{
    // Any key sends the splash away as a click does, Esc first of all.
    close();
}

void TFormSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), SolviraArtwork(QStringLiteral("splash"), size(), devicePixelRatioF()));
}

TLinkLabel::TLinkLabel(QWidget* parent)
    : QLabel(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(linkLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Link));
    setPalette(pal);
}

void TLinkLabel::click()
{
    emit clicked();
}

void TLinkLabel::setHovered(bool inside)
{
    QFont f = font();
    f.setUnderline(inside);
    setFont(f);
    emit hovered(inside);
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    setHovered(true);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    setHovered(false);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    // A link reached with Tab opens with Enter or the space bar, as a button would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        click();
        return;
    }
    QLabel::keyPressEvent(event);
}

THintTracker::THintTracker(QWidget* window, QLabel* panel)
    : QObject(window)
    , m_window(window)
    , m_panel(panel)
{
    qApp->installEventFilter(this);
}

QString THintTracker::hintOf(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
        if (!w->toolTip().isEmpty())
            return w->toolTip();
        if (w->isWindow())
            break;
    }
    return QString();
}

QString THintTracker::hintOf(const QAction* action)
{
    if (!action)
        return QString();
    if (!action->statusTip().isEmpty())
        return action->statusTip();
    // Without a tooltip of its own an action reports its caption, which is no hint.
    return action->toolTip() == action->iconText() ? QString() : action->toolTip();
}

bool THintTracker::inWindow(const QObject* object) const
{
    return object->isWidgetType() && static_cast<const QWidget*>(object)->window() == m_window;
}

void THintTracker::show(const QString& hint)
{
    m_panel->setText(hint);
}

void THintTracker::menuHovered(QAction* action)
{
    show(hintOf(action));
}

void THintTracker::menuHidden()
{
    show(QString());
}

bool THintTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // Sent to each control the mouse enters, the outermost first: the innermost one's hint stays.
        if (inWindow(watched))
            show(hintOf(static_cast<QWidget*>(watched)));
        break;
    case QEvent::Leave:
        // Back onto the enclosing control, or out of the window; a control entered next follows.
        if (inWindow(watched)) {
            const auto* w = static_cast<QWidget*>(watched);
            show(w->isWindow() ? QString() : hintOf(w->parentWidget()));
        }
        break;
    case QEvent::StatusTip:
        // Qt would empty the panel on leaving a control with a status tip, also while over its parent's.
        return inWindow(watched);
    case QEvent::Show:
        // Menus of the window's menu bar, and context menus opened over the window.
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            const QWidget* owner = menu;
            while (qobject_cast<const QMenu*>(owner))
                owner = owner->parentWidget();
            owner = owner ? owner->window() : QApplication::activeWindow();
            if (owner == m_window) {
                connect(menu, &QMenu::hovered, this, &THintTracker::menuHovered, Qt::UniqueConnection);
                connect(menu, &QMenu::aboutToHide, this, &THintTracker::menuHidden, Qt::UniqueConnection);
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void TLinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // A label draws no focus of its own; a link reached with Tab shows the style's focus frame.
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Around the words, not the whole cell the layout gives the label.
    if (!text().isEmpty())
        frame.rect = style()->itemTextRect(fontMetrics(), contentsRect(), alignment(), true, text()).adjusted(-2, 0, 2, 0) & rect();
    frame.backgroundColor = palette().color(backgroundRole());
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void TFocusStyle::drawFocusFrame(const QStyleOption* option, const QRect& rect, QPainter* painter,
                                 const QWidget* widget) const
{
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(*option);
    frame.rect = rect;
    frame.backgroundColor = option->palette.color(QPalette::Window);
    QProxyStyle::drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
}

void TFocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    const bool keyboardFocus = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    if (!keyboardFocus)
        return;
    // The default button already wears the highlighted edge that marks the focus on the others.
    if (element == CE_PushButton) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && (button->features & QStyleOptionButton::DefaultButton))
            drawFocusFrame(option, subElementRect(SE_PushButtonFocusRect, option, widget), painter, widget);
    }
    // A list shows the focus on its current row only, and an empty one not at all: its frame shows it.
    if (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView*>(widget))
        drawFocusFrame(option, option->rect, painter, widget);
}

TPrintProgressPanel::TPrintProgressPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PrintProgress"));
    setFixedWidth(80);
    setAccessibleName(QStringLiteral("postęp drukowania"));
    setAccessibleDescription(description());
}

void TPrintProgressPanel::setProgress(int done, int total)
{
    m_done = done;
    m_total = total;
    // Read out by screen readers, which cannot see the painted figures.
    setAccessibleDescription(description());
    update();
}

QString TPrintProgressPanel::description() const
{
    if (m_total == 0)
        return QStringLiteral("brak wydruku");
    return QStringLiteral("Drukowanie: strona %1 z %2").arg(m_done).arg(m_total);
}

QString TPrintProgressPanel::text() const
{
    return m_total == 0 ? QString() : QStringLiteral("%1/%2").arg(m_done).arg(m_total);
}

void TPrintProgressPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_total == 0)
        return;
    painter.drawPixmap(4, 2, SolviraArtwork(QStringLiteral("printer"), QSize(13, 13), devicePixelRatioF()));
    const QRect textRect(0, 2, width() - 8, height() - 2);
    painter.drawText(textRect, Qt::AlignRight | Qt::AlignTop, text());
}
