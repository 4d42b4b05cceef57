// A connection to a PostgreSQL server, written the way libpq takes it: a URI
// (postgresql://user:password@host:port/dbname?sslmode=require, also postgres://, with
// percent-escapes, a socket folder as ?host=/path or %2F-encoded) or key=value words
// (host=... dbname=..., service=NAME). Parsing only; Db::OpenServer makes the connection.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct TServerConnection
{
    QString host;     // a name, an address or a socket folder; empty: libpq's default
    int port = -1;    // -1: libpq's default
    QString dbname;   // empty: libpq's default (the user's name, or the service's)
    QString user;
    QString password; // kept only in memory, handed to the driver; never shown or written
    // Every other libpq keyword (sslmode, service, connect_timeout, ...) in the order given.
    QList<QPair<QString, QString>> options;

    // libpq's conninfo form of the options, ';'-separated as QPSQL's setConnectOptions takes them.
    QString ConnectOptions() const;
    // For the status bar and messages: the URI form without the password.
    QString Describe() const;
};

// The connection the text names; nothing, with a Polish reason in *error, for a text that is not
// one (an empty text, a URI of another scheme, a bad port or escape, a word without "=").
std::optional<TServerConnection> ParseServerConnection(const QString& text, QString* error = nullptr);
