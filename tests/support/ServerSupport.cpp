/*
 * Runs SqlSetup and connects to the server it starts. runSetup starts the program, optionally
 * through runuser as another user, feeds it standard input, waits, and returns its exit code along
 * with its merged output. freePort gets an unused loopback port from the system, which
 * startLoopbackServer passes to SqlSetup's start command together with the cluster folder.
 * tcpConnection then prepares a named QPSQL connection for that port, which the caller opens.
 */
#include "ServerSupport.h"

#include "TestSupport.h"

#include <QProcess>
#include <QTcpServer>

QString TestSupport::setupProgram()
{
    return programDir() + QStringLiteral("/SqlSetup");
}

int TestSupport::runSetup(const QStringList &args, const QByteArray &input, QString *out, const QString &asUser,
                          const QString &program)
{
    QProcess p;
    // Merged channels let *out and the warning carry SqlSetup's error messages in the order they
    // were printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (asUser.isEmpty())
        p.start(program, args);
    else
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), asUser, QStringLiteral("--"), program} + args);
    // Thirty seconds are allowed to start and 180 seconds to finish; either timeout gives -1.
    if (!p.waitForStarted(30000))
        return -1;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(180000))
        return -1;
    const QString text = QString::fromLocal8Bit(p.readAll());
    if (out)
        *out = text;
    if (p.exitCode() != 0)
        qWarning("%s", qPrintable(text));
    // A crash gives -1 whatever exitCode() reports, so callers can test for 0 alone.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int TestSupport::freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a port. The probe stops listening when it goes out of scope,
    // so the port is free on return, though nothing holds it until SqlSetup binds it.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

int TestSupport::startLoopbackServer(const QString &data, int port)
{
    return runSetup({QStringLiteral("start"), QStringLiteral("--data"), data, QStringLiteral("--fast"), QStringLiteral("--tcp"),
                     QString::number(port), QStringLiteral("--listen"), QStringLiteral("127.0.0.1")});
}

QSqlDatabase TestSupport::tcpConnection(const QString &connection, int port, const QString &user, const QString &password,
                                        const QString &database)
{
    // The existing connection is fetched without opening it and then closed, because new host,
    // port and login settings only apply when it is next opened.
    QSqlDatabase c = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    c.close();
    c.setHostName(QStringLiteral("127.0.0.1"));
    c.setPort(port);
    c.setUserName(user);
    c.setPassword(password);
    c.setDatabaseName(database);
    return c;
}
