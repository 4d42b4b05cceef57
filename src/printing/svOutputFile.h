// The files the program writes a document or a picture to (PDF, PNG), for the window and
// solvira-cli alike. A path that is a symbolic link is written through to its target; a target
// that exists and is no regular file (a folder, a device) is refused before anything starts; the
// content goes to a temporary file beside the target, which takes the target's place only when
// every write, the flush and the rename succeeded. A full disk is therefore never reported as
// a written file, and a cut-off document never replaces an earlier one.
#pragma once

#include <QString>

#include <memory>

class QIODevice;
class QSaveFile;
class TCountingDevice;

class TOutputFile
{
public:
    explicit TOutputFile(const QString& path);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // The file the path writes: the path itself, or the end of its chain of symbolic links.
    static QString Target(const QString& path);
    // True when the path may be written: nothing is there yet, or a regular file. Otherwise
    // *refusal holds the Polish one-line refusal.
    static bool Check(const QString& path, QString* refusal = nullptr);

    QString Path() const { return m_target; }
    // Starts the temporary file; false when the target is refused or no file can be made beside it.
    bool Open();
    // What to write to; valid between Open and Commit or Cancel.
    QIODevice* Device() const;
    // Puts the complete file in place. False, with nothing changed at the path, when any write,
    // the flush or the rename failed.
    bool Commit();
    // Drops what was written; the path keeps what it held.
    void Cancel();

private:
    QString m_target;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<TCountingDevice> m_counter; // what writers write to: counts and checks each write
};
