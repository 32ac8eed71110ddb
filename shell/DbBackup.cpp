/*
 * Runs pg_dump and pg_restore as child processes against a database described by a TDbAddress,
 * which copies a connection's settings so the work needs no live connection. backup() dumps into a
 * private temporary file beside the target and checks it with readsBack. It then moves the file to
 * the first free name through renameNoReplace, and removes the temporary file on each failure.
 * clientArguments and clientEnvironment pass the connection to the client programs, and the static
 * helpers build backup names and folders.
 */
#include "DbBackup.h"

#include "Jalali.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TDbAddress TDbAddress::of(const QSqlDatabase &db)
{
    TDbAddress a;
    a.host = db.hostName();
    a.port = db.port();
    a.user = db.userName();
    a.password = db.password();
    a.connectOptions = db.connectOptions();
    a.database = db.databaseName();
    // The open state is recorded so that backup() can refuse a closed connection later; applyTo
    // does not set it back.
    a.open = db.isOpen();
    return a;
}

void TDbAddress::applyTo(QSqlDatabase &db) const
{
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(connectOptions);
    db.setDatabaseName(database);
}

TDbBackup::TDbBackup(const QSqlDatabase &db)
    : m_db(TDbAddress::of(db))
{
}

TDbBackup::TDbBackup(const TDbAddress &address)
    : m_db(address)
{
}

QString TDbBackup::jalaliDateDigits(const QDate &when)
{
    const Jalali::Date d = Jalali::fromGregorian(when);
    // Zero padding keeps the result eight digits long, so backup names sort by date.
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

static QString postgresProgram(const QString &name)
{
    // A program in the fixed versioned install folder wins over the PATH; when neither has it, the
    // bare name is returned and left for QProcess to resolve when it starts.
    const QString versioned = QStringLiteral("/usr/lib/postgresql/15/bin/") + name;
    if (QFileInfo(versioned).isExecutable())
        return versioned;
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

QString TDbBackup::pgDumpProgram() { return postgresProgram(QStringLiteral("pg_dump")); }
QString TDbBackup::pgRestoreProgram() { return postgresProgram(QStringLiteral("pg_restore")); }

QStringList TDbBackup::clientArguments(const TDbAddress &db, const QString &dbName)
{
    QString name = dbName;
    // Backslashes are doubled before quotes are escaped; otherwise the backslash added for a quote
    // would itself be doubled. O'Hare becomes dbname='O\'Hare'.
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    // --no-password makes the client fail rather than wait at a prompt; the password travels only
    // in PGPASSWORD.
    QStringList args{QStringLiteral("--no-password")};
    if (!db.host.isEmpty())
        args << QStringLiteral("--host") << db.host;
    // The default port of -1, an empty host and an empty user are left out, so the client uses its
    // own defaults for them.
    if (db.port > 0)
        args << QStringLiteral("--port") << QString::number(db.port);
    if (!db.user.isEmpty())
        args << QStringLiteral("--username") << db.user;
    args << QStringLiteral("--dbname") << QStringLiteral("dbname='%1'").arg(name);
    return args;
}

QProcessEnvironment TDbBackup::clientEnvironment(const TDbAddress &db)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!db.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password);
    return env;
}

bool TDbBackup::readsBack(const QString &file, QString *error, int timeoutMs)
{
    QProcess list;
    // Only the exit status matters, so the listing is thrown away; stderr stays readable for the
    // error text.
    list.setStandardOutputFile(QProcess::nullDevice());
    list.start(pgRestoreProgram(), {QStringLiteral("--list"), file});
    if (!list.waitForStarted()) {
        if (error)
            *error = list.errorString();
        return false;
    }
    if (!list.waitForFinished(timeoutMs)) {
        // A child that ran out of time is killed and then waited for, so it is reaped before the
        // QProcess is destroyed.
        list.kill();
        list.waitForFinished();
        if (error)
            *error = QStringLiteral("pg_restore --list did not finish in time");
        return false;
    }
    if (list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0) {
        if (error) {
            *error = QString::fromLocal8Bit(list.readAllStandardError()).trimmed();
            if (error->isEmpty())
                *error = QStringLiteral("pg_restore --list failed (%1)").arg(list.exitCode());
        }
        return false;
    }
    return true;
}

bool TDbBackup::renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the kernel or file system lacks the flag, so the code falls through
    // to the link; any other errno, EEXIST among them, is the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A file system without the no-replace rename: a hard link fails just as
    // well when the name is taken.
    if (::link(src.constData(), dst.constData()) != 0)
        return false;
    ::unlink(src.constData());
    return true;
}

bool TDbBackup::backup(const QString &filePath)
{
    // Results of an earlier call are cleared first, so a failure never reports a stale file.
    m_fileWritten.clear();
    m_error.clear();
    if (!m_db.open) {
        m_error = QStringLiteral("the database is not connected");
        return false;
    }
    const QFileInfo target(filePath);
    if (!target.dir().exists() && !QDir().mkpath(target.absolutePath())) {
        m_error = QStringLiteral("cannot create the folder %1").arg(target.absolutePath());
        return false;
    }

    // A name of its own, made by this process and readable by its owner only.
    QTemporaryFile partialFile(target.absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
    // Auto-removal is off so the file outlives the close below and this object, leaving the name
    // for pg_dump to write into; fail removes it instead.
    partialFile.setAutoRemove(false);
    if (!partialFile.open()) {
        m_error = QStringLiteral("cannot write in %1: %2").arg(target.absolutePath(), partialFile.errorString());
        return false;
    }
    const QString partial = partialFile.fileName();
    partialFile.close();
    auto fail = [&](const QString &error) {
        QFile::remove(partial);
        m_error = error;
        return false;
    };

    // Connection values go to pg_dump as arguments and environment, never
    // through a shell.
    const QStringList args = QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file"), partial}
        + clientArguments(m_db, m_db.database);

    QProcess dump;
    dump.setProcessEnvironment(clientEnvironment(m_db));
    // Merged channels let readAll collect pg_dump's messages for the error text.
    dump.setProcessChannelMode(QProcess::MergedChannels);
    dump.start(pgDumpProgram(), args);
    if (!dump.waitForStarted())
        return fail(dump.errorString());
    if (!dump.waitForFinished(m_timeoutMs)) {
        dump.kill();
        dump.waitForFinished();
        return fail(QStringLiteral("pg_dump did not finish in time"));
    }
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString out = QString::fromLocal8Bit(dump.readAll()).trimmed();
        return fail(out.isEmpty() ? QStringLiteral("pg_dump failed (%1)").arg(dump.exitCode()) : out);
    }
    QString listError;
    if (!readsBack(partial, &listError))
        return fail(QStringLiteral("the dump does not read back: %1").arg(listError));

    // The first free name of the target's form, taken in one step: another
    // backup may take a name between our look and our move.
    const QString suffix = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    const QString stem = target.dir().filePath(target.completeBaseName());
    // For the target .../Telvarino.Bak, n 1 tries that name and n 2 tries .../Telvarino_2.Bak, up
    // to _9999; completeBaseName keeps inner dots, so a.b.Bak gives a.b_2.Bak.
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? target.absoluteFilePath()
                                         : stem + QLatin1Char('_') + QString::number(n) + suffix;
        if (renameNoReplace(partial, candidate)) {
            m_fileWritten = candidate;
            return true;
        }
        // Only a taken name moves on to the next candidate; any other error ends the backup.
        if (errno != EEXIST)
            return fail(QStringLiteral("cannot write %1: %2").arg(candidate, QString::fromLocal8Bit(strerror(errno))));
    }
    return fail(QStringLiteral("no free name for %1").arg(target.absoluteFilePath()));
}
