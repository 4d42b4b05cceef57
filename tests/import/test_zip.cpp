// XMZ archives: entries in memory, case-blind names, hostile archives refused without writes.
#include "XmzFixture.h"
#include "import/btZipStream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace
{
// Tests TZipFile and TZipFileStream on archives that WriteZip writes or that are patched by hand.
// Entries are read into memory in directory order, names match without regard to case, and folder
// entries are skipped. Archives that are damaged, too large, have too many entries, take too long
// to unpack or have directory records sharing data are refused with a specific error, at opening
// or at reading, without writing files anywhere. filesBelow lists every file under a folder,
// hidden ones included, recursively, so a test can check that only the archive exists. le32, put16
// and put32 read and write little-endian fields for SharedDataArchive, which rewrites a one-entry
// archive's central directory.
QStringList filesBelow(const QString& dir)
{
    QStringList all;
    const auto list = QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& i : list)
        all << (i.isDir() ? filesBelow(i.absoluteFilePath()) : QStringList{i.absoluteFilePath()});
    return all;
}

TEST(Zip, EntriesAreReadInOrderAndNamesMatchWithoutCase)
{
    TempDataFolder dir(true);
    const QString path = dir.file(QStringLiteral("pule.xmz"));
    ASSERT_TRUE(WriteZip(path, {{"first.xml", "<a/>"}, {"folder/", ""}, {"second.xml", "<b/>"}}));
    TZipFile zip(path);
    ASSERT_TRUE(zip.isOpen()) << qPrintable(zip.errorString());
    EXPECT_EQ(zip.EntryNames(), (QStringList{"first.xml", "second.xml"})); // the folder entry is skipped
    // Looking up "SECOND.XML" finds "second.xml", so the lookup ignores case.
    TZipFileStream upper(zip, QStringLiteral("SECOND.XML"));
    ASSERT_TRUE(upper.ok());
    EXPECT_EQ(upper.readAll(), QByteArray("<b/>"));
    // A missing name gives a stream that is not ok and carries an error text.
    TZipFileStream missing(zip, QStringLiteral("third.xml"));
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.errorString().isEmpty());
    EXPECT_EQ(filesBelow(dir.path()), QStringList{path}); // nothing written beside the archive
}

TEST(Zip, NamesDifferingOnlyInCaseAreReadByPosition)
{
    TempDataFolder dir;
    const QString path = dir.file(QStringLiteral("pule.xmz"));
    // The two names are equal apart from case, so a name lookup reaches only the first, and the
    // second is read by its index.
    ASSERT_TRUE(WriteZip(path, {{"pula.xml", "<a/>"}, {"PULA.XML", "<b/>"}}));
    TZipFile zip(path);
    ASSERT_EQ(zip.EntryNames().size(), 2);
    EXPECT_EQ(TZipFileStream(zip, QStringLiteral("PULA.XML")).readAll(), QByteArray("<a/>")); // the first match
    EXPECT_EQ(TZipFileStream(zip, qsizetype(0)).readAll(), QByteArray("<a/>"));
    EXPECT_EQ(TZipFileStream(zip, qsizetype(1)).readAll(), QByteArray("<b/>"));
    // Index 2 is past the two entries.
    EXPECT_FALSE(TZipFileStream(zip, qsizetype(2)).ok());
}

TEST(Zip, HostileArchivesWriteNothingAnywhere)
{
    TempDataFolder dir(true);
    QDir().mkpath(dir.file(QStringLiteral("inner")));
    // The working directory is set inside the test folder so that relative entry names resolve
    // there; it is set back to the test folder at the end.
    QDir::setCurrent(dir.file(QStringLiteral("inner")));
    const QString path = dir.file(QStringLiteral("inner/zly.xmz"));
    // One entry name climbs two levels and one names an absolute path.
    ASSERT_TRUE(WriteZip(path, {{"../../escape.xml", "<x/>"}, {"/tmp/solvira-absolute.xml", "<y/>"}}));
    TZipFile zip(path);
    ASSERT_TRUE(zip.isOpen());
    for (const QString& name : zip.EntryNames()) {
        TZipFileStream s(zip, name);
        EXPECT_TRUE(s.ok()); // read in memory, harmless
    }
    // Only the archive exists afterwards, and the absolute path was not created.
    EXPECT_EQ(filesBelow(dir.path()), QStringList{path});
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/solvira-absolute.xml")));
    QDir::setCurrent(dir.path());
}

TEST(Zip, OversizedEntryAndDamagedArchiveAreRefused)
{
    TempDataFolder dir;
    const QString big = dir.file(QStringLiteral("big.xmz"));
    // Highly compressible: a small archive whose entry unpacks beyond the limit.
    ASSERT_TRUE(WriteZip(big, {{"bomb.xml", QByteArray(TZipFile::kMaxEntrySize + 1, ' ')}}));
    // Spaces compress well, so the archive stays under 1 MB even though its entry is one byte over
    // kMaxEntrySize.
    EXPECT_LT(QFile(big).size(), 1024 * 1024);
    TZipFile zip(big);
    ASSERT_TRUE(zip.isOpen());
    QByteArray data;
    QString error;
    // Reading refuses the entry, leaves data empty and names the size as the reason.
    EXPECT_FALSE(zip.ReadEntry(QStringLiteral("bomb.xml"), &data, &error));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Plik XMZ jest zbyt duży")));

    const QString junk = dir.file(QStringLiteral("junk.xmz"));
    // A plain text file has no zip structure, so opening it fails with an error text.
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("to nie jest archiwum zip");
    f.close();
    TZipFile bad(junk);
    EXPECT_FALSE(bad.isOpen());
    EXPECT_FALSE(bad.errorString().isEmpty());
    // A file that does not exist cannot be opened either.
    EXPECT_FALSE(TZipFile(dir.file(QStringLiteral("missing.xmz"))).isOpen());
}

TEST(Zip, TooManyEntriesAreRefused)
{
    TempDataFolder dir;
    QList<QPair<QString, QByteArray>> entries;
    // i runs from 0 to kMaxEntries inclusive, one entry more than the limit.
    for (int i = 0; i <= TZipFile::kMaxEntries; ++i)
        entries.append({QStringLiteral("e%1.xml").arg(i), QByteArray("<a/>")});
    const QString path = dir.file(QStringLiteral("many.xmz"));
    ASSERT_TRUE(WriteZip(path, entries));
    TZipFile zip(path);
    EXPECT_FALSE(zip.isOpen());
    // The refusal comes at opening, and the message names the limit.
    EXPECT_EQ(zip.errorString(), QStringLiteral("Plik XMZ jest zbyt duży: archiwum ma więcej niż 1000 pozycji."));
    // The import says why, not that the archive is damaged.
    const CliRun r = runCli({"import", path}, dir.file(QStringLiteral("dane")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("Plik XMZ jest zbyt duży: archiwum ma więcej niż 1000 pozycji.\n"
                                    "Import pul numeracyjnych zakończył się niepowodzeniem.\n"));
}

// Assembles the four bytes at at low byte first, the order zip fields use; the quint8 casts keep
// signed chars from spreading sign bits.
quint32 le32(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

// Writes the low 16 bits of v low byte first at at and at + 1; higher bits are dropped.
void put16(QByteArray& b, qsizetype at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// Writes v as two little-endian halves, low half first.
void put32(QByteArray& b, qsizetype at, quint32 v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// An archive of one entry whose directory lists it `records` times under different names:
// every record points at the same compressed data.
QByteArray SharedDataArchive(const QString& scratch, const QByteArray& entry, int records)
{
    // Starts from a real one-entry archive, so the local header and compressed data are valid; an
    // empty result signals failure, which the test checks.
    if (!WriteZip(scratch, {{"e0000.xml", entry}}))
        return QByteArray();
    QFile f(scratch);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray zip = f.readAll();
    // The end-of-central-directory record is found by its signature, searching from the end; its
    // offset 16 holds where the central directory starts.
    const qsizetype eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const qsizetype cdOffset = le32(zip, eocd + 16);
    // With one entry, the central directory is a single record running up to the end record.
    const QByteArray record = zip.mid(cdOffset, eocd - cdOffset);
    // The local header and data are kept once, and every copied record keeps the original
    // local-header offset, so all records point at the same data.
    QByteArray out = zip.left(cdOffset);
    for (int i = 0; i < records; ++i) {
        QByteArray r = record;
        const QByteArray name = QStringLiteral("e%1.xml").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
        // A central directory record's file name begins at offset 46, and every new name is as
        // long as "e0000.xml", so the name-length field stays right for up to 10000 records.
        r.replace(46, name.size(), name);
        out += r;
    }
    // The end record is 22 bytes when it carries no comment.
    QByteArray end = zip.mid(eocd, 22);
    // Offsets 8 and 10 hold the entry counts and offset 12 the directory size, all rewritten for
    // the repeated records; the directory offset stays valid because the bytes before it are
    // unchanged.
    put16(end, 8, quint32(records));
    put16(end, 10, quint32(records));
    put32(end, 12, quint32(record.size() * records));
    out += end;
    return out;
}

// One archive and the limits it is opened with, the exact error expected at opening and, when it
// opens, the error expected reading entry 0; an empty text means no error.
struct HostileCase
{
    const char* what;
    QByteArray archive;
    TZipLimits limits;
    const char* openError; // empty when the archive opens
    const char* readError; // of its first entry, when it opens
};

TEST(Zip, ArchivesBeyondTheirBudgetOrSharingDataAreRefusedWithTheReason)
{
    TempDataFolder dir;
    const QString scratch = dir.file(QStringLiteral("scratch.xmz"));
    // Writes the entries to the scratch path and returns the archive's bytes, or an empty array if
    // they cannot be read back.
    auto archive = [&](const QList<QPair<QString, QByteArray>>& entries) {
        WriteZip(scratch, entries);
        QFile f(scratch);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    TZipLimits small;
    // Caps the total unpacked size at 250 bytes; the message for this limit names 1 MB.
    small.maxTotalSize = 250;
    TZipLimits noTime;
    // Allows zero milliseconds, so reading any entry runs out of time while opening still
    // succeeds.
    noTime.maxMillis = 0;
    // Three 100-byte entries, 300 bytes together: over the 250-byte total of small, within the
    // default.
    const QByteArray three = archive({{"a.xml", QByteArray(100, 'a')}, {"b.xml", QByteArray(100, 'b')}, {"c.xml", QByteArray(100, 'c')}});
    // Three records sharing data are refused as not a valid archive even though each is tiny; a
    // thousand records over one 1 MB entry would unpack to about 1000 MB, over the default total
    // of 128 MB.
    const HostileCase cases[] = {
        {"three records, one entry", SharedDataArchive(scratch, "<a/>", 3), {},
         "Plik nie jest poprawnym archiwum XMZ (pozycje archiwum współdzielą dane).", ""},
        // A small file that would unpack one 1 MB entry a thousand times.
        {"a thousand records, one large entry", SharedDataArchive(scratch, QByteArray(1024 * 1024, ' '), 1000), {},
         "Plik XMZ jest zbyt duży: po rozpakowaniu przekracza 128 MB.", ""},
        {"entries together beyond the total", three, small, "Plik XMZ jest zbyt duży: po rozpakowaniu przekracza 1 MB.", ""},
        {"within the total", three, {}, "", ""},
        {"out of time", three, noTime, "", "Plik XMZ jest zbyt duży: rozpakowywanie trwa dłużej niż 0 s."},
        {"one entry beyond its size", archive({{"bomb.xml", QByteArray(TZipFile::kMaxEntrySize + 1, ' ')}}), {}, "",
         "Plik XMZ jest zbyt duży: pozycja „bomb.xml” po rozpakowaniu przekracza 64 MB."},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.archive.isEmpty());
        // Each hostile archive is small on disk, under 1 MB, so the refusals rest on what it would
        // unpack to.
        EXPECT_LT(c.archive.size(), 1024 * 1024);
        const QString path = dir.file(QStringLiteral("hostile.xmz"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.archive);
        f.close();
        TZipFile zip(path, c.limits);
        // An archive that opens has an empty errorString, which matches an empty openError.
        EXPECT_EQ(zip.errorString(), QString::fromUtf8(c.openError));
        if (!zip.isOpen())
            continue;
        QByteArray data;
        QString error;
        // ReadEntryAt succeeds exactly when no read error is expected, that is when readError is
        // the empty string.
        EXPECT_EQ(zip.ReadEntryAt(0, &data, &error), *c.readError == 0);
        EXPECT_EQ(error, QString::fromUtf8(c.readError));
    }
}
} // namespace
