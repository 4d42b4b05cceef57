#include "store/svStoreCopy.h"

#include "base/Clock.h"

#include "store/svDB.h"
#include "store/svSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace
{
const QString kSource = QStringLiteral("solvira_copy_source");

struct TCopiedTable
{
    const char* table;
    const char* key; // the summary's name
    bool replaced;   // rows the server may already hold that the file's take the place of
};

// Pools before the blocks and the register that name them, patients before their visits.
const TCopiedTable kCopied[] = {
    {"data_101", "pools", false},        {"data_102", "blocks", false},     {"data_106", "patients", false},
    {"data_111", "visits", false},       {"data_110", "drugs_own", false},  {"data_108", "drugs_main", true},
    {"data_107", "atc", true},           {"data_109", "settings", true},    {"data_112", "records", false},
    {"data_113", "record_drugs", false},
};

// A bound statement's size the server takes without trouble, and few enough round trips for a
// register of a million records.
constexpr int kMaxValuesPerStatement = 20000;
constexpr int kMaxRowsPerStatement = 500;

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Removes the source connection when the copy ends, however it ends.
class TSourceFile
{
public:
    ~TSourceFile()
    {
        if (!QSqlDatabase::contains(kSource))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(kSource, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kSource);
    }

    bool open(const QString& path, QString* error)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSource);
        db.setDatabaseName(path);
        // Read-only: the practice's file stays exactly as it was, whatever happens here.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(Db::kBusyTimeoutMs));
        if (!db.open()) {
            *error = db.lastError().text().trimmed();
            return false;
        }
        // One read transaction: every table as of one moment, even while another program writes.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            *error = q.lastError().text().trimmed();
            return false;
        }
        return true;
    }

    QSqlDatabase db() const { return QSqlDatabase::database(kSource, false); }

    int version() const
    {
        QSqlQuery q(db());
        return q.exec(QStringLiteral("PRAGMA user_version")) && q.next() ? q.value(0).toInt() : -1;
    }

    QStringList columns(const QString& table) const
    {
        QStringList names;
        QSqlQuery q(db());
        if (q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
            while (q.next())
                names << q.value(1).toString();
        return names;
    }
};

// The server's column types by column name (lower case, as the server keeps them).
QHash<QString, QString> serverTypes(const QString& table)
{
    QHash<QString, QString> types;
    QSqlQuery q(Db::Connection());
    q.prepare(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                             "WHERE table_schema = current_schema() AND table_name = ?"));
    q.addBindValue(table);
    if (q.exec())
        while (q.next())
            types.insert(q.value(0).toString(), q.value(1).toString());
    return types;
}

// The file's value in the form the server's column takes. The file's engine keeps whatever it was
// given; an older installation's logical columns may hold 'TRUE' / 'False', a number column an
// empty text.
QVariant serverValue(const QVariant& v, const QString& type)
{
    if (v.isNull())
        return QVariant();
    const bool whole = type == QLatin1String("bigint") || type == QLatin1String("integer") || type == QLatin1String("smallint");
    const bool real = type == QLatin1String("double precision") || type == QLatin1String("real") || type == QLatin1String("numeric");
    if (!whole && !real)
        return v.toString();
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return whole ? QVariant(qint64(qRound64(v.toDouble()))) : QVariant(v.toDouble());
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return QVariant();
    const QString upper = s.toUpper();
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("T"))
        return 1;
    if (upper == QLatin1String("FALSE") || upper == QLatin1String("F"))
        return 0;
    bool ok = false;
    if (whole) {
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
    } else {
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
    }
    return s; // the server names what it cannot take
}

bool holdsRows(const QString& table, bool* holds, QString* error)
{
    QSqlQuery q(Db::Connection());
    if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(table)) || !q.next()) {
        *error = q.lastError().text().trimmed();
        return false;
    }
    *holds = q.value(0).toBool();
    return true;
}

// Inserts the collected rows as one statement.
bool insertRows(const QString& head, int width, const QVariantList& values, QString* error)
{
    if (values.isEmpty())
        return true;
    QStringList marks;
    for (int i = 0; i < width; ++i)
        marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList rows;
    for (qsizetype i = 0; i < values.size() / width; ++i)
        rows << row;
    QSqlQuery q(Db::Connection());
    if (!q.prepare(head + rows.join(QLatin1Char(',')))) {
        *error = q.lastError().text().trimmed();
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError().text().trimmed();
        return false;
    }
    return true;
}

// Copies one table's rows in the file's stored order, with their rowids; the count copied.
std::optional<qint64> copyTable(const TSourceFile& source, const QString& table, QString* error)
{
    const QStringList fileColumns = source.columns(table);
    if (fileColumns.isEmpty())
        return 0; // an installation from before the table: nothing to bring
    const QHash<QString, QString> types = serverTypes(table);
    QStringList names; // the file's spelling
    QStringList targets;
    for (const QString& c : fileColumns) {
        if (c.compare(QStringLiteral("rowid"), Qt::CaseInsensitive) == 0 || !types.contains(c.toLower()))
            continue;
        names << c;
        targets << quoted(c.toLower());
    }
    QSqlQuery read(source.db());
    read.setForwardOnly(true);
    QStringList select{QStringLiteral("rowid")};
    for (const QString& n : names)
        select << quoted(n);
    if (!read.exec(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(select.join(QStringLiteral(", ")), table))) {
        *error = read.lastError().text().trimmed();
        return std::nullopt;
    }
    // The rowid goes over too: the server's stored order is the file's.
    const QString head = QStringLiteral("INSERT INTO %1 (rowid%2) OVERRIDING SYSTEM VALUE VALUES ")
                             .arg(table, targets.isEmpty() ? QString() : QStringLiteral(", ") + targets.join(QStringLiteral(", ")));
    const int width = int(names.size()) + 1;
    const int batch = std::clamp(kMaxValuesPerStatement / width, 1, kMaxRowsPerStatement);
    QVariantList values;
    qint64 count = 0;
    while (read.next()) {
        values << read.value(0).toLongLong();
        for (int i = 0; i < names.size(); ++i)
            values << serverValue(read.value(i + 1), types.value(names.at(i).toLower()));
        ++count;
        if (count % batch == 0) {
            if (!insertRows(head, width, values, error))
                return std::nullopt;
            values.clear();
        }
    }
    if (read.lastError().isValid()) {
        *error = read.lastError().text().trimmed();
        return std::nullopt;
    }
    if (!insertRows(head, width, values, error))
        return std::nullopt;
    return count;
}

// Every identity of the server past the largest value its table holds, so the next pool, patient
// or record the server numbers does not meet a copied one.
bool moveIdentities(QString* error)
{
    QSqlQuery list(Db::Connection());
    if (!list.exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                  "WHERE table_schema = current_schema() AND is_identity = 'YES'"))) {
        *error = list.lastError().text().trimmed();
        return false;
    }
    QList<QPair<QString, QString>> identities;
    while (list.next())
        identities.append({list.value(0).toString(), list.value(1).toString()});
    for (const auto& [table, column] : identities) {
        QSqlQuery q(Db::Connection());
        const QString sql = QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                           "(SELECT COALESCE(max(%2), 0) + 1 FROM %1), false)")
                                .arg(quoted(table), quoted(column));
        q.prepare(sql);
        q.addBindValue(quoted(table));
        q.addBindValue(column);
        if (!q.exec()) {
            *error = q.lastError().text().trimmed();
            return false;
        }
    }
    return true;
}

std::optional<TStoreCopySummary> copyAll(const TSourceFile& source, QString* error, bool* refused)
{
    // A second copy started at the same time waits here, then finds the pools and stops.
    if (!Db::ExecStatements({QStringLiteral("LOCK TABLE data_101 IN EXCLUSIVE MODE")}, error))
        return std::nullopt;
    for (const TCopiedTable& t : kCopied) {
        if (t.replaced)
            continue;
        bool holds = false;
        if (!holdsRows(QLatin1String(t.table), &holds, error))
            return std::nullopt;
        if (holds) {
            *refused = true;
            *error = QLatin1String(t.table) == QLatin1String("data_101")
                ? kServerHoldsPoolsMessage
                : QStringLiteral("Baza na serwerze zawiera już dane (tabela %1) – kopiowanie przerwano.").arg(QLatin1String(t.table));
            return std::nullopt;
        }
    }
    TStoreCopySummary summary;
    for (const TCopiedTable& t : kCopied) {
        const QString table = QLatin1String(t.table);
        QString why;
        // The settings row becomes this workstation's: other workstations' rows stay theirs.
        const bool settings = table == QLatin1String("data_109")
                              && Db::Columns(table).contains(QStringLiteral("stanowisko"), Qt::CaseInsensitive);
        const bool cleared = !t.replaced
            || (settings ? Db::Exec(QStringLiteral("DELETE FROM data_109 WHERE stanowisko = ? OR stanowisko IS NULL"),
                                    {Db::Workstation()}, &why)
                         : Db::ExecStatements({QStringLiteral("DELETE FROM %1").arg(table)}, &why));
        if (!cleared) {
            *error = QStringLiteral("tabela %1: %2").arg(table, why);
            return std::nullopt;
        }
        const auto copied = copyTable(source, table, &why);
        if (!copied
            || (settings
                && !Db::Exec(QStringLiteral("UPDATE data_109 SET stanowisko = ?, zapisano = ? WHERE stanowisko IS NULL"),
                             {Db::Workstation(), Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))}, &why))) {
            *error = QStringLiteral("tabela %1: %2").arg(table, why);
            return std::nullopt;
        }
        summary.append({QLatin1String(t.key), *copied});
    }
    if (!moveIdentities(error))
        return std::nullopt;
    return summary;
}
} // namespace

std::optional<TStoreCopySummary> CopyStoreFileToServer(const QString& folder, QString* error, bool* refused)
{
    QString why;
    bool refusal = false;
    auto fail = [&](const QString& message) -> std::optional<TStoreCopySummary> {
        if (error)
            *error = message;
        if (refused)
            *refused = refusal;
        return std::nullopt;
    };
    if (refused)
        *refused = false;
    if (Db::Engine() != Db::TEngine::Postgres || !Db::IsOpen())
        return fail(QStringLiteral("Kopiowanie wymaga połączenia z serwerem bazy danych (--db, SOLVIRA_DB lub solvira.ini)."));
    const QString path = QDir(folder).absoluteFilePath(Db::kFileName);
    refusal = true;
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("W folderze „%1” nie ma bazy danych %2.").arg(QDir::toNativeSeparators(folder), Db::kFileName));
    refusal = false;
    TSourceFile source;
    if (!source.open(path, &why))
        return fail(QStringLiteral("Nie można odczytać bazy danych „%1”: %2").arg(path, why));
    const int version = source.version();
    refusal = true;
    if (version != Schema::kStoreVersion) {
        // The copy takes the file as this version of the program keeps it; an older one is
        // brought up to date by opening it once without a server.
        return fail(version > Schema::kStoreVersion
                        ? QStringLiteral("Baza danych „%1” ma nowszą wersję (%2) niż ta, którą zna ten program (%3) – "
                                         "kopiowanie przerwano.")
                              .arg(path)
                              .arg(version)
                              .arg(Schema::kStoreVersion)
                        : QStringLiteral("Baza danych „%1” ma starszą wersję (%2) – otwórz ją najpierw tą wersją programu "
                                         "bez serwera (np. solvira-cli --data FOLDER pool list), potem skopiuj.")
                              .arg(path)
                              .arg(version));
    }
    refusal = false;
    if (!Db::BeginImmediate(&why))
        return fail(why);
    const auto summary = copyAll(source, &why, &refusal);
    if (!summary) {
        Db::Rollback();
        return fail(why);
    }
    if (!Db::Commit(&why))
        return fail(why);
    return summary;
}
