#include "Cups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace
{
int run(const QString& program, const QStringList& args, QString* output = nullptr, int timeoutMs = 30000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool schedulerRunning()
{
    QString out;
    return run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out) == 0 && !out.contains(QStringLiteral("not"));
}
} // namespace

CupsPdfQueue::CupsPdfQueue()
{
    if (!schedulerRunning()) {
        if (run(QStringLiteral("cupsd"), {}) != 0) {
            m_why = QStringLiteral("cupsd could not be started");
            return;
        }
        for (int i = 0; i < 50 && !schedulerRunning(); ++i)
            QThread::msleep(100);
        if (!schedulerRunning()) {
            m_why = QStringLiteral("cupsd did not come up");
            return;
        }
    }
    // A name of its own: tests running at the same time do not remove each other's queue.
    static int count = 0;
    const QString queue = QStringLiteral("SolviraTestPDF_%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    QStringList args{QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-E")};
    if (QFileInfo::exists(ppd))
        args << QStringLiteral("-P") << ppd;
    QString out;
    if (run(QStringLiteral("lpadmin"), args, &out) != 0) {
        m_why = QStringLiteral("lpadmin could not add the cups-pdf queue: ") + out.trimmed();
        run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}); // whatever part of it was made
        return;
    }
    m_name = queue;
}

CupsPdfQueue::~CupsPdfQueue()
{
    for (const QString& pdf : m_pdfs)
        QFile::remove(pdf);
    if (!m_name.isEmpty())
        run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name});
}

QString CupsPdfQueue::WaitForPdf(const QString& marker, int timeoutMs, const QDateTime& since)
{
    const QStringList folders{QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS"),
                              QStringLiteral("/var/spool/cups-pdf/root")};
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        for (const QString& f : folders) {
            for (const QFileInfo& i : QDir(f).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time)) {
                // cups-pdf writes the file in place: wait until it is complete.
                if (since.isValid() && i.lastModified() < since)
                    continue;
                if (i.fileName().contains(marker) && i.size() > 0) {
                    QThread::msleep(500);
                    if (QFileInfo(i.absoluteFilePath()).size() == i.size()) {
                        m_pdfs << i.absoluteFilePath();
                        return i.absoluteFilePath();
                    }
                }
            }
        }
        QThread::msleep(200);
    }
    return QString();
}
