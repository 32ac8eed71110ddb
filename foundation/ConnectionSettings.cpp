/*
 * Puts stored connection settings onto a QSqlDatabase, and reads the local server's socket folder
 * and port from files in the program's Data folder.
 */
#include "ConnectionSettings.h"

#include "ProgramFolder.h"

#include <QFile>

void TConnectionSettings::applyTo(QSqlDatabase &db) const
{
    // Settings that are not valid put an empty value or -1 in each field, so nothing from an
    // earlier setup stays on the connection.
    const bool ok = isValid();
    db.setHostName(ok ? hostName : QString());
    db.setPort(ok ? port : -1);
    db.setDatabaseName(ok ? databaseName : QString());
    db.setUserName(ok ? userName : QString());
    db.setPassword(ok ? password : QString());
}

QString TConnectionSettings::localSocketFolder()
{
    QFile file(ProgramFolder::file(QStringLiteral("Data/socket_dir")));
    if (file.open(QIODevice::ReadOnly)) {
        const QString folder = QString::fromUtf8(file.readLine()).trimmed();
        if (!folder.isEmpty())
            return folder;
    }
    QString data = ProgramFolder::file(QStringLiteral("Data"));
    // Trailing slashes are dropped but a lone "/" is kept; for example "/opt/app/Data/" becomes
    // "/opt/app/Data".
    while (data.size() > 1 && data.endsWith(QLatin1Char('/')))
        data.chop(1);
    return data;
}

int TConnectionSettings::localPort()
{
    QFile file(ProgramFolder::file(QStringLiteral("Data/port")));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int port = QString::fromUtf8(file.readLine()).trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : -1;
}
