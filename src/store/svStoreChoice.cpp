#include "store/svStoreChoice.h"

#include <QDir>
#include <QSettings>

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

bool OpenChosenStore(const QString& folder, const QString& option, QString* error, Schema::TStoreUse use, QString* warning)
{
    TStoreChoice choice;
    if (!ChooseStore(folder, option, &choice, error))
        return false;
    if (choice.server)
        return Schema::OpenServerStore(*choice.server, error);
    return Schema::OpenStore(folder, error, use, warning);
}
