// Which store the program works on: a PostgreSQL server that several computers share, or the
// data folder's own file (the default). The window and solvira-cli both open it through here.
#pragma once

#include "store/svSchema.h"
#include "store/svServerConnection.h"

#include <QString>

#include <functional>
#include <optional>

struct TStoreChoice
{
    std::optional<TServerConnection> server; // none: the data folder's file
    QString source;                          // where the connection came from, for messages
};

// The connection, first found of: the CLI's --db (option; a null text when not given), the
// environment variable SOLVIRA_DB, key "polaczenie" of section [baza] in the folder's solvira.ini.
// None of them: the file. False with a Polish message when the text found is no connection.
// Nothing is written anywhere, the password least of all.
bool ChooseStore(const QString& folder, const QString& option, TStoreChoice* choice, QString* error = nullptr);

// This computer's name among those sharing a server: key "stanowisko" of [baza] in the folder's
// solvira.ini, else the host name.
QString WorkstationName(const QString& folder);

// Asked for the password when the server wants one that nothing supplied (Db::NeedsPassword):
// true with the password typed, false when the user gives up. The password is kept in memory only.
using PasswordAsk = std::function<bool(const TServerConnection& connection, QString* password)>;

// Chooses and opens: the server (checked against this program's schema version) or the folder's
// file as Schema::OpenStore does. *warning as there. On a server the workstation is set
// (WorkstationName); askPassword, when given, is asked while the server wants a password.
bool OpenChosenStore(const QString& folder, const QString& option, QString* error = nullptr,
                     Schema::TStoreUse use = Schema::TStoreUse::Write, QString* warning = nullptr,
                     const PasswordAsk& askPassword = {});

// Writes the connection into the folder's solvira.ini ([baza] polaczenie, in the form Describe
// gives: never the password); none removes the key, so the next start opens the folder's file.
bool SaveIniConnection(const QString& folder, const std::optional<TServerConnection>& server, QString* error = nullptr);
