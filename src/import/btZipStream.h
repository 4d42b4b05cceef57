// Reads the entries of an XMZ (zip) archive straight into memory. Nothing is ever written to
// disk under an entry's name, so a crafted archive cannot place files anywhere.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

struct zip;

// What one archive may cost. A zip bomb must exhaust neither memory nor time: beside each
// entry, the sum of all entries and the time of the whole archive are bounded, and entries
// that share their compressed data (many directory records pointing at one entry) are refused.
struct TZipLimits
{
    qint64 maxEntrySize = 64LL * 1024 * 1024;  // unpacked bytes of one entry
    qint64 maxTotalSize = 128LL * 1024 * 1024; // unpacked bytes of all entries together
    qint64 maxEntries = 1000;
    qint64 maxMillis = 30000; // from opening the archive to the last byte read
};

class TZipFile
{
public:
    static constexpr qint64 kMaxEntrySize = TZipLimits().maxEntrySize;
    static constexpr qint64 kMaxTotalSize = TZipLimits().maxTotalSize;
    static constexpr qint64 kMaxEntries = TZipLimits().maxEntries;

    explicit TZipFile(const QString& path, const TZipLimits& limits = {});
    ~TZipFile();
    TZipFile(const TZipFile&) = delete;
    TZipFile& operator=(const TZipFile&) = delete;

    // False when the archive could not be opened; errorString() says why (Polish).
    bool isOpen() const { return m_zip != nullptr; }
    QString errorString() const { return m_error; }

    // The entries' names in directory order, folders ("name/") left out.
    QStringList EntryNames() const { return m_names; }

    // The first entry whose name equals the requested one with ASCII letters upper-cased.
    // False with a message when it is missing, too large or cannot be unpacked.
    bool ReadEntry(const QString& name, QByteArray* data, QString* error = nullptr) const;

    // The entry at a position of EntryNames(): names that differ only in case each get their own.
    bool ReadEntryAt(qsizetype position, QByteArray* data, QString* error = nullptr) const;

private:
    zip* m_zip = nullptr;
    TZipLimits m_limits;
    QDeadlineTimer m_deadline;
    QString m_error;
    QStringList m_names;
    QList<qint64> m_indexes; // archive index of each name
};

// A read-only stream over one entry, held in memory.
class TZipFileStream : public QBuffer
{
public:
    TZipFileStream(const TZipFile& archive, const QString& entryName);
    TZipFileStream(const TZipFile& archive, qsizetype position);
    bool ok() const { return m_ok; }
    QString errorString() const { return m_error; }

private:
    QByteArray m_data;
    bool m_ok = false;
    QString m_error;
};
