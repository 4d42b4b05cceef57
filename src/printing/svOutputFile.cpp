#include "printing/svOutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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
    return true;
}

QIODevice* TOutputFile::Device() const
{
    return m_file.get();
}

bool TOutputFile::Commit()
{
    if (!m_file)
        return false;
    // QSaveFile remembers a failed write and then drops the temporary file instead of renaming it.
    const bool ok = m_file->commit();
    m_file.reset();
    return ok;
}

void TOutputFile::Cancel()
{
    if (!m_file)
        return;
    m_file->cancelWriting();
    m_file->commit(); // removes the temporary file
    m_file.reset();
}
