// Helpers for driving modal windows and the main window in the widget tests.
#pragma once

#include "gui/widgets/TFormHelp.h"
#include "gui/widgets/svHelp.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <source_location>

#include <gtest/gtest.h>

// Owner of the pending watchers, so a test can stop the ones that never fired before the next test runs.
inline QObject& ModalWatchers()
{
    static QObject owner;
    return owner;
}

// A watcher polls for its window; it knows what it waits for and who set it, so that a window that
// never comes fails the test there instead of leaving the steps inside the watcher unrun.
inline QTimer* NewModalWatcher(const QString& what, const std::source_location& where)
{
    auto* timer = new QTimer(&ModalWatchers());
    timer->setProperty("waitingFor", what);
    timer->setProperty("file", QString::fromUtf8(where.file_name()));
    timer->setProperty("line", int(where.line()));
    return timer;
}

inline void FailModalWatcher(const QTimer* timer, const char* why)
{
    const QByteArray file = timer->property("file").toString().toUtf8();
    ADD_FAILURE_AT(file.constData(), timer->property("line").toInt())
        << "waited for " << timer->property("waitingFor").toString().toStdString() << ": " << why;
}

// Ends the pending watchers; each one still waiting fails the running test, since its window never came.
inline void StopModalWatchers()
{
    const QList<QTimer*> pending = ModalWatchers().findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    for (QTimer* timer : pending)
        if (timer->isActive())
            FailModalWatcher(timer, "the test ended before it came");
    qDeleteAll(pending);
}

// Ends the pending watchers without a failure: for a test that itself checks whether the window came.
inline void DropModalWatchers()
{
    qDeleteAll(ModalWatchers().findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
}

// Fails a test that leaves a watcher behind even when its fixture does not stop them.
class ModalWatcherCheck : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { StopModalWatchers(); }
};
inline const bool kModalWatcherCheckInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalWatcherCheck);
    return true;
}();

// Runs step on the first modal window that appears (polling), so a test can drive an exec()'d dialog.
// No modal window within the timeout fails the test.
inline void OnModal(std::function<void(QWidget*)> step, int timeoutMs = 10000,
                    std::source_location where = std::source_location::current())
{
    auto* timer = NewModalWatcher(QStringLiteral("a modal window"), where);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, step, started, timeoutMs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            FailModalWatcher(timer, qPrintable(QStringLiteral("none came within %1 ms").arg(timeoutMs)));
        }
    });
    timer->start(20);
}

// Watches, while it lives, for modal windows that should not come: each is closed and counted.
class UnwantedModals
{
public:
    UnwantedModals()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++m_seen;
                modal->close();
            }
        });
        m_timer.start(20);
    }
    int Seen() const { return m_seen; }

private:
    QTimer m_timer;
    int m_seen = 0;
};

// Lets the event loop run until the condition holds or the time is up; the assertion after it
// reports what was wrong.
template <typename Condition>
void WaitUntil(Condition condition, int timeoutMs = 2000)
{
    (void)QTest::qWaitFor(condition, timeoutMs);
}

template <typename T>
T* Child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

inline void Click(QWidget* parent, const char* name)
{
    auto* button = Child<QPushButton>(parent, name);
    if (!button) {
        ADD_FAILURE() << "no button " << name << " in " << parent->objectName().toStdString();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types text key by key; letters outside ASCII go as key events carrying their text, as an input method sends them.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(widget, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &release);
        }
    }
}

// The names of the widgets Tab visits after from, in order, as far as count widgets.
inline QStringList TabChain(QWidget* from, int count)
{
    QStringList names;
    QWidget* w = from;
    while (names.size() < count) {
        w = w->nextInFocusChain();
        if (w == from)
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(from->window()) && w->isEnabled()
            && !w->objectName().startsWith(QLatin1String("qt_")))
            names << w->objectName();
    }
    return names;
}

// Runs step on the first modal window of class T (polling past other modal windows that are up
// in between), so a test can drive a dialog that another dialog opens.
template <typename T>
void OnModalOf(std::function<void(T*)> step, int timeoutMs = 10000,
               std::source_location where = std::source_location::current())
{
    auto* timer = NewModalWatcher(QString::fromLatin1("a modal %1").arg(QLatin1String(T::staticMetaObject.className())),
                                  where);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, step, started, timeoutMs] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            // Keys sent by the step go to the dialog, as they would for a user.
            QApplication::setActiveWindow(modal);
            step(modal);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            FailModalWatcher(timer, qPrintable(QStringLiteral("none came within %1 ms").arg(timeoutMs)));
        }
    });
    timer->start(20);
}

// Gives the widget's window the focus and the widget with it, as a click into it would.
inline void FocusOn(QWidget* w)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
}

// Leaves the widget to the next one in the focus chain, as Tab does.
inline void TabAway(QWidget* w)
{
    FocusOn(w);
    QTest::keyClick(w, Qt::Key_Tab);
}

// A data folder with an open store; the web and e-mail addresses a test opens are recorded, not
// shown, and the help window it opened goes with it.
class StoreUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(Schema::OpenStore(folder.path(), &error)) << error.toStdString();
        SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        StopModalWatchers();
        SetUrlOpener([](const QUrl&) { return true; });
        delete HelpWindow();
        FreeSharedTables();
        Db::Close();
    }
    TempDataFolder folder{true};
    AskRecorder boxes;
    QList<QUrl> opened;
};
