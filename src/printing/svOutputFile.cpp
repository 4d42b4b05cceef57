#include "printing/svOutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

// Stands before the temporary file and counts every byte handed to it: writers such as the PDF
// engine ignore what a write returns, and a write cut short by a full disk is not always an
// error of the file, so the count is what the file on disk must hold in the end.
class TCountingDevice : public QIODevice
{
public:
    explicit TCountingDevice(QSaveFile* file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly);
    }
    qint64 Handed() const { return m_handed; }
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        m_handed += len;
        if (m_file->write(data, len) != len)
            m_failed = true;
        return len;
    }

private:
    QSaveFile* m_file;
    qint64 m_handed = 0;
    bool m_failed = false;
};

TOutputFile::TOutputFile(const QString& path)
    : m_target(Target(path))
{
}

TOutputFile::~TOutputFile()
{
    Cancel();
}

QString TOutputFile::Target(const QString& path)
{
    QString target = QFileInfo(path).absoluteFilePath();
    // A bounded walk: a loop of links ends as a path that cannot be opened.
    for (int i = 0; i < 40; ++i) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = QDir::cleanPath(info.symLinkTarget());
    }
    return target;
}

bool TOutputFile::Check(const QString& path, QString* refusal)
{
    const QString target = Target(path);
    const QFileInfo info(target);
    // Replacing a folder, a device or a pipe with a file would destroy it or never reach it.
    if (!info.exists() || info.isFile())
        return true;
    if (refusal)
        *refusal = QStringLiteral("„%1” nie jest zwykłym plikiem i nie może zostać zastąpiony").arg(target);
    return false;
}

bool TOutputFile::Open()
{
    Cancel();
    if (!Check(m_target))
        return false;
    m_file = std::make_unique<QSaveFile>(m_target);
    // Never written in place: a full disk would leave half a file where the old one was.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        return false;
    }
    // Prescriptions are the patients': the owner's only before anything is written, also where an
    // older file of a looser mode is replaced (its mode would be kept). A file system without
    // modes (a memory stick) keeps the file as it makes it.
    ::fchmod(m_file->handle(), S_IRUSR | S_IWUSR);
    m_counter = std::make_unique<TCountingDevice>(m_file.get());
    return true;
}

QIODevice* TOutputFile::Device() const
{
    return m_counter.get();
}

bool TOutputFile::Commit()
{
    if (!m_file)
        return false;
    // A write cut short by a full disk is not always reported as an error (a short write counts
    // as written), so the file on disk must hold every byte written before it takes the path.
    struct stat st = {};
    if (m_counter->Failed() || !m_file->flush() || fstat(m_file->handle(), &st) != 0
        || st.st_size != m_counter->Handed()) {
        Cancel();
        return false;
    }
    // QSaveFile remembers a failed write and then drops the temporary file instead of renaming it.
    const bool ok = m_file->commit();
    m_counter.reset();
    m_file.reset();
    return ok;
}

void TOutputFile::Cancel()
{
    if (!m_file)
        return;
    m_counter.reset();
    m_file->cancelWriting();
    m_file->commit(); // removes the temporary file
    m_file.reset();
}
