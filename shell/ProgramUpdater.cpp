#include "ProgramUpdater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>

#include <cstdio>

TProgramUpdater::TProgramUpdater(const QString &programFolder, const QString &ownVersion, QObject *parent)
    : QObject(parent)
    , m_root(QDir(programFolder).absolutePath())
    , m_ownVersion(ownVersion)
    , m_net(new QNetworkAccessManager(this))
{
}

TProgramUpdater::~TProgramUpdater()
{
    if (m_reply)
        m_reply->abort();
    delete m_out;
    delete m_hash;
    if (!m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
}

int TProgramUpdater::compareVersions(const QString &a, const QString &b)
{
    return QVersionNumber::compare(QVersionNumber::fromString(a).normalized(), QVersionNumber::fromString(b).normalized());
}

QString TProgramUpdater::pendingFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Upgrade"));
}

QString TProgramUpdater::safeName(const QString &name)
{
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
    if (first.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0
        || first.compare(QLatin1String("Upgrade"), Qt::CaseInsensitive) == 0)
        return QString();
    return parts.join(QLatin1Char('/'));
}

bool TProgramUpdater::parse(const QByteArray &text)
{
    m_version.clear();
    m_message.clear();
    m_files.clear();
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return false;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("version")) {
            m_version = value;
        } else if (key == QLatin1String("message")) {
            m_message = QString(value).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        } else if (key == QLatin1String("file")) {
            const QStringList f = value.split(QLatin1Char('|'));
            bool sized = false;
            FileEntry entry{f.value(0).trimmed(), f.value(1).trimmed().toLongLong(&sized),
                            QByteArray::fromHex(f.value(2).trimmed().toLatin1())};
            const QString name = safeName(entry.name);
            if (f.size() != 3 || !sized || entry.size < 0 || entry.sha256.size() != 32 || name.isEmpty())
                return false;
            entry.name = name;
            m_files << entry;
        }
    }
    return !QVersionNumber::fromString(m_version).isNull() && !m_files.isEmpty();
}

void TProgramUpdater::check(const QUrl &informationFile)
{
    m_aborted = false;
    m_base = informationFile.adjusted(QUrl::RemoveFilename);
    QNetworkRequest request(informationFile);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(30000);
    m_reply = m_net->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &TProgramUpdater::informationArrived);
}

void TProgramUpdater::informationArrived()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (m_aborted)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        Q_EMIT hostUnreachable();
        return;
    }
    if (status != 200 || !parse(reply->readAll())) {
        Q_EMIT noInfoFile();
        return;
    }
    if (compareVersions(m_version, m_ownVersion) <= 0) {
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
    if (m_files.isEmpty())
        return;
    QDir().mkpath(m_root);
    QByteArray pattern = QFile::encodeName(m_root + QStringLiteral("/Upgrade.part.XXXXXX"));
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
    m_clock.start();
    nextFile();
}

void TProgramUpdater::nextFile()
{
    if (m_aborted)
        return;
    if (++m_current >= m_files.size()) {
        finish();
        return;
    }
    const FileEntry &f = m_files.at(m_current);
    const QString target = QDir(m_staging).filePath(f.name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    delete m_out;
    m_out = new QFile(target);
    if (!m_out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_allWhole = false;
        Q_EMIT damagedFile(f.name);
        nextFile();
        return;
    }
    delete m_hash;
    m_hash = new QCryptographicHash(QCryptographicHash::Sha256);
    m_received = 0;
    Q_EMIT fileStart(f.name, f.size, m_current + 1, int(m_files.size()));
    QUrl url = m_base.resolved(QUrl(QString::fromUtf8(QUrl::toPercentEncoding(f.name, "/"))));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(60000);
    m_reply = m_net->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!m_reply || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        const QByteArray chunk = m_reply->readAll();
        m_out->write(chunk);
        m_hash->addData(chunk);
        m_received += chunk.size();
        const qint64 done = m_doneSize + m_received;
        const qint64 elapsed = m_clock.elapsed();
        const qint64 remaining = done > 0 ? elapsed * (m_totalSize - done) / done : 0;
        Q_EMIT progress(m_totalSize > 0 ? int(done * 100 / m_totalSize) : 100, elapsed, remaining);
    });
    connect(m_reply, &QNetworkReply::finished, this, &TProgramUpdater::fileArrived);
}

void TProgramUpdater::fileArrived()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (m_aborted)
        return;
    const FileEntry &f = m_files.at(m_current);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200) {
        const QByteArray rest = reply->readAll();
        m_out->write(rest);
        m_hash->addData(rest);
        m_received += rest.size();
    }
    m_out->close();
    m_doneSize += f.size;
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        m_allWhole = false;
        Q_EMIT connectionLost();
    } else if (status == 404 || status == 410) {
        m_allWhole = false;
        Q_EMIT lostFile(f.name);
    } else if (status != 200 || m_received != f.size || m_hash->result() != f.sha256) {
        m_allWhole = false;
        Q_EMIT damagedFile(f.name);
    } else {
        Q_EMIT fileDone(f.name);
    }
    nextFile();
}

void TProgramUpdater::finish()
{
    delete m_out;
    m_out = nullptr;
    bool staged = false;
    if (m_allWhole && !m_staging.isEmpty()) {
        // The whole set takes the pending folder's name in one step.
        const QString pending = pendingFolder(m_root);
        QDir(pending).removeRecursively();
        staged = ::rename(QFile::encodeName(m_staging).constData(), QFile::encodeName(pending).constData()) == 0;
        if (staged)
            m_staging.clear();
    }
    if (!m_staging.isEmpty()) {
        QDir(m_staging).removeRecursively();
        m_staging.clear();
    }
    Q_EMIT endUpgrade(staged);
}

void TProgramUpdater::abort()
{
    m_aborted = true;
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
    delete m_out;
    m_out = nullptr;
    if (!m_staging.isEmpty()) {
        QDir(m_staging).removeRecursively();
        m_staging.clear();
    }
    Q_EMIT aborted();
}

bool TProgramUpdater::applyPending(const QString &programFolder, QString *error)
{
    const QString pending = pendingFolder(programFolder);
    if (!QFileInfo(pending).isDir())
        return true;
    const QDir root(programFolder);
    QDirIterator it(pending, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString from = it.next();
        const QString name = safeName(QDir(pending).relativeFilePath(from));
        if (name.isEmpty())
            continue;
        const QString to = root.filePath(name);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // The replaced file's rights carry over (the program stays executable).
        if (QFileInfo::exists(to))
            QFile::setPermissions(from, QFile::permissions(to));
        // A rename replaces the file in one step, the running program's too.
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            ok = false;
            if (error)
                *error = QStringLiteral("cannot replace %1").arg(to);
        }
    }
    if (ok)
        QDir(pending).removeRecursively();
    return ok;
}
