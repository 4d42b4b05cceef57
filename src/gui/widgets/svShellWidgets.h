// The splash window, link labels, the owner-drawn print-progress panel of the status bar and the
// way out to the system shell for web and e-mail addresses.
#pragma once

#include <QLabel>
#include <QProxyStyle>
#include <QWidget>

#include <functional>

class QAction;
class QUrl;

class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* owner);
    void placeOnScreen();
    QLabel* titleLabel() const { return m_title; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
};

// A label that behaves as a link: hand cursor, underlined while the mouse is over it, clicked on release.
// Screen readers see it as a link named by its text (or, for a picture, its tooltip) that can be pressed.
class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent = nullptr);
    // Follows the link as a click does (keys, the accessible press action).
    void click();

signals:
    void hovered(bool inside);
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool inside);
};

// Shows in one label the hint of what is under the mouse in one window: a control's status tip, else its
// tooltip, else the nearest enclosing control's; for the window's menu entries the hovered entry's.
// Qt's own status tips reach the window only from controls that have one and are swallowed here.
class THintTracker : public QObject
{
    Q_OBJECT
public:
    THintTracker(QWidget* window, QLabel* panel);
    // The hint shown for the control: its own or the nearest enclosing one's within its window.
    static QString hintOf(const QWidget* control);
    static QString hintOf(const QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const QString& hint);
    void menuHovered(QAction* action);
    void menuHidden();
    bool inWindow(const QObject* object) const;

    QWidget* m_window;
    QLabel* m_panel;
};

// The status bar's print progress; its accessible description says how far the printout is.
class TPrintProgressPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TPrintProgressPanel(QWidget* parent = nullptr);
    void setProgress(int done, int total);
    int done() const { return m_done; }
    int total() const { return m_total; }
    QString text() const;
    // The progress in words: "Drukowanie: strona 3 z 12", or "brak wydruku".
    QString description() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_done = 0;
    int m_total = 0;
};

// The program's look: the platform's style, with a focus frame also where that style shows none while
// the keyboard moves the focus (lists and tables, the default button).
class TFocusStyle : public QProxyStyle
{
    Q_OBJECT
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    void drawFocusFrame(const QStyleOption* option, const QRect& rect, QPainter* painter, const QWidget* widget) const;
};

// The picture of the program drawn from our own SVG artwork at the given size, sharp at the
// given device pixel ratio (the screen's scaling).
QPixmap SolviraArtwork(const QString& name, const QSize& size, qreal ratio = 1.0);

// Hands a web or e-mail address to the system's browser or mail program. When none takes it, a
// box says so and shows the address for copying. Returns whether it was opened.
bool OpenShellUrl(const QUrl& url);
// Tests replace the opener; it answers whether the address was opened.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);
// The web page and e-mail address of the maker.
inline constexpr const char* kWebProgram = "https://solvira.pl/";
inline constexpr const char* kWebMaker = "https://solvira.pl/firma";
inline constexpr const char* kMailMaker = "mailto:kontakt@solvira.pl";
