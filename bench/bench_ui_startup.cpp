// Start-up on an existing data folder, offscreen, up to the first painted main window (the
// target is within 400 ms). Two views: RunProgram inside this process, timed from its call to
// the window's first paint; and the whole program as a user starts it, timed from the start of
// the process to its end, closing right after the first paint (SOLVIRA_EXIT_AFTER_START).
#include "BenchMain.h"
#include "settings/svUstawienia.h"
#include "gui/app/TFormMain.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "gui/app/ProgramMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{
// An existing data folder: the store with its settings row, so no first-run wizard.
bool PrepareDataFolder(const QString& folder, QString* error)
{
    if (!Schema::OpenStore(folder, error))
        return false;
    const bool ok = EnsureSettingsRow(error);
    FreeSharedTables();
    Db::Close();
    return ok;
}

// Notes the time of the main window's first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer& clock)
        : m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    qint64 nanoseconds = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (nanoseconds < 0 && event->type() == QEvent::Paint && watched->isWidgetType()
            && qobject_cast<TFormMain*>(static_cast<QWidget*>(watched)->window()))
            nanoseconds = m_clock.nsecsElapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

void BM_StartUpToFirstPaint(benchmark::State& state)
{
    QTemporaryDir dir;
    QString error;
    if (!PrepareDataFolder(dir.path(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    qputenv("SOLVIRA_HOME", dir.path().toUtf8());
    qputenv("SOLVIRA_EXIT_AFTER_START", "1");
    for (auto _ : state) {
        QElapsedTimer clock;
        FirstPaint paint(clock);
        clock.start();
        const int code = RunProgram({});
        if (code != 0 || paint.nanoseconds < 0) {
            state.SkipWithError("the main window was not shown");
            break;
        }
        state.SetIterationTime(paint.nanoseconds / 1e9);
    }
    qunsetenv("SOLVIRA_EXIT_AFTER_START");
    qunsetenv("SOLVIRA_HOME");
}

void BM_ProgramStartToClose(benchmark::State& state)
{
    QTemporaryDir dir;
    QString error;
    if (!PrepareDataFolder(dir.path(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOLVIRA_HOME"), dir.path());
    env.insert(QStringLiteral("SOLVIRA_EXIT_AFTER_START"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SOLVIRA_GUI_PATH), QStringList());
        if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
            state.SkipWithError(program.readAllStandardError().constData());
            break;
        }
    }
}
} // namespace

BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStartToClose)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
