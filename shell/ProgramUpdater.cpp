/*
 * Downloads a signed program upgrade and stages it for a later start. check() fetches the
 * information file, verifies it with the publisher key and parses it into a version, a message and
 * file entries; a newer version raises beginUpgrade. download() then fetches the listed files one
 * after another into a fresh staging folder next to a copy of the signed list, checking each
 * file's size and SHA-256, and finish() renames a complete set to the Upgrade folder in one step.
 * applyPending checks that folder again and moves each file into place, putting files back when a
 * rename fails. A settable fault hook can make chosen renames and writes fail.
 */
#include "ProgramUpdater.h"

#include "UpdatePublicKey.h"
#include "UpdateSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QVersionNumber>

#include <cstdio>
#include <unistd.h>

namespace {
// One static hook for the process; it is empty by default, so updaterFaults returns false.
TProgramUpdater::FaultHook &updaterFaultHook()
{
    static TProgramUpdater::FaultHook hook;
    return hook;
}

bool updaterFaults(const char *operation, const QString &path)
{
    return updaterFaultHook() && updaterFaultHook()(QString::fromLatin1(operation), path);
}

// Inside the staging and the pending folder: the signed list and the files.
const QString UpdaterListName = QStringLiteral("list.txt");
const QString UpdaterFilesName = QStringLiteral("files");

// A hook that returns true fails the rename before it happens; otherwise POSIX rename is used,
// which replaces an existing target file in one step.
bool updaterRename(const QString &from, const QString &to)
{
    if (updaterFaults("rename", to))
        return false;
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The size and SHA-256 of a file as it is on disk.
bool updaterDigest(const QString &path, qint64 *size, QByteArray *sha256)
{
    // The whole file is fed through the hash; a read error gives false rather than the digest of a
    // part.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError)
        return false;
    *size = f.size();
    *sha256 = hash.result();
    return true;
}

bool updaterFileIsWhole(const QString &path, const TProgramUpdater::FileEntry &entry)
{
    // size starts at -1 so that a failed digest never matches an entry; a matching size is not
    // enough on its own, the hash must match too.
    qint64 size = -1;
    QByteArray sha;
    return updaterDigest(path, &size, &sha) && size == entry.size && sha == entry.sha256;
}

QNetworkRequest updaterRequest(const QUrl &url, int timeoutMs)
{
    // Both caches are bypassed and no-cache headers are sent, so a stored copy of the list or a
    // file is not taken; the transfer timeout aborts a stalled reply.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(timeoutMs);
    return request;
}
}

void TProgramUpdater::setFaultHook(FaultHook hook) { updaterFaultHook() = std::move(hook); }

TProgramUpdater::TProgramUpdater(const QString &programFolder, const QString &ownVersion, const QByteArray &publicKey,
                                 QObject *parent)
    : QObject(parent)
    , m_root(QDir(programFolder).absolutePath())
    , m_ownVersion(ownVersion)
    , m_publicKey(publicKey)
    , m_net(new QNetworkAccessManager(this))
{
}

TProgramUpdater::~TProgramUpdater()
{
    // Nothing is told any more: whoever listened may be going away too.
    stop();
}

int TProgramUpdater::compareVersions(const QString &a, const QString &b)
{
    // normalized() drops trailing zeros, so "1.2" and "1.2.0" compare equal; "1.10" against "1.9"
    // is positive, meaning a is newer.
    return QVersionNumber::compare(QVersionNumber::fromString(a).normalized(), QVersionNumber::fromString(b).normalized());
}

QString TProgramUpdater::pendingFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Upgrade"));
}

QString TProgramUpdater::keyFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("UpgradeKey.pub"));
}

QByteArray TProgramUpdater::publisherKey(const QString &programFolder)
{
    // A key file beside the program wins, and at most 4096 bytes of it are read; without it the
    // key built into the program is used.
    QFile f(keyFile(programFolder));
    if (f.open(QIODevice::ReadOnly))
        return UpdateSignature::readKey(f.read(4096));
    return UpdateSignature::readKey(QByteArrayLiteral(TELVARINO_UPDATE_PUBLIC_KEY));
}

QString TProgramUpdater::safeName(const QString &name)
{
    // Backslashes become slashes; empty names, absolute paths, trailing slashes, NUL characters,
    // drive letters such as "C:x" and any "." or ".." part are refused, so an accepted name stays
    // inside the folder it is joined to. Empty parts are dropped: "bin//app" becomes "bin/app".
    QString n = name.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || n.endsWith(QLatin1Char('/')) || n.contains(QLatin1Char('\0'))
        || (n.size() >= 2 && n.at(1) == QLatin1Char(':')))
        return QString();
    const QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : parts)
        if (p == QLatin1String("..") || p == QLatin1String("."))
            return QString();
    // The database cluster and the staging folder are not the program's files.
    const QString first = parts.first();
    // Compared without case, so "data/x" is refused as well.
    if (first.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0
        || first.compare(QLatin1String("Upgrade"), Qt::CaseInsensitive) == 0)
        return QString();
    return parts.join(QLatin1Char('/'));
}

bool TProgramUpdater::parseList(const QByteArray &body, QString *version, QString *message, QList<FileEntry> *files)
{
    version->clear();
    message->clear();
    files->clear();
    QSet<QString> seen;
    // Blank lines and lines starting with '#' are skipped; any other line without '=' fails the
    // whole list. Example: "file = bin/app | 1024 | " followed by 64 hex digits gives an entry of
    // 1024 bytes.
    const QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return false;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Unknown keys are ignored, and a repeated version or message keeps the last value; in a
        // message the two characters "\n" become a line break.
        if (key == QLatin1String("version")) {
            *version = value;
        } else if (key == QLatin1String("message")) {
            *message = QString(value).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        } else if (key == QLatin1String("file")) {
            const QStringList f = value.split(QLatin1Char('|'));
            bool sized = false;
            FileEntry entry{f.value(0).trimmed(), f.value(1).trimmed().toLongLong(&sized),
                            QByteArray::fromHex(f.value(2).trimmed().toLatin1())};
            const QString name = safeName(entry.name);
            // fromHex skips invalid characters, so demanding exactly 32 bytes rejects a short or
            // malformed digest; a second entry differing only in letter case is refused as a
            // duplicate.
            if (f.size() != 3 || !sized || entry.size < 0 || entry.sha256.size() != 32 || name.isEmpty()
                || seen.contains(name.toLower()))
                return false;
            seen.insert(name.toLower());
            entry.name = name;
            *files << entry;
        }
    }
    // The list is accepted only with a parseable version and at least one file.
    return !QVersionNumber::fromString(*version).isNull() && !files->isEmpty();
}

void TProgramUpdater::check(const QUrl &informationFile)
{
    // Any earlier check or download is abandoned first, with its staging folder; m_base keeps the
    // list's directory so that file names resolve against it.
    stop();
    m_aborted = false;
    m_base = informationFile.adjusted(QUrl::RemoveFilename);
    m_reply = m_net->get(updaterRequest(informationFile, 30000));
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // A list is a few lines; an endless answer is not read into memory.
        if (received > MaxListSize) {
            dropReply();
            Q_EMIT noInfoFile();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &TProgramUpdater::informationArrived);
}

void TProgramUpdater::dropReply()
{
    // m_reply is cleared before abort(), so a call made again finds nothing to drop.
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Its last signals (abort sends finished at once) reach nobody here.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void TProgramUpdater::informationArrived()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error with status 0 means no HTTP answer came at all. Any answer other than 200, or a
    // body over MaxListSize, counts as no information file; reading MaxListSize + 1 bytes is what
    // reveals an oversized body.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        Q_EMIT hostUnreachable();
        return;
    }
    const QByteArray text = reply->read(MaxListSize + 1);
    if (status != 200 || text.size() > MaxListSize) {
        Q_EMIT noInfoFile();
        return;
    }
    QByteArray body;
    // Only the verified body is parsed; an unverifiable list raises notSigned and nothing is
    // downloaded.
    if (!UpdateSignature::openList(m_publicKey, text, &body)) {
        Q_EMIT notSigned();
        return;
    }
    if (!parseList(body, &m_version, &m_message, &m_files)) {
        m_files.clear();
        Q_EMIT noInfoFile();
        return;
    }
    // The raw signed text is kept to be written into the staging folder, where applyPending
    // verifies it again.
    m_signedList = text;
    // An equal version counts as no update, the same as an older one.
    if (compareVersions(m_version, m_ownVersion) <= 0) {
        m_files.clear();
        Q_EMIT noUpdateAvailable();
        return;
    }
    QStringList names;
    for (const FileEntry &f : std::as_const(m_files))
        names << f.name;
    Q_EMIT beginUpgrade(m_message, names);
}

void TProgramUpdater::download()
{
    // Does nothing without a checked list, while a reply runs or while a staging folder exists, so
    // a second call cannot start a parallel download.
    if (m_files.isEmpty() || m_reply || !m_staging.isEmpty())
        return;
    m_aborted = false;
    m_writeFailed = false;
    QDir().mkpath(m_root);
    QByteArray pattern = QFile::encodeName(m_root + QStringLiteral("/Upgrade.part.XXXXXX"));
    // mkdtemp replaces XXXXXX with a unique suffix and creates the folder, so each download starts
    // in a fresh folder inside the program folder; failure ends at once with endUpgrade(false).
    if (!::mkdtemp(pattern.data())) {
        m_allWhole = false;
        finish();
        return;
    }
    m_staging = QFile::decodeName(pattern);
    m_current = -1;
    m_allWhole = true;
    m_totalSize = 0;
    m_doneSize = 0;
    for (const FileEntry &f : std::as_const(m_files))
        m_totalSize += f.size;
    // The signed list goes with the files: the next start checks them against it.
    QFile list(QDir(m_staging).filePath(UpdaterListName));
    // flush and fsync put the list on disk before any file is fetched.
    if (!list.open(QIODevice::WriteOnly) || list.write(m_signedList) != m_signedList.size() || !list.flush()
        || ::fsync(list.handle()) != 0) {
        m_allWhole = false;
        finish();
        return;
    }
    list.close();
    m_clock.start();
    nextFile();
}

void TProgramUpdater::nextFile()
{
    // Called once to begin and after each file ends. A stop() in between leaves m_aborted set and
    // ends the chain without a signal; a write failure skips the remaining files and finishes,
    // since the set cannot be whole.
    if (m_aborted)
        return;
    if (m_writeFailed || ++m_current >= m_files.size()) {
        finish();
        return;
    }
    const FileEntry &f = m_files.at(m_current);
    // Files go under "files/" in the staging folder, with subfolders created as needed; safeName
    // already kept each name inside it.
    const QString target = QDir(m_staging).filePath(UpdaterFilesName + QLatin1Char('/') + f.name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    delete m_out;
    m_out = new QFile(target);
    if (!m_out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_allWhole = false;
        m_writeFailed = true;
        Q_EMIT notWritten(f.name);
        finish();
        return;
    }
    m_received = 0;
    Q_EMIT fileStart(f.name, f.size, m_current + 1, int(m_files.size()));
    // The name is percent-encoded except for its slashes and resolved against the list's
    // directory: with the list at ".../up/list.txt", the name "bin/a b" gives ".../up/bin/a%20b".
    QUrl url = m_base.resolved(QUrl(QString::fromUtf8(QUrl::toPercentEncoding(f.name, "/"))));
    m_reply = m_net->get(updaterRequest(url, 60000));
    connect(m_reply, &QNetworkReply::readyRead, this, &TProgramUpdater::chunkArrived);
    connect(m_reply, &QNetworkReply::finished, this, &TProgramUpdater::fileArrived);
}

bool TProgramUpdater::writeOut(const QByteArray &chunk)
{
    // An empty chunk succeeds without consulting the hook; m_received counts only bytes actually
    // written.
    if (chunk.isEmpty())
        return true;
    if (updaterFaults("write", m_out->fileName()) || m_out->write(chunk) != chunk.size())
        return false;
    m_received += chunk.size();
    return true;
}

void TProgramUpdater::chunkArrived()
{
    // Bodies of answers other than 200 are not written; fileArrived judges them when they finish.
    if (!m_reply || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    const FileEntry &f = m_files.at(m_current);
    const QByteArray chunk = m_reply->readAll();
    if (m_received + chunk.size() > f.size) {
        // Longer than the list says: it cannot be the file signed for.
        dropReply();
        m_allWhole = false;
        Q_EMIT damagedFile(f.name);
        // The file still counts as done in the total, so the percentage keeps moving.
        m_doneSize += f.size;
        nextFile();
        return;
    }
    if (!writeOut(chunk)) {
        dropReply();
        m_allWhole = false;
        m_writeFailed = true;
        Q_EMIT notWritten(f.name);
        nextFile();
        return;
    }
    const qint64 done = m_doneSize + m_received;
    const qint64 elapsed = m_clock.elapsed();
    // The rate so far is extrapolated: 25 of 100 MB in 10 s gives 10 * 75 / 25 = 30 s left.
    const qint64 remaining = done > 0 ? elapsed * (m_totalSize - done) / done : 0;
    // An empty total reports 100 percent.
    Q_EMIT progress(m_totalSize > 0 ? int(done * 100 / m_totalSize) : 100, elapsed, remaining);
}

void TProgramUpdater::fileArrived()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    const FileEntry &f = m_files.at(m_current);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool written = true, tooLong = false;
    // Writes the tail left after the last readyRead, then flushes and fsyncs before judging.
    // Verdicts in order: no HTTP answer, 404 or 410, a failed write, then any other status,
    // overlength, error or a size or hash mismatch; only a file passing them all gets fileDone.
    if (status == 200) {
        const QByteArray rest = reply->readAll();
        tooLong = m_received + rest.size() > f.size;
        // An overlong tail is not written; written stays true, so the file is reported as damaged
        // rather than unwritten.
        written = tooLong || writeOut(rest);
    }
    // What the disk holds counts, not what was handed to it.
    written = written && m_out->flush() && ::fsync(m_out->handle()) == 0;
    m_out->close();
    written = written && m_out->error() == QFileDevice::NoError;
    // Counted as done whatever the verdict, for the progress figure.
    m_doneSize += f.size;
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        m_allWhole = false;
        Q_EMIT connectionLost();
    } else if (status == 404 || status == 410) {
        m_allWhole = false;
        Q_EMIT lostFile(f.name);
    } else if (status == 200 && !written) {
        m_allWhole = false;
        m_writeFailed = true;
        Q_EMIT notWritten(f.name);
    } else if (status != 200 || tooLong || reply->error() != QNetworkReply::NoError
               || !updaterFileIsWhole(m_out->fileName(), f)) {
        m_allWhole = false;
        Q_EMIT damagedFile(f.name);
    } else {
        Q_EMIT fileDone(f.name);
    }
    nextFile();
}

void TProgramUpdater::discard()
{
    delete m_out;
    m_out = nullptr;
    // The staging folder goes only while m_staging is still set; finish clears it after a
    // successful rename, so the staged set survives.
    if (!m_staging.isEmpty()) {
        QDir(m_staging).removeRecursively();
        m_staging.clear();
    }
}

void TProgramUpdater::finish()
{
    delete m_out;
    m_out = nullptr;
    bool staged = false;
    // Only a set in which every file arrived whole is renamed; an earlier pending folder is
    // removed first, because rename cannot replace a folder that is not empty.
    if (m_allWhole && !m_staging.isEmpty()) {
        // The whole set takes the pending folder's name in one step.
        const QString pending = pendingFolder(m_root);
        QDir(pending).removeRecursively();
        staged = updaterRename(m_staging, pending);
        if (staged)
            m_staging.clear();
    }
    // Removes the staging folder when it was not renamed, then endUpgrade reports the result.
    discard();
    Q_EMIT endUpgrade(staged);
}

void TProgramUpdater::stop()
{
    m_aborted = true;
    dropReply();
    discard();
}

void TProgramUpdater::abort()
{
    // Unlike stop() it tells listeners through aborted; no endUpgrade follows, because the reply
    // is disconnected and nextFile sees m_aborted.
    stop();
    Q_EMIT aborted();
}

bool TProgramUpdater::applyPending(const QString &programFolder, QString *error)
{
    const QString pending = pendingFolder(programFolder);
    // No pending folder means nothing to do, and the result is true. Otherwise the list is
    // verified with the publisher key and every staged file against its entry before the first
    // program file is touched.
    if (!QFileInfo(pending).isDir())
        return true;
    const auto refuse = [&](const QString &why) {
        // A staged set that is not whole never becomes whole: it goes.
        QDir(pending).removeRecursively();
        if (error)
            *error = why;
        return false;
    };
    QFile listFile(QDir(pending).filePath(UpdaterListName));
    QByteArray body;
    if (!listFile.open(QIODevice::ReadOnly)
        || !UpdateSignature::openList(publisherKey(programFolder), listFile.read(MaxListSize + 1), &body))
        return refuse(QStringLiteral("the staged upgrade is not signed by the publisher"));
    QString version, message;
    QList<FileEntry> files;
    if (!parseList(body, &version, &message, &files))
        return refuse(QStringLiteral("the staged upgrade's list is unreadable"));
    const QDir staged(QDir(pending).filePath(UpdaterFilesName));
    for (const FileEntry &f : std::as_const(files))
        if (!updaterFileIsWhole(staged.filePath(f.name), f))
            return refuse(QStringLiteral("the staged file %1 is not whole").arg(f.name));

    // Each replaced file is first moved aside, so that a failure part-way
    // puts every file back and the folder stays one version.
    const QDir root(programFolder);
    // Replaced originals are kept under Upgrade/replaced so that putBack can restore them.
    const QDir aside(QDir(pending).filePath(QStringLiteral("replaced")));
    struct Moved { QString from, to, old; };
    QList<Moved> moved;
    const auto putBack = [&] {
        // Undoes in reverse order: each new file moves back to staging, then its original returns
        // to its place.
        for (auto m = moved.crbegin(); m != moved.crend(); ++m) {
            updaterRename(m->to, m->from);
            if (!m->old.isEmpty())
                updaterRename(m->old, m->to);
        }
    };
    for (const FileEntry &f : std::as_const(files)) {
        Moved m{staged.filePath(f.name), root.filePath(f.name), QString()};
        QDir().mkpath(QFileInfo(m.to).absolutePath());
        // A file new to the program folder has no original to move aside, so m.old stays empty.
        if (QFileInfo::exists(m.to)) {
            // The replaced file's rights carry over (the program stays executable).
            QFile::setPermissions(m.from, QFile::permissions(m.to));
            m.old = aside.filePath(f.name);
            QDir().mkpath(QFileInfo(m.old).absolutePath());
            if (!updaterRename(m.to, m.old)) {
                putBack();
                if (error)
                    *error = QStringLiteral("cannot replace %1").arg(m.to);
                return false;
            }
        }
        // A rename replaces the file in one step, the running program's too.
        if (!updaterRename(m.from, m.to)) {
            // The current file is not in moved yet, so its own original is restored here before
            // the earlier files.
            if (!m.old.isEmpty())
                updaterRename(m.old, m.to);
            putBack();
            if (error)
                *error = QStringLiteral("cannot replace %1").arg(m.to);
            return false;
        }
        moved << m;
    }
    // The pending folder, with the originals set aside, is removed only after every file is in
    // place.
    QDir(pending).removeRecursively();
    return true;
}
