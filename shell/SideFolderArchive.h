#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// ZIP archives of the folders beside the program that the database backup
// does not hold: voice prompts, photos, received voice messages.
//
// Creating writes the archive under a temporary name beside it and gives it
// its name only when complete, so an existing archive of that name is
// replaced only by a whole new one and a cancelled run leaves nothing.
// Entries are stored with "/" and UTF-8 names, relative to the program
// folder; media and already compressed files are stored as they are.
//
// Extracting writes only inside the ten folders: an entry whose name climbs
// out (".."), is absolute, is a link, or lies outside those folders (matched
// without regard to case, "\" read as "/") is refused and reported; a folder
// on the way that is a link is not followed. Each file is written under a
// temporary name and then takes its own, replacing the file there.
//
//   TSideFolderArchive zip(programFolder);
//   zip.onMessage = [&](const QString &line) { log->appendPlainText(line); };
//   if (zip.create(file) == TSideFolderArchive::Done) say(zip.fileCount());
class TSideFolderArchive
{
public:
    enum Result { Done, Cancelled, Failed };

    explicit TSideFolderArchive(const QString &programFolder);

    // The folders archived, in the order they are written.
    static const QStringList &Folders();
    // True for the extensions stored without compression.
    static bool storedAsIs(const QString &fileName);

    Result create(const QString &zipFile);
    Result extract(const QString &zipFile);

    int fileCount() const { return m_files; }
    QStringList refused() const { return m_refused; }
    QString lastError() const { return m_error; }

    // Every line of the log (files added or extracted, entries refused, errors).
    std::function<void(const QString &line)> onMessage;
    // A new file begins (its archive name and size).
    std::function<void(const QString &name, qint64 size)> onFile;
    // Progress of the file and of the whole run; return false to cancel.
    std::function<bool(qint64 fileDone, qint64 fileSize, qint64 allDone, qint64 allSize)> onProgress;

    // The path inside the program folder an entry name is written to, or an
    // empty text when the entry is refused.
    QString targetOf(const QString &entryName, bool isLink) const;

private:
    void message(const QString &line) { if (onMessage) onMessage(line); }
    // Keeps `error` as the last error, logs it after `logPrefix` and gives Failed.
    Result fail(const QString &error, const QString &logPrefix = QString())
    {
        m_error = error;
        message(logPrefix + error);
        return Failed;
    }
    bool progress(qint64 fileDone, qint64 fileSize, qint64 allDone, qint64 allSize)
    {
        return !onProgress || onProgress(fileDone, fileSize, allDone, allSize);
    }

    QString m_root;
    int m_files = 0;
    QStringList m_refused;
    QString m_error;
};
