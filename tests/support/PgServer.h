// A real PostgreSQL server for the tests of the shared store: a cluster of its own in a temporary
// folder (initdb), listening on a Unix socket in that folder (trust) and on 127.0.0.1 at a free
// port (scram-sha-256 passwords). One per test program, started on first use and shared; each
// test makes its own database. Stopped and removed at the end, also after a failed test.
// PostgreSQL refuses to run as root: under root the folder goes to the "postgres" account and the
// server's programs run as that account.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class PgServer
{
public:
    // The shared server, started on the first call.
    static PgServer& Shared();
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // The server's programs are not installed: the tests that need it are skipped.
    bool Missing() const { return m_missing; }
    bool Running() const { return m_running; }
    QString Why() const { return m_why; } // why it is missing or not running

    QString SocketFolder() const { return m_dir ? m_dir->path() : QString(); }
    int Port() const { return m_port; }

    // A fresh database with a name unique in this run (prefix + number), owned by owner when given;
    // a copy of the database copyOf when given (nobody may be connected to that one).
    QString CreateDatabase(const QString& prefix = QStringLiteral("solvira"), const QString& owner = QString(),
                           const QString& copyOf = QString());
    // A login role with a password (for TCP), allowed to create in the database when given.
    bool CreateRole(const QString& name, const QString& password, const QString& ownsDatabase = QString());
    // A login role that may read every table of the database and change nothing.
    bool CreateReadOnlyRole(const QString& name, const QString& password, const QString& database);
    // Runs SQL as the superuser in the database (psql, stops at the first error); false with the output.
    bool Psql(const QString& database, const QString& sql, QString* output = nullptr);

    // Connection texts: the superuser over the socket, or a role with its password over TCP.
    QString SocketConnection(const QString& database) const;
    QString TcpConnection(const QString& database, const QString& user, const QString& password) const;

    // pg_ctl restart -m fast: every open connection is cut.
    bool Restart();

private:
    PgServer();
    bool start();
    void stop();
    int runServerTool(const QString& tool, const QStringList& args, QString* output = nullptr, int timeoutMs = 60000);

    QString m_bin;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_port = 0;
    bool m_asPostgres = false;
    bool m_missing = false;
    bool m_running = false;
    QString m_why;
    int m_databases = 0;
};

// In a test: the shared server, skipped when its programs are missing, a failure when it is there
// and would not start.
#define SOLVIRA_REQUIRE_PG_SERVER(var) \
    PgServer& var = PgServer::Shared(); \
    if (var.Missing()) \
        GTEST_SKIP() << qPrintable(var.Why()); \
    ASSERT_TRUE(var.Running()) << qPrintable(var.Why())
