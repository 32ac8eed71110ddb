#include "DbBackup.h"

#include "Jalali.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

TDbBackup::TDbBackup(const QSqlDatabase &db)
    : m_db(db)
{
}

QString TDbBackup::jalaliDateDigits(const QDate &when)
{
    const Jalali::Date d = Jalali::fromGregorian(when);
    return QStringLiteral("%1%2%3")
        .arg(d.year, 4, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'));
}

QString TDbBackup::upgradeFileName(const QDateTime &when, const QString &dbVersion)
{
    return QStringLiteral("Telvarino_") + jalaliDateDigits(when.date()) + QLatin1Char('_')
        + when.time().toString(QStringLiteral("HH-mm")) + QStringLiteral("_Ver-") + dbVersion
        + QStringLiteral(".Bak");
}

QString TDbBackup::defaultFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("Backup"));
    return dir.filePath(QStringLiteral("Backup"));
}

QString TDbBackup::pgDumpProgram()
{
    const QString versioned = QStringLiteral("/usr/lib/postgresql/15/bin/pg_dump");
    if (QFileInfo(versioned).isExecutable())
        return versioned;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    return found.isEmpty() ? QStringLiteral("pg_dump") : found;
}

QString TDbBackup::dbnameConnectionString(const QString &name)
{
    // pg_dump reads a --dbname holding "=" as a connection string of its own
    // (a database named "x dbname=other" would back up "other"); given as
    // one, quoted, the name is only ever a name.
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("dbname='") + quoted + QLatin1Char('\'');
}

// The first name of the target's form that no file holds yet.
static QString freeName(const QString &filePath)
{
    if (!QFileInfo::exists(filePath))
        return filePath;
    const QFileInfo info(filePath);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.dir().filePath(info.completeBaseName());
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool TDbBackup::backup(const QString &filePath)
{
    m_fileWritten.clear();
    m_error.clear();
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("the database is not connected");
        return false;
    }
    const QFileInfo target(filePath);
    if (!target.dir().exists() && !QDir().mkpath(target.absolutePath())) {
        m_error = QStringLiteral("cannot create the folder %1").arg(target.absolutePath());
        return false;
    }
    const QString partial = target.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(partial);

    // Connection values go to pg_dump as arguments and environment, never
    // through a shell.
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--file"), partial};
    if (!m_db.hostName().isEmpty())
        args << QStringLiteral("--host") << m_db.hostName();
    if (m_db.port() > 0)
        args << QStringLiteral("--port") << QString::number(m_db.port());
    if (!m_db.userName().isEmpty())
        args << QStringLiteral("--username") << m_db.userName();
    args << QStringLiteral("--dbname") << dbnameConnectionString(m_db.databaseName());

    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!m_db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), m_db.password());
    dump.setProcessEnvironment(env);
    dump.setProcessChannelMode(QProcess::MergedChannels);
    // A backup holds every password and mark of the school: the file pg_dump
    // creates is readable by its owner only from its first byte.
    dump.setChildProcessModifier([] { ::umask(077); });
    dump.start(pgDumpProgram(), args);
    if (!dump.waitForStarted()) {
        m_error = dump.errorString();
        return false;
    }
    if (!dump.waitForFinished(m_timeoutMs)) {
        dump.kill();
        dump.waitForFinished();
        QFile::remove(partial);
        m_error = QStringLiteral("pg_dump did not finish in time");
        return false;
    }
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(dump.readAll()).trimmed();
        if (m_error.isEmpty())
            m_error = QStringLiteral("pg_dump failed (%1)").arg(dump.exitCode());
        QFile::remove(partial);
        return false;
    }
    const QString finalName = freeName(target.absoluteFilePath());
    if (!QFile::rename(partial, finalName)) {
        QFile::remove(partial);
        m_error = QStringLiteral("cannot write %1").arg(finalName);
        return false;
    }
    m_fileWritten = finalName;
    return true;
}
