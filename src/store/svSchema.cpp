#include "store/svSchema.h"

#include "base/Paths.h"
#include "store/svDB.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cstdio>

#include <sys/stat.h>

namespace
{
bool missing(const QString& table, const QString& column)
{
    return Db::ColumnSize(table, column) < 0;
}

bool narrower(const QString& table, const QString& column, int size)
{
    const int s = Db::ColumnSize(table, column);
    return s >= 0 && s < size;
}

void add(QStringList& l, const char* statement)
{
    l << QString::fromUtf8(statement);
}

// The printer columns of the settings table, with their type and the value set right after.
struct PrinterColumn
{
    const char* name;
    const char* type;
    const char* update; // nullptr: no UPDATE
};

const PrinterColumn kPrinterColumns[] = {
    {"prn_single_name", "CHAR(50)", nullptr},
    {"prn_single_format", "CHAR(30) DEFAULT 'A4'", "'A4'"},
    {"prn_single_align", "INTEGER DEFAULT '0'", "0"},
    {"prn_single_rotate", "LOGICAL DEFAULT 'FALSE'", "FALSE"},
    {"prn_seria_name", "CHAR(50)", nullptr},
    {"prn_seria_format", "CHAR(30) DEFAULT 'A4'", "'A4'"},
    {"prn_seria_align", "INTEGER DEFAULT '0'", "0"},
    {"prn_seria_rotate", "LOGICAL DEFAULT 'FALSE'", "FALSE"},
    {"prn_seria_just_hor", "LOGICAL DEFAULT 'FALSE'", "FALSE"},
    {"prn_seria_just_vert", "LOGICAL DEFAULT 'FALSE'", "FALSE"},
    {"prn_seria_swd", "LOGICAL DEFAULT 'TRUE'", "TRUE"},
    {"prn_seria_nfz", "LOGICAL DEFAULT 'TRUE'", "TRUE"},
    {"prn_seria_nastronie", "INTEGER DEFAULT '0'", "0"},
    {"prn_dodatkowa_name", "CHAR(50)", nullptr},
    {"prn_dodatkowa_format", "CHAR(30) DEFAULT 'A4'", "'A4'"},
};

const int kFontSizeWhenAdded[10] = {20, 12, 12, 14, 20, 18, 18, 12, 15, 18};

// The tables as an older installation had them: before rodzaj, odplat, the printer, pattern,
// font and doctor columns, with 20-character numbers.
const char* const kOlderTables[] = {
    "CREATE TABLE data_101 (id INTEGER PRIMARY KEY AUTOINCREMENT, start CHAR(20), \"end\" CHAR(20), "
    "printed INTEGER DEFAULT 0, restricted INTEGER DEFAULT 0, active LOGICAL DEFAULT 1, time TIMESTAMP, "
    "lastprinted CHAR(20))",
    "CREATE TABLE data_102 (idpool INTEGER, start INTEGER, \"end\" INTEGER, time TIMESTAMP)",
    "CREATE TABLE data_106 (idPacjenta INTEGER PRIMARY KEY AUTOINCREMENT, imie CHAR(40), nazwisko CHAR(60), "
    "pesel CHAR(11), miasto CHAR(60), kodPocztowy CHAR(6), ulica CHAR(80), nrDomu CHAR(10), nrMieszk CHAR(10), "
    "plec CHAR(1), telefon CHAR(30), dataUr DATE, KCh CHAR(60), przewlekle LOGICAL DEFAULT 0, uprawnienia CHAR(80), "
    "proFamilia LOGICAL DEFAULT 0, proAuctore LOGICAL DEFAULT 0, uwagi CHAR(500))",
    "CREATE TABLE data_107 (KOD_ATC CHAR(7), NAZWA CHAR(200))",
    "CREATE TABLE data_108 (idLeku INTEGER PRIMARY KEY AUTOINCREMENT, nazwa CHAR(100), rodzajOpak CHAR(100), "
    "dawka CHAR(40), jm CHAR(30), ilosc CHAR(40), atc CHAR(7), receptariusz LOGICAL DEFAULT 0, uwagi CHAR(500))",
    "CREATE TABLE data_109 (swd_nazwa1 CHAR(100), swd_nazwa2 CHAR(100), swd_adres1 CHAR(100), swd_adres2 CHAR(100), "
    "swd_dodinfo CHAR(100), swd_symbolkch CHAR(3), swd_fontname CHAR(30) DEFAULT 'Liberation Sans', "
    "swd_framesize INTEGER DEFAULT 0, swd_rcwidth INTEGER DEFAULT 99, swd_rcheight INTEGER DEFAULT 210, "
    "numerowanie LOGICAL DEFAULT 1, frameexist LOGICAL DEFAULT 1, drukNrNFZ LOGICAL DEFAULT 1, boldBase LOGICAL DEFAULT 0, "
    "druk_Tekst CHAR(100) DEFAULT 'Dane podmiotu drukującego', daneId CHAR(50))",
    "CREATE TABLE data_110 (idLeku INTEGER PRIMARY KEY AUTOINCREMENT, nazwa CHAR(100), rodzajOpak CHAR(100), "
    "dawka CHAR(40), jm CHAR(30), ilosc CHAR(40), atc CHAR(7), receptariusz LOGICAL DEFAULT 0, uwagi CHAR(500))",
};

// Lookups that the stores make by these columns.
const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS data_101_zakres ON data_101(start, \"end\")",
    "CREATE INDEX IF NOT EXISTS data_102_pula ON data_102(idpool, start)",
    "CREATE INDEX IF NOT EXISTS data_102_koniec ON data_102(idpool, \"end\", start)",
    "CREATE INDEX IF NOT EXISTS data_108_nazwa ON data_108(nazwa)",
    "CREATE INDEX IF NOT EXISTS data_107_kod ON data_107(KOD_ATC)",
};

// The version the file's header holds (PRAGMA user_version): the steps that correct data rather
// than add columns run once, while the stored version is below their own.
const int kMainBaseUnitsVersion = 9;
const int kSchemaVersion = Schema::kStoreVersion;

// 10: the register of issued prescriptions (store/svIssueRegister.h tells what the columns hold).
// No foreign keys: deleting a patient, a drug or a pool deletes no record.
const char* const kRegisterTables[] = {
    "CREATE TABLE data_112 (id INTEGER PRIMARY KEY AUTOINCREMENT, time TIMESTAMP NOT NULL, workstation CHAR(100), "
    "idpool INTEGER, first CHAR(22), last CHAR(22), stem CHAR(22), first_serial INTEGER, last_serial INTEGER, "
    "count INTEGER, kind CHAR(6), fate CHAR(12) DEFAULT 'unconfirmed', kept CHAR(22), "
    "idPacjenta INTEGER, pesel CHAR(11), imie CHAR(40), nazwisko CHAR(60), miasto CHAR(60), kodPocztowy CHAR(6), "
    "ulica CHAR(80), nrDomu CHAR(10), nrMieszk CHAR(10), dataUr DATE, plec CHAR(1), KCh CHAR(60), uprawnienia CHAR(80), "
    "proFamilia INTEGER DEFAULT 0, proAuctore INTEGER DEFAULT 0, przewlekle INTEGER DEFAULT 0, dataWystawienia DATE, "
    "dataRealizacji DATE, lekarz CHAR(100), prawoWyk CHAR(100));",
    "CREATE TABLE data_113 (idwpisu INTEGER NOT NULL, lp INTEGER, nazwa CHAR(100), postac CHAR(100), dawka CHAR(40), "
    "ilosc REAL, jm CHAR(30), odplat CHAR(10), dawkowanie CHAR(200), nieZamieniac INTEGER DEFAULT 0);",
    "CREATE INDEX data_112_czas ON data_112(time);",
    "CREATE INDEX data_112_pesel ON data_112(pesel, time);",
    "CREATE INDEX data_112_numer ON data_112(stem, last_serial);",
    "CREATE INDEX data_112_pierwszy ON data_112(first);",
    "CREATE INDEX data_112_pula ON data_112(idpool, first_serial);",
    "CREATE INDEX data_113_wpis ON data_113(idwpisu, lp);",
};

bool indexExists(const QString& name)
{
    QSqlQuery q(Db::Connection());
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"));
    q.addBindValue(name);
    return q.exec() && q.next();
}

int storedVersion()
{
    QSqlQuery q(Db::Connection());
    return q.exec(QStringLiteral("PRAGMA user_version")) && q.next() ? q.value(0).toInt() : 0;
}

// Units of strength that the main base of earlier versions kept in the column of the prescribed
// quantity's unit.
const char* const kDoseUnits[] = {
    "%", "CFU", "g", "j.m.", "j.m./kroplę", "j.m./ml", "mg", "mg+j.m.+j.m./ml", "mg/0,4 ml", "mg/0,5 ml", "mg/24 h",
    "mg/5 ml", "mg/dawkę", "mg/g", "mg/ml", "µg", "µg/dawkę", "µg/g+mg/g", "µg/h", "µg/ml",
};

bool isDoseUnit(const QString& unit)
{
    for (const char* u : kDoseUnits)
        if (unit == QString::fromUtf8(u))
            return true;
    return false;
}

// The strength with its unit: "850" in "mg" is "850 mg". A combination whose unit names each part
// gives each part its own ("50+0,5" in "µg/g+mg/g": "50 µg/g+0,5 mg/g"); a strength that already
// says more than numbers stays as it is.
QString doseWithUnit(const QString& dose, const QString& unit)
{
    static const QRegularExpression bare(QStringLiteral("^[0-9]+(,[0-9]+)?(\\+[0-9]+(,[0-9]+)?)*$"));
    const QString d = dose.trimmed();
    if (!bare.match(d).hasMatch())
        return dose;
    const QStringList parts = d.split(QLatin1Char('+'));
    const QStringList units = unit.split(QLatin1Char('+'));
    if (units.size() > 1 && units.size() == parts.size()) {
        QStringList out;
        for (qsizetype i = 0; i < parts.size(); ++i)
            out << parts.at(i) + QLatin1Char(' ') + units.at(i);
        return out.join(QLatin1Char('+'));
    }
    return d + QLatin1Char(' ') + unit;
}

QString sqlText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The main base's rows whose unit column holds a unit of strength: the strength takes the unit
// and the column is left blank, which the window shows and prints as "op.".
void correctMainBaseUnits(QStringList& l)
{
    QSqlQuery q(Db::Connection());
    if (!q.exec(QStringLiteral("SELECT rowid, dawka, jm FROM data_108 ORDER BY rowid")))
        return;
    while (q.next()) {
        const QString unit = q.value(2).toString().trimmed();
        if (!isDoseUnit(unit))
            continue;
        l << QStringLiteral("UPDATE data_108 SET dawka=%1, jm='' WHERE rowid=%2;")
                 .arg(sqlText(doseWithUnit(q.value(1).toString(), unit)))
                 .arg(q.value(0).toLongLong());
    }
}

bool loadTsv(const QString& relative, const QString& table, const QStringList& columns, QString* error)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return Schema::ReadShippedRows(
        relative, columns.size(),
        [&](const QStringList& fields) {
            QVariantList values;
            for (const QString& field : fields)
                values << field;
            return Db::Exec(sql, values, error);
        },
        error);
}

// The shipped drug base's payment levels (its 8th column): the fresh installation loads the
// older columns, and the level's column exists only after the upgrade. Rows were appended in
// the file's order, so row n of the file is rowid n.
bool loadPaymentLevels(QString* error)
{
    QFile f(Paths::assetPath(QStringLiteral("drugs/leki.tsv")));
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("Nie można odczytać pliku „%1”.").arg(f.fileName());
        return false;
    }
    f.readLine(); // header
    QStringList statements;
    qint64 row = 0;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        ++row;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = false;
        const int level = fields.value(7).trimmed().toInt(&ok);
        if (ok && level != 0)
            statements << QStringLiteral("UPDATE data_108 SET odplat=%1 WHERE rowid=%2").arg(level).arg(row);
    }
    return statements.isEmpty() || Db::ExecScript(statements, error);
}
} // namespace

namespace Schema
{
QStringList CollectUpgradeStatements()
{
    QStringList l;
    // 1-3: the kind column of pools, the payment column of both drug bases.
    if (missing(QStringLiteral("data_101"), QStringLiteral("rodzaj"))) {
        add(l, "ALTER TABLE data_101 ADD COLUMN rodzaj INTEGER DEFAULT '1';");
        add(l, "UPDATE data_101 SET rodzaj=1;");
    }
    for (const char* t : {"data_108", "data_110"}) {
        if (missing(QLatin1String(t), QStringLiteral("odplat"))) {
            l << QStringLiteral("ALTER TABLE %1 ADD COLUMN odplat INTEGER DEFAULT '0';").arg(QLatin1String(t));
            l << QStringLiteral("UPDATE %1 SET odplat=0;").arg(QLatin1String(t));
        }
    }
    // 4: the settings table: the doctor column and the printer columns with the visits table.
    if (narrower(QStringLiteral("data_109"), QStringLiteral("daneid"), 100))
        add(l, "ALTER TABLE data_109 ALTER COLUMN daneid daneid CHAR(100);");
    if (missing(QStringLiteral("data_109"), QStringLiteral("prn_single_name"))) {
        for (const PrinterColumn& c : kPrinterColumns) {
            l << QStringLiteral("ALTER TABLE data_109 ADD COLUMN %1 %2;").arg(QLatin1String(c.name), QLatin1String(c.type));
            if (c.update)
                l << QStringLiteral("UPDATE data_109 SET %1=%2;").arg(QLatin1String(c.name), QLatin1String(c.update));
        }
        add(l, "CREATE TABLE data_111 (id AUTOINC, data_wizyty TIMESTAMP CONSTRAINT NOT NULL, nr_recepty CHAR(20), "
               "id_pacjent INTEGER CONSTRAINT NOT NULL, zapisane_leki CHAR(500), uwagi CHAR(500), "
               "CONSTRAINT wizyty_pk PRIMARY KEY( id ASC ));");
        add(l, "CREATE INDEX wizyty_data ON data_111( data_wizyty );");
    }
    // 5: 22-digit numbers; pools added from now on are of kind 5.
    if (narrower(QStringLiteral("data_101"), QStringLiteral("start"), 22)) {
        add(l, "ALTER TABLE data_101 ALTER start start CHAR(22);");
        add(l, "ALTER TABLE data_101 ALTER \"end\" \"end\" CHAR(22);");
        add(l, "ALTER TABLE data_101 ALTER lastprinted lastprinted CHAR(22);");
        add(l, "ALTER TABLE data_101 ALTER rodzaj rodzaj INTEGER DEFAULT '5';");
    }
    // 6: the form pattern, REGON, footer, frames, licence and the font slots.
    if (missing(QStringLiteral("data_109"), QStringLiteral("wzorRecepty"))) {
        add(l, "ALTER TABLE data_109 ADD COLUMN wzorRecepty CHAR(16) DEFAULT '2011-12-23';");
        add(l, "UPDATE data_109 SET wzorrecepty='2011-12-23' ;");
        add(l, "ALTER TABLE data_109 ADD COLUMN swd_regon CHAR(14);");
        add(l, "UPDATE data_109 SET swd_fontname='Liberation Sans' ;");
        add(l, "ALTER TABLE data_109 ADD COLUMN stopkapolozenie INTEGER DEFAULT '0';");
        add(l, "UPDATE data_109 SET stopkapolozenie=0 ;");
        add(l, "ALTER TABLE data_109 ALTER COLUMN druk_tekst druk_tekst CHAR(200) DEFAULT 'Dane podmiotu drukującego';");
        add(l, "ALTER TABLE data_109 ADD COLUMN ramkiLekiWl LOGICAL DEFAULT 'True';");
        add(l, "UPDATE data_109 SET ramkiLekiWl=True ;");
        for (const char* c : {"ramkiWewnPrzeryw", "nrPrawaDrukuj", "regonDrukuj"}) {
            l << QStringLiteral("ALTER TABLE data_109 ADD COLUMN %1 INTEGER DEFAULT '0';").arg(QLatin1String(c));
            l << QStringLiteral("UPDATE data_109 SET %1=0 ;").arg(QLatin1String(c));
        }
        for (int i = 1; i <= 10; ++i) {
            const QString slot = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            l << QStringLiteral("ALTER TABLE data_109 ADD COLUMN czcionka%1 CHAR(30) DEFAULT 'Liberation Sans';").arg(slot);
            l << QStringLiteral("UPDATE data_109 SET czcionka%1='Liberation Sans' ;").arg(slot);
        }
        for (int i = 1; i <= 10; ++i) {
            const QString slot = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            l << QStringLiteral("ALTER TABLE data_109 ADD COLUMN pogrub%1 LOGICAL DEFAULT 'False';").arg(slot);
            l << QStringLiteral("UPDATE data_109 SET pogrub%1=False ;").arg(slot);
        }
        for (int i = 1; i <= 10; ++i) {
            const QString slot = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            const int size = kFontSizeWhenAdded[i - 1];
            l << QStringLiteral("ALTER TABLE data_109 ADD COLUMN czcionkarozmiar%1 INTEGER DEFAULT '%2' ;").arg(slot).arg(size);
            l << QStringLiteral("UPDATE data_109 SET czcionkarozmiar%1=%2 ;").arg(slot).arg(size);
        }
    }
    // 7: the visits table, only when it exists.
    if (Db::TableExists(QStringLiteral("data_111")) && narrower(QStringLiteral("data_111"), QStringLiteral("nr_recepty"), 22))
        add(l, "ALTER TABLE data_111 ALTER COLUMN nr_recepty nr_recepty CHAR(22);");
    // 8: the doctor's speciality and licence.
    if (missing(QStringLiteral("data_109"), QStringLiteral("daneid1"))) {
        add(l, "ALTER TABLE data_109 ADD COLUMN daneid1 CHAR(100);");
        add(l, "ALTER TABLE data_109 ADD COLUMN daneid2 CHAR(100);");
    }
    // 9: the main base printed the strength's unit as the quantity's ("850" over "1 mg"). Once:
    // a unit a later base gives on purpose is not taken for an old one. The own drugs are the
    // doctor's and stay as they are.
    const int version = storedVersion();
    if (version < kMainBaseUnitsVersion)
        correctMainBaseUnits(l);
    // 10: the register of issued prescriptions and its drug lines.
    if (!Db::TableExists(QStringLiteral("data_112")))
        for (const char* s : kRegisterTables)
            add(l, s);
    // The window's search text finds surnames through an index, not by reading every record.
    if (!indexExists(QStringLiteral("data_112_nazwisko")))
        add(l, "CREATE INDEX data_112_nazwisko ON data_112(nazwisko COLLATE NOCASE);");
    // The settings row's limit below which the panels warn that a pool runs out of free numbers.
    if (missing(QStringLiteral("data_109"), QStringLiteral("pulaLimitWolnych")))
        add(l, "ALTER TABLE data_109 ADD COLUMN pulaLimitWolnych INTEGER DEFAULT '20';");
    if (version < kSchemaVersion)
        l << QStringLiteral("PRAGMA user_version=%1;").arg(kSchemaVersion);
    return l;
}

bool UpgradeSchema(QString* error, bool makeBackup)
{
    // The write lock first: a second process starting at the same moment waits, then finds the
    // schema current and collects nothing.
    if (!Db::BeginImmediate(error))
        return false;
    const QStringList statements = CollectUpgradeStatements();
    if (statements.isEmpty())
        return Db::Commit(error);
    // A copy before anything changes: the file holds every pool and patient. It is written beside
    // the backup and takes the backup's place only when the upgrade has committed, so an attempt
    // that fails (again and again) never replaces the backup of the last good state.
    const QString path = Db::FilePath();
    const QString copy = BackupPath(path);
    const QString partial = copy + QStringLiteral(".tmp");
    QFile::remove(partial);
    if (makeBackup && !QFile::copy(path, partial)) {
        QFile::remove(partial);
        Db::Rollback();
        if (error)
            *error = QStringLiteral("Nie można utworzyć kopii bazy danych „%1”.").arg(copy);
        return false;
    }
    // A copy takes the mode of its source, which an older version left open to others.
    if (makeBackup)
        Paths::makeFilePrivate(partial);
    bool ok = Db::ExecStatements(statements, error);
    if (ok)
        ok = Db::Commit(error); // a failed commit has rolled back: nothing changed
    else
        Db::Rollback();
    FreeSharedTables();
    if (!ok) {
        QFile::remove(partial);
        return false;
    }
    if (makeBackup && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(copy).constData()) != 0) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("Nie można utworzyć kopii bazy danych „%1”.").arg(copy);
        return false;
    }
    return true;
}

bool CreateFreshDatabase(const QString& path, QString* error)
{
    if (!Db::Open(path, error))
        return false;
    // Under the write lock: of two processes creating the installation at once, the second
    // finds the tables there.
    if (!Db::BeginImmediate(error))
        return false;
    if (Db::TableExists(QStringLiteral("data_101")))
        return Db::Commit(error);
    QStringList statements;
    for (const char* s : kOlderTables)
        statements << QString::fromUtf8(s);
    const bool ok = Db::ExecStatements(statements, error)
        && loadTsv(QStringLiteral("drugs/atc.tsv"), QStringLiteral("data_107"), {"KOD_ATC", "NAZWA"}, error)
        && loadTsv(QStringLiteral("drugs/leki.tsv"), QStringLiteral("data_108"),
                   {"nazwa", "rodzajOpak", "dawka", "jm", "ilosc", "atc", "receptariusz"}, error);
    if (!ok) {
        Db::Rollback();
        return false;
    }
    return Db::Commit(error);
}

bool ReadShippedRows(const QString& relative, qsizetype columns, const std::function<bool(const QStringList&)>& row,
                     QString* error)
{
    QFile f(Paths::assetPath(relative));
    if (!f.exists())
        return true; // a build without the shipped data starts with an empty base
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("Nie można odczytać pliku „%1”.").arg(f.fileName());
        return false;
    }
    f.readLine(); // header
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        fields.resize(columns);
        if (!row(fields))
            return false;
    }
    return true;
}

QString BackupPath(const QString& storePath)
{
    return storePath + QStringLiteral(".kopia");
}

bool QuickCheck(QString* finding)
{
    QSqlQuery q(Db::Connection());
    // The check reads every page once: mapped, the pages are not copied through the page cache.
    // Only for the check; the store's own reads and writes keep to plain file access.
    q.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    const bool ran = q.exec(QStringLiteral("PRAGMA quick_check(1)"));
    const QString first = ran && q.next() ? q.value(0).toString() : QString();
    const QString failure = ran ? QString() : q.lastError().text().simplified();
    q.finish();
    q.exec(QStringLiteral("PRAGMA mmap_size=0"));
    if (!ran) {
        if (finding)
            *finding = failure;
        return false;
    }
    if (first == QLatin1String("ok"))
        return true;
    if (finding)
        *finding = first.isEmpty() ? QStringLiteral("brak wyniku kontroli") : first.simplified();
    return false;
}

namespace
{
// The integrity check reads the whole file: seconds for a register of a million records, at
// every start of solvira-cli. A file that passed it and has not changed since is not read
// again. "Not changed" is the same device, inode, size, modification time and status-change
// time: every write moves the last two, and the status-change time cannot be set back, so a
// file copied or restored over the store is checked anew.
QString fileStamp(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1 %2 %3 %4.%5 %6.%7")
        .arg(qulonglong(st.st_dev))
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(qlonglong(st.st_mtim.tv_sec))
        .arg(qlonglong(st.st_mtim.tv_nsec))
        .arg(qlonglong(st.st_ctim.tv_sec))
        .arg(qlonglong(st.st_ctim.tv_nsec));
}

bool passedUnchanged(const QString& path)
{
    QFile f(CheckedStampPath(path));
    const QString stamp = fileStamp(path);
    return !stamp.isEmpty() && f.open(QIODevice::ReadOnly) && QString::fromLatin1(f.readAll()).trimmed() == stamp;
}

// Best effort: a folder that cannot be written only means the next start checks again.
// File times move in clock ticks, so a write a few milliseconds after a change can leave them as
// they were: a file changed in the last seconds is not noted, and is checked at the next start.
void rememberPassed(const QString& path)
{
    struct stat st{};
    const qint64 now = QDateTime::currentSecsSinceEpoch(); // the file system's clock, not the program's
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || now - st.st_mtim.tv_sec < 3
        || now - st.st_ctim.tv_sec < 3)
        return;
    const QString stamp = fileStamp(path);
    QFile f(CheckedStampPath(path));
    if (stamp.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(stamp.toLatin1() + '\n');
    f.close();
    Paths::makeFilePrivate(f.fileName());
}
} // namespace

QString CheckedStampPath(const QString& storePath)
{
    return storePath + QStringLiteral(".kontrola");
}

bool OpenStore(const QString& folder, QString* error, TStoreUse use, QString* warning)
{
    const QString path = QDir(folder).filePath(Db::kFileName);
    const QString backup = BackupPath(path);
    // Said after every refusal, so the user knows what is left to fall back on.
    auto refuse = [&](const QString& cause) {
        Db::Close();
        if (error) {
            *error = QStringLiteral("Nie można otworzyć bazy danych „%1”: %2").arg(path, cause);
            if (!error->endsWith(QLatin1Char('.')))
                *error += QLatin1Char('.');
            if (QFileInfo::exists(backup))
                *error += QStringLiteral(" Kopia zapasowa: „%1”.").arg(backup);
        }
        return false;
    };
    QString cause;
    const QFileInfo info(path);
    // Only a missing file makes a new installation: an existing one, however empty or damaged,
    // holds (or held) the user's pools and is never replaced.
    if (!info.exists() && !info.isSymLink()) {
        if (!CreateStoreFile(path, &cause))
            return refuse(ExplainStoreFailure(cause));
    } else if (info.isDir()) {
        return refuse(QStringLiteral("w miejscu pliku bazy jest folder."));
    } else if (info.size() == 0) {
        return refuse(QStringLiteral("plik jest pusty (0 bajtów) — nie jest bazą danych programu; nic nie zostało zmienione."));
    } else if (QFile probe(path); !probe.open(QIODevice::ReadOnly)) {
        return refuse(QStringLiteral("nie można odczytać pliku (%1).").arg(probe.errorString()));
    } else if (use == TStoreUse::Write && !info.isWritable()) {
        return refuse(QStringLiteral("plik bazy jest tylko do odczytu; nic nie zostało zapisane."));
    }
    if (!Db::Open(path, &cause))
        return refuse(ExplainStoreFailure(cause));
    if (!Db::TableExists(QStringLiteral("data_101")))
        return refuse(QStringLiteral("plik nie zawiera tabel programu; nic nie zostało zmienione."));
    // Damage inside the file (a torn or overwritten page) shows only here: a writer would spread it.
    QString finding;
    const bool checked = passedUnchanged(path);
    if (!checked && !QuickCheck(&finding)) {
        if (use == TStoreUse::Write)
            return refuse(QStringLiteral("plik jest uszkodzony (kontrola spójności: %1); nic nie zostało zapisane.").arg(finding));
        if (warning) {
            *warning = QStringLiteral("Uwaga: baza danych „%1” jest uszkodzona (kontrola spójności: %2); odczytane dane mogą być niepełne.").arg(path, finding);
            if (QFileInfo::exists(backup))
                *warning += QStringLiteral(" Kopia zapasowa: „%1”.").arg(backup);
        }
        return true; // read as it is: no upgrade, no index is written into a damaged file
    }
    if (!checked)
        rememberPassed(path);
    bool ok = UpgradeSchema(&cause);
    // The visits table that the upgrade creates is widened by the next upgrade; that one runs
    // now, so an installation is current after one start and later starts change nothing.
    // The backup stays the file as it was before this start.
    if (ok && !CollectUpgradeStatements().isEmpty())
        ok = UpgradeSchema(&cause, false);
    if (ok) {
        QStringList indexes;
        for (const char* s : kIndexes)
            indexes << QString::fromUtf8(s);
        ok = Db::ExecScript(indexes, &cause);
    }
    if (!ok)
        return refuse(ExplainStoreFailure(cause));
    return true;
}

bool CreateStoreFile(const QString& path, QString* error)
{
    // Built in a file of its own and moved into place complete: a start cut off half-way leaves
    // no empty or half-made store behind that the next start would have to refuse.
    QString partial;
    {
        QTemporaryFile f(path + QStringLiteral(".XXXXXX.nowa"));
        f.setAutoRemove(false);
        if (!f.open()) {
            if (error)
                *error = f.errorString();
            return false;
        }
        partial = f.fileName();
    }
    // Patients' data: the owner's only.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    // Current before it appears: upgraded (twice: the second widens the visits table the first
    // makes; no backup of a file nobody used) and with the shipped drugs' payment levels, whose
    // column only the upgrade adds.
    bool ok = CreateFreshDatabase(partial, error) && UpgradeSchema(error, false);
    if (ok && !CollectUpgradeStatements().isEmpty())
        ok = UpgradeSchema(error, false);
    ok = ok && loadPaymentLevels(error);
    Db::Close();
    // No replacing: when another process made the store meanwhile, its file stays.
    if (!ok || (!QFile::rename(partial, path) && !QFileInfo::exists(path))) {
        QFile::remove(partial);
        if (ok && error)
            *error = QStringLiteral("nie można utworzyć pliku");
        return false;
    }
    QFile::remove(partial);
    return true;
}

QString ExplainStoreFailure(const QString& cause)
{
    struct TReason
    {
        const char* const words[3];
        const char* text;
    };
    static const TReason reasons[] = {
        {{"locked", "busy", "lock timeout"}, "baza jest zablokowana przez inny program; zamknij go i uruchom program ponownie"},
        {{"read-only transaction", "permission denied for", nullptr},
         "baza danych na serwerze jest dla tego użytkownika tylko do odczytu; nic nie zostało zapisane"},
        {{"readonly", "read-only", nullptr}, "plik bazy lub jego folder jest tylko do odczytu"},
        {{"not a database", "malformed", "corrupt"}, "plik jest uszkodzony lub nie jest bazą danych programu"},
        {{"disk i/o", "database or disk is full", nullptr}, "błąd zapisu na dysku (brak miejsca lub uszkodzony nośnik)"},
        {{"unable to open", "cannot open", nullptr}, "brak dostępu do pliku bazy lub do jego folderu"},
    };
    const QString lower = cause.toLower();
    // The server gone mid-way (restarted, cut off): said as a failed connection is said.
    static const char* const lost[] = {"server closed the connection", "terminating connection", "no connection to the server",
                                       "could not connect to server", "could not send data to server",
                                       "could not receive data from server"};
    const QString lostText = QStringLiteral("Brak połączenia z serwerem bazy danych: ");
    for (const char* word : lost)
        if (lower.contains(QLatin1String(word)))
            return cause.startsWith(lostText) ? cause : lostText + cause;
    for (const TReason& r : reasons)
        for (const char* word : r.words)
            if (word && lower.contains(QLatin1String(word)))
                return QString::fromUtf8(r.text) + QStringLiteral(" (") + cause + QLatin1Char(')');
    return cause;
}
} // namespace Schema
