#include "gui/widgets/TFormHelp.h"

#include "base/Paths.h"
#include "gui/widgets/svHelp.h"
#include "gui/widgets/WindowFit.h"
#include "gui/widgets/svShellWidgets.h"
#include "ui_TFormHelp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <utility>

namespace
{
QPointer<TFormHelp>& helpWindow()
{
    static QPointer<TFormHelp> window;
    return window;
}

// Where the help window was last; kept for the run only, the next start opens it afresh.
QRect& lastGeometry()
{
    static QRect geometry;
    return geometry;
}

// The window the help belongs to. A running modal dialog blocks every window but its own, so
// help asked for from a dialog becomes the dialog's; otherwise it is the main window's.
QWidget* helpOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // A dialog that had the help and is closed now gives it back.
    auto usable = [](QWidget* w) { return w && w != helpWindow() && w->isVisible(); };
    if (QWidget* active = QApplication::activeWindow(); usable(active))
        return active->window();
    if (helpWindow() && usable(helpWindow()->parentWidget()))
        return helpWindow()->parentWidget()->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// The first size: room for the contents list beside a page, never more than the screen holds;
// centred over the window that asked for help.
void placeFirstTime(QWidget* help, const QWidget* owner)
{
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    help->resize(QSize(820, 600).boundedTo(available.size()));
    const QPoint centre = owner && owner->isVisible() ? owner->frameGeometry().center() : available.center();
    QRect frame(QPoint(), help->size());
    frame.moveCenter(centre);
    help->move(KeptWithin(frame, available));
}
} // namespace

const QList<THelpTopic>& HelpTopics()
{
    static const QList<THelpTopic> topics = {
        {100, QStringLiteral("Spis treści")},
        {201, QStringLiteral("Pierwsze uruchomienie")},
        {304, QStringLiteral("Ustawienia")},
        {301, QStringLiteral("Pula numerów")},
        {302, QStringLiteral("Wystawienie recepty")},
        {30201, QStringLiteral("Rejestr pacjentów")},
        {30202, QStringLiteral("Rejestr leków")},
        {303, QStringLiteral("Wydruk seryjny")},
        {305, QStringLiteral("Wydane recepty")},
        {101, QStringLiteral("Cyfra kontrolna")},
    };
    return topics;
}

QString HelpTopicFile(int topic)
{
    const QString path = Paths::assetPath(QStringLiteral("help/%1.html").arg(topic));
    return QFile::exists(path) ? path : QString();
}

TFormHelp* HelpWindow()
{
    return helpWindow().data();
}

void ShowHelpTopic(int topic)
{
    QWidget* owner = helpOwner();
    TFormHelp* help = helpWindow();
    if (!help) {
        help = new TFormHelp(owner);
        helpWindow() = help;
    } else if (help->parentWidget() != owner) {
        // Moving to another owner hides the window; it comes back where it was.
        if (help->isVisible())
            lastGeometry() = help->geometry();
        help->setParent(owner, help->windowFlags());
    }
    help->ShowTopic(topic);
    if (!help->isVisible()) {
        if (lastGeometry().isValid())
            help->setGeometry(lastGeometry());
        else
            placeFirstTime(help, owner);
    }
    help->show();
    help->raise();
    help->activateWindow();
}

TFormHelp::TFormHelp(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(std::make_unique<Ui::TFormHelp>())
{
    ui->setupUi(this);
    // Without an owner it must not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->Splitter->setStretchFactor(1, 1);
    ui->Splitter->setSizes({190, 630});
    ui->LabelNieZnaleziono->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    for (const THelpTopic& topic : HelpTopics()) {
        auto* item = new QListWidgetItem(topic.title, ui->HelpContents);
        item->setData(Qt::UserRole, topic.number);
    }

    QTextBrowser* browser = ui->HelpBrowser;
    connect(browser, &QTextBrowser::anchorClicked, this, &TFormHelp::openLink);
    connect(browser, &QTextBrowser::sourceChanged, this, &TFormHelp::pageShown);
    connect(browser, &QTextBrowser::backwardAvailable, ui->BtnWstecz, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, ui->BtnDalej, &QWidget::setEnabled);
    connect(ui->BtnWstecz, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(ui->BtnDalej, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(ui->BtnSpisTresci, &QPushButton::clicked, this, [this] { ShowTopic(HelpTopics().first().number); });
    connect(ui->HelpContents, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ShowTopic(ui->HelpContents->item(row)->data(Qt::UserRole).toInt());
    });
    connect(ui->BtnZamknij, &QPushButton::clicked, this, &QWidget::close);

    connect(ui->HelpFind, &QLineEdit::textEdited, this, [this] { find(false, true); });
    connect(ui->BtnNastepny, &QPushButton::clicked, this, &TFormHelp::FindNext);
    connect(ui->BtnPoprzedni, &QPushButton::clicked, this, &TFormHelp::FindPrevious);
    ui->HelpFind->installEventFilter(this);
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::Key_F3), [this] { FindNext(); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindPrevious(); }},
        {QKeySequence::Find, [this] { ui->HelpFind->setFocus(Qt::ShortcutFocusReason); ui->HelpFind->selectAll(); }},
        {QKeySequence(Qt::Key_Escape), [this] { close(); }},
    };
    for (const auto& [key, action] : keys)
        connect(new QShortcut(key, this), &QShortcut::activated, this, action);
    browser->setFocus();
}

TFormHelp::~TFormHelp()
{
    // The owner may go first (a dialog that had the help); the place is kept for the next help.
    if (isVisible())
        lastGeometry() = geometry();
}

bool TFormHelp::ShowTopic(int topic)
{
    const QString file = HelpTopicFile(topic);
    if (file.isEmpty())
        return false;
    ui->HelpBrowser->setSource(QUrl::fromLocalFile(file));
    return true;
}

int TFormHelp::Topic() const
{
    return topicOf(ui->HelpBrowser->source());
}

int TFormHelp::topicOf(const QUrl& source)
{
    if (!source.isLocalFile())
        return 0;
    const QFileInfo file(source.toLocalFile());
    if (file.suffix() != QLatin1String("html"))
        return 0;
    bool ok = false;
    const int topic = file.completeBaseName().toInt(&ok);
    return ok ? topic : 0;
}

bool TFormHelp::FindNext()
{
    return find(false, false);
}

bool TFormHelp::FindPrevious()
{
    return find(true, false);
}

bool TFormHelp::find(bool backward, bool fromSelectionStart)
{
    ui->LabelNieZnaleziono->setVisible(false);
    const QString text = ui->HelpFind->text();
    QTextBrowser* browser = ui->HelpBrowser;
    QTextCursor cursor = browser->textCursor();
    if (text.isEmpty()) {
        cursor.clearSelection();
        browser->setTextCursor(cursor);
        return false;
    }
    if (fromSelectionStart) {
        // While the text is typed the match grows where it stands.
        QTextCursor start = cursor;
        start.setPosition(cursor.selectionStart());
        browser->setTextCursor(start);
    }
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (browser->find(text, flags))
        return true;
    QTextCursor round(browser->document());
    round.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    browser->setTextCursor(round);
    if (browser->find(text, flags))
        return true;
    // The last place found is no answer to this search.
    cursor.clearSelection();
    browser->setTextCursor(cursor);
    ui->LabelNieZnaleziono->setVisible(true);
    return false;
}

bool TFormHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->HelpFind && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                FindPrevious();
            else
                FindNext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormHelp::hideEvent(QHideEvent* event)
{
    lastGeometry() = geometry();
    QWidget::hideEvent(event);
}

void TFormHelp::openLink(const QUrl& link)
{
    const QUrl url = ui->HelpBrowser->source().resolved(link);
    // Pages of the help stay in this window; web and e-mail addresses go to their programs.
    if (url.isLocalFile())
        ui->HelpBrowser->setSource(url);
    else
        OpenShellUrl(url);
}

void TFormHelp::pageShown(const QUrl& source)
{
    // Told before source() changes.
    ui->LabelNieZnaleziono->setVisible(false);
    const int topic = topicOf(source);
    int row = -1;
    for (int i = 0; i < ui->HelpContents->count(); ++i)
        if (ui->HelpContents->item(i)->data(Qt::UserRole).toInt() == topic)
            row = i;
    const QSignalBlocker quiet(ui->HelpContents);
    ui->HelpContents->setCurrentRow(row);
}
