#include "PgServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::unique_ptr<PgServer>& sharedSlot()
{
    static std::unique_ptr<PgServer> s;
    return s;
}

// The newest installed server's programs (Debian keeps them per major version).
QString serverBinFolder()
{
    QString best;
    int bestVersion = -1;
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        bool ok = false;
        const int version = v.toInt(&ok);
        if (ok && version > bestVersion && QFileInfo::exists(bin + QStringLiteral("/initdb"))
            && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")) && QFileInfo::exists(bin + QStringLiteral("/psql"))) {
            best = bin;
            bestVersion = version;
        }
    }
    return best;
}

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

QString literal(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString ident(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
} // namespace

PgServer& PgServer::Shared()
{
    auto& s = sharedSlot();
    if (!s) {
        s.reset(new PgServer);
        // Stopped while the application object still exists, whatever the tests' outcome.
        qAddPostRoutine([] { sharedSlot().reset(); });
    }
    return *s;
}

PgServer::PgServer()
{
    m_bin = serverBinFolder();
    if (m_bin.isEmpty()) {
        m_missing = true;
        m_why = QStringLiteral("PostgreSQL's server programs (initdb, pg_ctl, psql under /usr/lib/postgresql/*/bin) "
                               "are not installed");
        return;
    }
    m_running = start();
}

PgServer::~PgServer()
{
    stop();
}

int PgServer::runServerTool(const QString& tool, const QStringList& args, QString* output, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The server's account may not enter the test's own folder.
    p.setWorkingDirectory(m_dir->path());
    if (m_asPostgres)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                       m_bin + QLatin1Char('/') + tool} + args);
    else
        p.start(m_bin + QLatin1Char('/') + tool, args);
    if (!p.waitForStarted(10000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    const QString out = QString::fromUtf8(p.readAll());
    if (output)
        *output = out;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool PgServer::start()
{
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/solvira-pg-XXXXXX"));
    if (!m_dir->isValid()) {
        m_why = QStringLiteral("no temporary folder for the server");
        return false;
    }
    m_asPostgres = ::geteuid() == 0;
    if (m_asPostgres) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw || ::chown(QFile::encodeName(m_dir->path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_why = QStringLiteral("running as root, and the folder cannot be given to the postgres account");
            return false;
        }
    }
    const QString data = m_dir->filePath(QStringLiteral("data"));
    QString out;
    if (runServerTool(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                                                 QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                                                 QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256")},
                      &out, 120000)
        != 0) {
        m_why = QStringLiteral("initdb failed: ") + out;
        return false;
    }
    m_port = freePort();
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    if (m_port == 0 || !conf.open(QIODevice::Append | QIODevice::Text)) {
        m_why = QStringLiteral("no free port or no postgresql.conf");
        return false;
    }
    // Throw-away data: no waiting for the disk.
    conf.write(QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = %2\n"
                              "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\nmax_connections = 40\n")
                   .arg(m_port)
                   .arg(literal(m_dir->path()))
                   .toUtf8());
    conf.close();
    if (runServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                                 QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir->filePath(QStringLiteral("log"))},
                      &out, 90000)
        != 0) {
        QFile log(m_dir->filePath(QStringLiteral("log")));
        log.open(QIODevice::ReadOnly);
        m_why = QStringLiteral("pg_ctl start failed: ") + out + QString::fromUtf8(log.readAll());
        return false;
    }
    return true;
}

void PgServer::stop()
{
    if (!m_dir)
        return;
    if (m_running) {
        // Plain fork and exec: this may run while the application object is going.
        const QByteArray ctl = QFile::encodeName(m_bin + QStringLiteral("/pg_ctl"));
        const QByteArray data = QFile::encodeName(m_dir->filePath(QStringLiteral("data")));
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Its progress dots would land in the test's output.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (::chdir("/") != 0)
                ::_exit(127);
            if (m_asPostgres)
                ::execlp("runuser", "runuser", "-u", "postgres", "--", ctl.constData(), "stop", "-m", "immediate", "-w", "-D",
                         data.constData(), static_cast<char*>(nullptr));
            else
                ::execl(ctl.constData(), ctl.constData(), "stop", "-m", "immediate", "-w", "-D", data.constData(),
                        static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid > 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        m_running = false;
    }
    m_dir.reset(); // removes the cluster
}

bool PgServer::Restart()
{
    QString out;
    const bool ok = runServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("restart"), QStringLiteral("-m"), QStringLiteral("fast"),
                                                             QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                                             QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")),
                                                             QStringLiteral("-l"), m_dir->filePath(QStringLiteral("log"))},
                                  &out, 90000)
        == 0;
    if (!ok)
        m_why = QStringLiteral("pg_ctl restart failed: ") + out;
    return ok;
}

bool PgServer::Psql(const QString& database, const QString& sql, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_bin + QStringLiteral("/psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                              QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                                              m_dir->path(), QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"),
                                              QStringLiteral("postgres"), QStringLiteral("-d"), database, QStringLiteral("-c"), sql});
    const bool ok = p.waitForStarted(10000) && p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(p.readAll()).trimmed();
    return ok;
}

QString PgServer::CreateDatabase(const QString& prefix, const QString& owner, const QString& copyOf)
{
    const QString name = QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++m_databases);
    QString sql = QStringLiteral("CREATE DATABASE ") + ident(name);
    if (!owner.isEmpty())
        sql += QStringLiteral(" OWNER ") + ident(owner);
    // A file copy: logging a whole database (the default since 15) costs far more on throw-away data.
    if (!copyOf.isEmpty())
        sql += QStringLiteral(" TEMPLATE ") + ident(copyOf) + QStringLiteral(" STRATEGY FILE_COPY");
    return Psql(QStringLiteral("postgres"), sql) ? name : QString();
}

bool PgServer::CreateRole(const QString& name, const QString& password, const QString& ownsDatabase)
{
    if (!Psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(ident(name), literal(password))))
        return false;
    return ownsDatabase.isEmpty()
        || Psql(QStringLiteral("postgres"), QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(ident(ownsDatabase), ident(name)));
}

bool PgServer::CreateReadOnlyRole(const QString& name, const QString& password, const QString& database)
{
    return Psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(ident(name), literal(password)))
        && Psql(QStringLiteral("postgres"), QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(ident(database), ident(name)))
        && Psql(database, QStringLiteral("GRANT pg_read_all_data TO %1").arg(ident(name)));
}

QString PgServer::SocketConnection(const QString& database) const
{
    return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=postgres")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(database)), QString::fromLatin1(QUrl::toPercentEncoding(m_dir->path(), "/")))
        .arg(m_port);
}

QString PgServer::TcpConnection(const QString& database, const QString& user, const QString& password) const
{
    return QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(user)), QString::fromLatin1(QUrl::toPercentEncoding(password)))
        .arg(m_port)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(database)));
}
