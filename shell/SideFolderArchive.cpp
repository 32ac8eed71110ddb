/*
 * Builds and unpacks ZIP archives of a fixed list of folders beside the program, using QuaZip.
 * Creating collects each matching folder's entries, sorts each folder's contents and writes them
 * into a temporary file, which is renamed only once complete. Extracting makes two passes. The
 * first maps every entry through targetOf and stops before writing if any path would be both a
 * file and a folder. The second writes each file under a temporary name and renames it into place.
 * Each run resets the file count, refused list and last error, and reports through the optional
 * onMessage, onFile and onProgress callbacks.
 */
#include "SideFolderArchive.h"


#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <cstdio>
#include <sys/stat.h>

namespace {
// Both runs read and write through one buffer of this size, reused for every file.
constexpr qint64 ArchiveChunkSize = 64 * 1024;

// Removes a temporary file unless told to keep it.
struct ArchivePartialFile {
    QString path;
    ~ArchivePartialFile()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

// The modes extracted files and folders get: the archive's own are not kept
// (prompts arrive as 0777), the user's umask is.
mode_t archiveUmask()
{
    // The umask can only be read by replacing it, so 022 is set briefly and the old mask restored
    // at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Makes the folders down to `path` that are missing, each 0755 under the umask.
bool archiveMakeFolders(const QString &root, const QString &path)
{
    // Walks from root one part at a time. For example, root /p and path /p/pMedia/a give
    // /p/pMedia, then /p/pMedia/a. A part that exists and is not a folder, or that mkdir cannot
    // make, gives false.
    QString at = root;
    for (const QString &part : QDir(root).relativeFilePath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        const QFileInfo info(at);
        if (info.isDir())
            continue;
        if (info.exists() || info.isSymLink() || ::mkdir(QFile::encodeName(at).constData(), 0755) != 0)
            return false;
    }
    return true;
}

// QTemporaryFile fills in the X's and creates a unique file, for example a.zip.<six
// characters>.part. Auto-removal is off so the file outlives f. The result is empty when the
// folder cannot be written.
QString archivePartialName(const QString &finalPath)
{
    QTemporaryFile f(finalPath + QStringLiteral(".XXXXXX.part"));
    f.setAutoRemove(false);
    if (!f.open())
        return QString();
    return f.fileName();
}
}

// Kept absolute, because extract compares path lengths against it and computes relative names from
// it.
TSideFolderArchive::TSideFolderArchive(const QString &programFolder)
    : m_root(QDir(programFolder).absolutePath())
{
}

const QStringList &TSideFolderArchive::Folders()
{
    // create walks this list in order, so it fixes the order of folders in the archive.
    static const QStringList folders{
        QStringLiteral("pExamName"), QStringLiteral("pImage"),          QStringLiteral("pInOut"),
        QStringLiteral("pLesson"),   QStringLiteral("pMedia"),          QStringLiteral("pMenu"),
        QStringLiteral("pMessageReceive"), QStringLiteral("pVIP"),      QStringLiteral("pNumber"),
        QStringLiteral("pPrsImage")};
    return folders;
}

bool TSideFolderArchive::storedAsIs(const QString &fileName)
{
    static const QStringList kept{
        QStringLiteral("7z"),  QStringLiteral("ace"), QStringLiteral("arc"),  QStringLiteral("arj"),  QStringLiteral("avi"),
        QStringLiteral("cab"), QStringLiteral("dvr"), QStringLiteral("exe"),  QStringLiteral("ext"),  QStringLiteral("gif"),
        QStringLiteral("gz"),  QStringLiteral("gzip"), QStringLiteral("jar"), QStringLiteral("jpeg"), QStringLiteral("jpg"),
        QStringLiteral("lha"), QStringLiteral("lzh"), QStringLiteral("mp3"),  QStringLiteral("png"),  QStringLiteral("rar"),
        QStringLiteral("taz"), QStringLiteral("tgz"), QStringLiteral("wma"),  QStringLiteral("wmv"),  QStringLiteral("z"),
        QStringLiteral("zip"), QStringLiteral("zoo")};
    // The suffix is lowercased and taken after the last dot: "Clip.MP3" gives mp3 and "a.tar.gz"
    // gives gz. A name with no dot gives an empty suffix and is compressed.
    return kept.contains(QFileInfo(fileName).suffix().toLower());
}

TSideFolderArchive::Result TSideFolderArchive::create(const QString &zipFile)
{
    // Reset so the count, refused list and error describe only this run.
    m_files = 0;
    m_refused.clear();
    m_error.clear();

    // What goes in: each folder (when it exists, by its name on disk), its sub-folders and files.
    struct Item { QString path; QString name; bool folder; qint64 size; };
    QList<Item> items;
    qint64 total = 0;
    const QDir root(m_root);
    const QStringList present = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &wanted : Folders()) {
        for (const QString &onDisk : present) {
            // Matching ignores case and keeps the disk spelling, so a folder named pvip on disk is
            // stored as "pvip/". A top folder that is a link is skipped.
            if (onDisk.compare(wanted, Qt::CaseInsensitive) != 0 || QFileInfo(root.filePath(onDisk)).isSymLink())
                continue;
            // The trailing "/" turns the item into a folder entry. Its size is 0 and is not added
            // to total.
            items.append({root.filePath(onDisk), onDisk + QLatin1Char('/'), true, 0});
            QDirIterator it(root.filePath(onDisk), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            QList<Item> inside;
            while (it.hasNext()) {
                const QString path = it.next();
                const QFileInfo info = it.fileInfo();
                // Hidden files are included. Entries that are neither folders nor regular files
                // are dropped too. Only file sizes add to total, which drives overall progress.
                if (info.isSymLink())   // the archive holds the folders' own files only
                    continue;
                const QString name = root.relativeFilePath(path);
                if (info.isDir())
                    inside.append({path, name + QLatin1Char('/'), true, 0});
                else if (info.isFile()) {
                    inside.append({path, name, false, info.size()});
                    total += info.size();
                }
            }
            // Sorting by name puts a folder's entry before its contents, since "a/" is a prefix of
            // "a/b".
            std::sort(inside.begin(), inside.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
            items += inside;
        }
    }

    // The temporary file is beside the final one, so the closing rename stays on one filesystem.
    ArchivePartialFile partial{archivePartialName(QFileInfo(zipFile).absoluteFilePath())};
    if (partial.path.isEmpty()) {
        return fail(QStringLiteral("cannot write in the folder of %1").arg(zipFile), QStringLiteral("Error: "));
    }
    message(QStringLiteral("Beginning Add to ") + zipFile);
    QuaZip zip(partial.path);
    // UTF-8 names keep non-ASCII file names. Zip64 allows files or archives past the classic ZIP
    // limits.
    zip.setUtf8Enabled(true);
    zip.setZip64Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) {
        return fail(QStringLiteral("cannot create the archive (%1)").arg(zip.getZipError()), QStringLiteral("Error: "));
    }
    qint64 done = 0;
    QByteArray buffer(ArchiveChunkSize, Qt::Uninitialized);
    for (const Item &item : std::as_const(items)) {
        QuaZipNewInfo info(item.name, item.path);
        // The entry takes its permissions from the file on disk.
        info.setFilePermissions(item.path);
        QuaZipFile out(&zip);
        if (item.folder) {
            // Method 0 with no data writes just the folder entry.
            if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0)) {
                return fail(QStringLiteral("cannot add %1").arg(item.name), QStringLiteral("Error: "));
            }
            out.close();
            continue;
        }
        QFile in(item.path);
        if (!in.open(QIODevice::ReadOnly)) {
            return fail(QStringLiteral("cannot read %1").arg(item.path), QStringLiteral("Error: "));
        }
        const bool store = storedAsIs(item.name);
        // Method 0 stores bytes unchanged; otherwise deflate at the default level. For example,
        // clip.mp3 is stored and notes.txt is deflated.
        if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, store ? 0 : Z_DEFLATED, store ? 0 : Z_DEFAULT_COMPRESSION)) {
            return fail(QStringLiteral("cannot add %1").arg(item.name), QStringLiteral("Error: "));
        }
        if (onFile)
            onFile(item.name, item.size);
        qint64 fileDone = 0;
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            // A read error or a short write fails. The check comes before the n == 0 break, so an
            // empty file writes nothing and ends cleanly.
            if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
                return fail(QStringLiteral("cannot add %1").arg(item.name), QStringLiteral("Error: "));
            }
            if (n == 0)
                break;
            fileDone += n;
            done += n;
            // Progress is reported after each chunk, so an empty file never calls it. On cancel
            // the partial guard deletes the unfinished archive and leaves any existing zipFile
            // untouched.
            if (!progress(fileDone, item.size, done, total)) {
                out.close();
                zip.close();
                message(QStringLiteral("Cancelled"));
                return Cancelled;
            }
        }
        out.close();
        // Errors from finishing the compressed stream only show after close.
        if (out.getZipError() != ZIP_OK) {
            return fail(QStringLiteral("cannot add %1").arg(item.name), QStringLiteral("Error: "));
        }
        message(QStringLiteral("  adding: ") + item.name);
        ++m_files;
    }
    zip.close();
    // Closing writes the archive's central directory. An error here means the archive is
    // incomplete.
    if (zip.getZipError() != ZIP_OK) {
        return fail(QStringLiteral("cannot finish the archive (%1)").arg(zip.getZipError()), QStringLiteral("Error: "));
    }
    // The whole archive takes the name in one step; an old one of that name
    // (the user agreed to replace it) stays until then.
    if (::rename(QFile::encodeName(partial.path).constData(), QFile::encodeName(zipFile).constData()) != 0) {
        return fail(QStringLiteral("cannot write %1").arg(zipFile), QStringLiteral("Error: "));
    }
    // After the rename the temporary name is gone. Clearing it stops the guard from removing
    // anything.
    partial.path.clear();
    return Done;
}

QString TSideFolderArchive::targetOf(const QString &entryName, bool isLink) const
{
    // A link entry is always refused, whatever its name.
    if (isLink)
        return QString();
    QString name = entryName;
    // For example, "pMedia\a.wav" is read as "pMedia/a.wav".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Refuses empty names, absolute names, names holding a NUL and drive-letter names such as
    // "C:x".
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\0'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QString();
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Any "." or ".." part is refused, even harmless ones such as "pMedia/./a". Empty parts from
    // "//" were already dropped by the split.
    for (const QString &part : std::as_const(parts))
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QString();
    if (parts.isEmpty())
        return QString();
    // The first part names one of the folders; the name it has on disk, when
    // it exists, is kept ("pVip" and "pVIP" are one folder).
    QString folder;
    // For example, "PVIP/x.wav" matches pVIP. If the disk has "pvip", the target becomes
    // root/pvip/x.wav; with no such folder it becomes root/pVIP/x.wav.
    for (const QString &f : Folders())
        if (parts.first().compare(f, Qt::CaseInsensitive) == 0)
            folder = f;
    if (folder.isEmpty())
        return QString();
    const QDir root(m_root);
    for (const QString &onDisk : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
        if (onDisk.compare(folder, Qt::CaseInsensitive) == 0)
            folder = onDisk;
    parts.first() = folder;
    // No folder on the way may be a link: it could lead anywhere.
    QString path = m_root;
    // The last part is checked too, so an existing file that is a link is refused rather than
    // written through. Paths that do not exist yet pass.
    for (const QString &part : std::as_const(parts)) {
        path += QLatin1Char('/') + part;
        if (QFileInfo(path).isSymLink())
            return QString();
    }
    // The trailing "/" is kept so callers can tell folder entries from files.
    return path + (name.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString());
}

TSideFolderArchive::Result TSideFolderArchive::extract(const QString &zipFile)
{
    m_files = 0;
    m_refused.clear();
    m_error.clear();
    if (!QFileInfo::exists(zipFile)) {
        return fail(QStringLiteral("Error: file not found: ") + zipFile);
    }
    QuaZip zip(zipFile);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip)) {
        return fail(QStringLiteral("Error in Extract; cannot open the archive (%1)").arg(zip.getZipError()));
    }
    if (zip.getEntriesCount() == 0) {
        return fail(QStringLiteral("Error - no files to extract"));
    }
    qint64 total = 0;
    // Refused, folder and link entries count toward total as well, so allDone can finish below
    // allSize.
    for (const QuaZipFileInfo64 &info : zip.getFileInfoList64())
        total += qint64(info.uncompressedSize);
    message(QStringLiteral("Beginning Extract from ") + zipFile);

    // Every entry is checked before any is written: one that would put a
    // file where a folder is (or a folder where a file is) stops the restore
    // while everything is still as it was.
    QHash<QString, bool> planned;   // target -> is a folder
    // Refused entries are simply skipped here; the second pass reports them.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            return fail(QStringLiteral("Error in Extract; unreadable entry"));
        }
        QString target = targetOf(info.name, info.isSymbolicLink());
        if (target.isEmpty())
            continue;
        const bool folder = target.endsWith(QLatin1Char('/'));
        if (folder)
            target.chop(1);
        QString clash;
        const QFileInfo onDisk(target);
        if (onDisk.exists() && onDisk.isDir() != folder)
            clash = target;
        // Catches two entries that map to one path, one as a file and one as a folder. For
        // example, "pMedia/x" and "pmedia/x/" both map to root/pMedia/x.
        if (planned.contains(target) && planned.value(target) != folder)
            clash = target;
        // Every folder on the way must be, or become, a folder.
        for (QString up = QFileInfo(target).path(); clash.isEmpty() && up.size() > m_root.size(); up = QFileInfo(up).path()) {
            const QFileInfo upInfo(up);
            if ((upInfo.exists() && !upInfo.isDir()) || (planned.contains(up) && !planned.value(up)))
                clash = up;
            planned.insert(up, true);
        }
        if (!clash.isEmpty()) {
            return fail(QStringLiteral("Error in Extract; %1: %2 would be both a file and a folder, nothing was extracted")
                            .arg(info.name, QDir(m_root).relativeFilePath(clash)));
        }
        planned.insert(target, folder);
    }
    // Read once, before any file is written.
    const mode_t mask = archiveUmask();

    qint64 done = 0;
    QByteArray buffer(ArchiveChunkSize, Qt::Uninitialized);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            return fail(QStringLiteral("Error in Extract; unreadable entry"));
        }
        const QString target = targetOf(info.name, info.isSymbolicLink());
        // A refused entry is logged and recorded, and the run goes on.
        if (target.isEmpty()) {
            m_refused << info.name;
            message(QStringLiteral("Refused: ") + info.name);
            continue;
        }
        if (target.endsWith(QLatin1Char('/'))) {
            if (!archiveMakeFolders(m_root, target)) {
                return fail(QStringLiteral("cannot write %1").arg(target), QStringLiteral("Error Msg: "));
            }
            continue;
        }
        const QFileInfo targetInfo(target);
        // Missing parent folders are made first. A folder standing at the target path fails.
        if (!archiveMakeFolders(m_root, targetInfo.absolutePath()) || targetInfo.isDir()) {
            return fail(QStringLiteral("cannot write %1").arg(target), QStringLiteral("Error Msg: "));
        }
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            return fail(QStringLiteral("Error in Extract; cannot read %1").arg(info.name));
        }
        // The temporary name sits in the target's folder, so the rename below replaces any
        // existing file in one step.
        ArchivePartialFile partial{archivePartialName(target)};
        QFile out(partial.path);
        if (partial.path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return fail(QStringLiteral("cannot write %1").arg(target), QStringLiteral("Error Msg: "));
        }
        if (onFile)
            onFile(info.name, qint64(info.uncompressedSize));
        qint64 fileDone = 0;
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
                return fail(QStringLiteral("Error in Extract; %1").arg(info.name));
            }
            if (n == 0)
                break;
            fileDone += n;
            done += n;
            // On cancel only the current file's temporary copy is removed. Files already renamed
            // into place stay.
            if (!progress(fileDone, qint64(info.uncompressedSize), done, total)) {
                message(QStringLiteral("Cancelled"));
                return Cancelled;
            }
        }
        in.close();
        // Flushed before closing so that a failed write can still be seen.
        const bool written = out.flush();
        out.close();
        if (in.getZipError() != UNZ_OK) {   // a bad checksum shows here
            return fail(QStringLiteral("Error in Extract; %1 is damaged").arg(info.name));
        }
        // Extracted files get 0644 minus the umask: 022 gives 0644, 027 gives 0640.
        if (!written || out.error() != QFileDevice::NoError
            || ::chmod(QFile::encodeName(partial.path).constData(), 0644 & ~mask) != 0) {
            return fail(QStringLiteral("cannot write %1").arg(target), QStringLiteral("Error Msg: "));
        }
        if (::rename(QFile::encodeName(partial.path).constData(), QFile::encodeName(target).constData()) != 0) {
            return fail(QStringLiteral("cannot write %1").arg(target), QStringLiteral("Error Msg: "));
        }
        // Cleared so the guard does not delete the file now in place.
        partial.path.clear();
        message(QStringLiteral("  extracting: ") + info.name);
        ++m_files;
    }
    // Done is returned even when entries were refused; callers check refused().
    zip.close();
    return Done;
}
