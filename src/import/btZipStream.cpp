/*
 * Opens a zip archive through libzip and reads whole entries into memory, within limits on the
 * entry count, the unpacked sizes and the time taken. The TZipFile constructor checks the count
 * and sums the sizes the directory states. It then parses the central directory itself to refuse
 * archives whose entries share bytes. Only after that does it keep the libzip handle, along with
 * the names of file entries and their libzip indexes. ReadEntry looks a name up, ignoring ASCII
 * case, and hands off to ReadEntryAt, which reads in 1 MiB pieces against a deadline started at
 * construction. TZipFileStream exposes one read entry as a read-only buffer device.
 */
#include "import/btZipStream.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
const QString kDamaged = QStringLiteral("Plik nie jest poprawnym archiwum XMZ (uszkodzone archiwum zip).");
const QString kSharedData = QStringLiteral("Plik nie jest poprawnym archiwum XMZ (pozycje archiwum współdzielą dane).");

QString tooManyEntries(qint64 limit)
{
    return QStringLiteral("Plik XMZ jest zbyt duży: archiwum ma więcej niż %1 pozycji.").arg(limit);
}

QString megabytes(qint64 bytes)
{
    // Rounds up to whole megabytes: 1 byte gives "1" and 1048577 bytes gives "2".
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

QString tooLargeTotal(qint64 limit)
{
    return QStringLiteral("Plik XMZ jest zbyt duży: po rozpakowaniu przekracza %1 MB.").arg(megabytes(limit));
}

QString tooLargeEntry(const QString& name, qint64 limit)
{
    return QStringLiteral("Plik XMZ jest zbyt duży: pozycja „%1” po rozpakowaniu przekracza %2 MB.").arg(name, megabytes(limit));
}

QString tooSlow(qint64 millis)
{
    // Rounds up to whole seconds: 1500 ms gives "2".
    return QStringLiteral("Plik XMZ jest zbyt duży: rozpakowywanie trwa dłużej niż %1 s.").arg((millis + 999) / 1000);
}

quint64 le(const QByteArray& b, qsizetype at, int bytes)
{
    // Little-endian value of the bytes at at..at+bytes-1. For example, 0x50 0x4B read with bytes =
    // 2 gives 0x4B50. The caller must keep the range inside b.
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

QByteArray readAt(QFile& f, quint64 offset, qint64 length)
{
    // An offset past the end or a failed seek gives an empty array, which every caller treats as a
    // short read.
    if (offset > quint64(f.size()) || !f.seek(qint64(offset)))
        return QByteArray();
    return f.read(length);
}

// The span of one entry in the file: its local header, name, extra field and compressed data.
struct Span
{
    quint64 begin = 0;
    quint64 end = 0;
};

// Reads the central directory itself (the zip library does not tell where an entry's data
// lies) and answers whether every entry has bytes of its own. Nothing when the directory
// cannot be read.
std::optional<bool> entriesHaveOwnData(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    // The end record is 22 bytes plus a comment of at most 65535, so it lies within the file's
    // last 22 + 65535 bytes.
    const qint64 tailLength = std::min<qint64>(size, 22 + 65535);
    const QByteArray tail = readAt(f, quint64(size - tailLength), tailLength);
    if (tail.size() != tailLength)
        return std::nullopt;
    // The end record: the last signature whose comment reaches the end of the file.
    qsizetype eocd = -1;
    // Scanning backwards from the last possible start. A signature inside a comment is skipped
    // unless its stated comment length ends exactly at the file's end.
    for (qsizetype i = tail.size() - 22; i >= 0 && eocd < 0; --i)
        if (le(tail, i, 4) == 0x06054b50 && i + 22 + qsizetype(le(tail, i + 20, 2)) == tail.size())
            eocd = i;
    if (eocd < 0)
        return std::nullopt;
    // Offsets 10, 12 and 16 of the end record hold the entry count, the directory size and the
    // directory offset.
    quint64 count = le(tail, eocd + 10, 2);
    quint64 cdSize = le(tail, eocd + 12, 4);
    quint64 cdOffset = le(tail, eocd + 16, 4);
    // A field filled with all ones means its real value is in the zip64 end record.
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
        // Zip64: the locator just before the end record points at the zip64 end record.
        if (eocd < 20 || le(tail, eocd - 20, 4) != 0x07064b50)
            return std::nullopt;
        // The locator's 8-byte field at +8 is the file offset of the 56-byte zip64 end record.
        const QByteArray z = readAt(f, le(tail, eocd - 20 + 8, 8), 56);
        if (z.size() != 56 || le(z, 0, 4) != 0x06064b50)
            return std::nullopt;
        count = le(z, 32, 8);
        cdSize = le(z, 40, 8);
        cdOffset = le(z, 48, 8);
    }
    // Each central header has at least 46 bytes. A directory of 460 bytes can therefore hold at
    // most 10 entries, and a larger count is refused before reading.
    if (cdSize > quint64(size) || count > cdSize / 46)
        return std::nullopt;
    const QByteArray cd = readAt(f, cdOffset, qint64(cdSize));
    if (quint64(cd.size()) != cdSize)
        return std::nullopt;
    std::vector<Span> spans;
    qsizetype at = 0;
    for (quint64 n = 0; n < count; ++n) {
        if (at + 46 > cd.size() || le(cd, at, 4) != 0x02014b50)
            return std::nullopt;
        quint64 compressed = le(cd, at + 20, 4);
        const quint64 unpacked = le(cd, at + 24, 4);
        const qsizetype nameLength = qsizetype(le(cd, at + 28, 2));
        const qsizetype extraLength = qsizetype(le(cd, at + 30, 2));
        const qsizetype commentLength = qsizetype(le(cd, at + 32, 2));
        quint64 offset = le(cd, at + 42, 4);
        // Each header is 46 fixed bytes followed by name, extra field and comment; at moves past
        // all three for the next header.
        const qsizetype extraAt = at + 46 + nameLength;
        if (extraAt + extraLength + commentLength > cd.size())
            return std::nullopt;
        // Zip64 extra field: the values that were too wide for their 32-bit places, in order.
        for (qsizetype e = extraAt; e + 4 <= extraAt + extraLength;) {
            const quint64 id = le(cd, e, 2);
            const qsizetype length = qsizetype(le(cd, e + 2, 2));
            if (e + 4 + length > extraAt + extraLength)
                return std::nullopt;
            // Zip64 values appear in the order unpacked, compressed, offset, and only for fields
            // that were all ones. The unpacked size is read only to step past it. take leaves a
            // value unchanged when the field is too short for it.
            if (id == 0x0001) {
                qsizetype v = e + 4;
                auto take = [&](quint64& value) {
                    if (v + 8 <= e + 4 + length) {
                        value = le(cd, v, 8);
                        v += 8;
                    }
                };
                quint64 ignored = unpacked;
                if (unpacked == 0xFFFFFFFF)
                    take(ignored);
                if (compressed == 0xFFFFFFFF)
                    take(compressed);
                if (offset == 0xFFFFFFFF)
                    take(offset);
            }
            e += 4 + length;
        }
        const QByteArray local = readAt(f, offset, 30);
        if (local.size() != 30 || le(local, 0, 4) != 0x04034b50)
            return std::nullopt;
        // The data start uses the local header's own name and extra lengths, at 26 and 28, which
        // may differ from the central ones.
        const quint64 dataBegin = offset + 30 + le(local, 26, 2) + le(local, 28, 2);
        spans.push_back({offset, dataBegin + compressed});
        at = extraAt + extraLength + commentLength;
    }
    // Once sorted by start, entries overlap when one begins before the previous one ends. Spans
    // [0,100) and [80,150) fail; [0,100) and [100,150) pass.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].begin < spans[i - 1].end)
            return false;
    return true;
}

QByteArray upperAscii(const QByteArray& s)
{
    // Only a-z is changed, so letters outside ASCII still compare case-sensitively.
    QByteArray r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return r;
}
} // namespace

TZipFile::TZipFile(const QString& path, const TZipLimits& limits)
    : m_limits(limits), m_deadline(limits.maxMillis)
{
    int code = 0;
    zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z) {
        // Errors in opening or reading the file name the path. Any other libzip error is reported
        // as a damaged archive.
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            m_error = QStringLiteral("Nie można otworzyć pliku „%1”.").arg(path);
        else
            m_error = kDamaged;
        return;
    }
    const zip_int64_t count = zip_get_num_entries(z, 0);
    // The handle is discarded and m_zip stays null, so every later read returns this message.
    auto refuse = [&](const QString& message) {
        zip_discard(z);
        m_error = message;
    };
    if (count < 0) {
        refuse(kDamaged);
        return;
    }
    if (count > m_limits.maxEntries) {
        refuse(tooManyEntries(m_limits.maxEntries));
        return;
    }
    // The whole archive's unpacked size, as its directory states it; reading never takes more
    // than the directory promised.
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            refuse(kDamaged);
            return;
        }
        // Each stated size is capped at the limit plus one before it is added, so a huge value
        // cannot overflow total. With a limit of 100, sizes 60 and 50 reach 110 and are refused.
        total += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(m_limits.maxTotalSize) + 1));
        if (total > m_limits.maxTotalSize) {
            refuse(tooLargeTotal(m_limits.maxTotalSize));
            return;
        }
    }
    // Runs only after libzip's own checks have passed, and reads the file a second time on its
    // own.
    const std::optional<bool> ownData = entriesHaveOwnData(path);
    if (!ownData) {
        refuse(kDamaged);
        return;
    }
    if (!*ownData) {
        refuse(kSharedData);
        return;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            continue;
        const QString name = QString::fromUtf8(raw);
        // Entries whose names end in '/' are directories and are left out. This makes positions in
        // m_names differ from libzip indexes, which m_indexes keeps.
        if (name.endsWith(QLatin1Char('/')))
            continue;
        m_names.append(name);
        m_indexes.append(i);
    }
    // Set last, so a non-null handle means every check passed.
    m_zip = z;
}

TZipFile::~TZipFile()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool TZipFile::ReadEntry(const QString& name, QByteArray* data, QString* error) const
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!m_zip)
        return fail(m_error);
    const QByteArray wanted = upperAscii(name.toUtf8());
    qsizetype found = -1;
    // When names differ only in ASCII case, the first one in archive order wins.
    for (qsizetype i = 0; i < m_names.size() && found < 0; ++i)
        if (upperAscii(m_names.at(i).toUtf8()) == wanted)
            found = i;
    if (found < 0)
        return fail(QStringLiteral("Brak pozycji „%1” w archiwum.").arg(name));
    return ReadEntryAt(found, data, error);
}

bool TZipFile::ReadEntryAt(qsizetype position, QByteArray* data, QString* error) const
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!m_zip)
        return fail(m_error);
    // position counts within m_names and m_indexes, not among libzip's own indexes.
    if (position < 0 || position >= m_indexes.size())
        return fail(kDamaged);
    const zip_uint64_t index = zip_uint64_t(m_indexes.at(position));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(kDamaged);
    // Checked against the stated size, before any buffer is allocated.
    if (st.size > zip_uint64_t(m_limits.maxEntrySize))
        return fail(tooLargeEntry(m_names.at(position), m_limits.maxEntrySize));
    // The deadline runs from construction, so time spent on earlier entries counts against later
    // ones.
    if (m_deadline.hasExpired())
        return fail(tooSlow(m_limits.maxMillis));
    zip_file_t* file = zip_fopen_index(m_zip, index, 0);
    if (!file)
        return fail(kDamaged);
    QByteArray bytes;
    bytes.resize(qsizetype(st.size));
    // Read no more than the directory promised: a lying header must not grow the buffer. The
    // time is looked at between pieces, so a slow archive stops within one piece.
    constexpr zip_uint64_t kPiece = 1024 * 1024;
    zip_int64_t total = 0;
    bool late = false;
    while (total < zip_int64_t(st.size) && !late) {
        const zip_uint64_t want = std::min<zip_uint64_t>(kPiece, zip_uint64_t(st.size) - zip_uint64_t(total));
        const zip_int64_t n = zip_fread(file, bytes.data() + total, want);
        // A read error or an early end leaves total short, and the read is reported as damaged.
        if (n <= 0)
            break;
        total += n;
        late = m_deadline.hasExpired();
    }
    const bool complete = total == zip_int64_t(st.size);
    zip_fclose(file);
    // A read that finished in its last piece succeeds even when the deadline has passed by then.
    if (late && !complete)
        return fail(tooSlow(m_limits.maxMillis));
    if (!complete)
        return fail(kDamaged);
    *data = bytes;
    return true;
}

TZipFileStream::TZipFileStream(const TZipFile& archive, const QString& entryName)
{
    // On failure the device still gets the empty buffer but stays closed; m_ok is false and
    // m_error holds the reason.
    m_ok = archive.ReadEntry(entryName, &m_data, &m_error);
    setBuffer(&m_data);
    if (m_ok)
        m_ok = open(QIODevice::ReadOnly);
}

TZipFileStream::TZipFileStream(const TZipFile& archive, qsizetype position)
{
    m_ok = archive.ReadEntryAt(position, &m_data, &m_error);
    setBuffer(&m_data);
    if (m_ok)
        m_ok = open(QIODevice::ReadOnly);
}
