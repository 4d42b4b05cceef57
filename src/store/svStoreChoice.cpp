#include "store/svStoreChoice.h"

#include "store/svDB.h"

#include <QDir>
#include <QSettings>
#include <QSysInfo>

namespace
{
QString iniConnection(const QString& folder)
{
    // Read only: QSettings writes nothing unless a value is set.
    const QSettings ini(QDir(folder).filePath(QStringLiteral("solvira.ini")), QSettings::IniFormat);
    const QVariant v = ini.value(QStringLiteral("baza/polaczenie"));
    // An unquoted value with commas reads as a list; the connection is the whole line.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}
} // namespace

bool ChooseStore(const QString& folder, const QString& option, TStoreChoice* choice, QString* error)
{
    *choice = {};
    QString text;
    if (!option.isNull()) {
        text = option;
        choice->source = QStringLiteral("--db");
    } else if (const QString env = qEnvironmentVariable("SOLVIRA_DB"); !env.trimmed().isEmpty()) {
        text = env;
        choice->source = QStringLiteral("SOLVIRA_DB");
    } else if (const QString ini = iniConnection(folder); !ini.trimmed().isEmpty()) {
        text = ini;
        choice->source = QStringLiteral("solvira.ini [baza] polaczenie");
    } else {
        return true;
    }
    QString why;
    choice->server = ParseServerConnection(text, &why);
    if (!choice->server) {
        if (error)
            *error = QStringLiteral("Nieprawidłowe połączenie z serwerem bazy danych (%1): %2.").arg(choice->source, why);
        return false;
    }
    return true;
}

QString WorkstationName(const QString& folder)
{
    const QSettings ini(QDir(folder).filePath(QStringLiteral("solvira.ini")), QSettings::IniFormat);
    const QString name = ini.value(QStringLiteral("baza/stanowisko")).toString().trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

bool OpenChosenStore(const QString& folder, const QString& option, QString* error, Schema::TStoreUse use, QString* warning,
                     const PasswordAsk& askPassword)
{
    TStoreChoice choice;
    if (!ChooseStore(folder, option, &choice, error))
        return false;
    if (!choice.server)
        return Schema::OpenStore(folder, error, use, warning);
    Db::SetWorkstation(WorkstationName(folder));
    TServerConnection server = *choice.server;
    QString why;
    bool typed = false;
    // A few tries, as a login does: a mistyped password is asked again.
    for (int attempt = 0;; ++attempt) {
        if (Schema::OpenServerStore(server, &why))
            return true;
        const bool wrongTyped = typed && why.contains(QLatin1String("password authentication failed"));
        if (!askPassword || attempt >= 3 || !(Db::NeedsPassword(why) || wrongTyped) || !askPassword(server, &server.password))
            break;
        typed = true;
    }
    if (error)
        *error = why;
    return false;
}

bool SaveIniConnection(const QString& folder, const std::optional<TServerConnection>& server, QString* error)
{
    QSettings ini(QDir(folder).filePath(QStringLiteral("solvira.ini")), QSettings::IniFormat);
    if (server)
        ini.setValue(QStringLiteral("baza/polaczenie"), server->Describe());
    else
        ini.remove(QStringLiteral("baza/polaczenie"));
    ini.sync();
    if (ini.status() == QSettings::NoError)
        return true;
    if (error)
        *error = QStringLiteral("Nie można zapisać pliku „%1”.").arg(ini.fileName());
    return false;
}
