#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Private database servers made by SqlSetup, as the tests that start one use
// them.
namespace TestSupport {
// SqlSetup in the program folder the build laid out.
QString setupProgram();

// Runs SqlSetup (or `program`; through runuser as `asUser` when one is named)
// with `args` and `input` on its standard input. Its exit code; -1 when it
// did not start, crashed or ran over three minutes. What it printed (both
// channels) goes to *out, and to the test's log when it failed.
int runSetup(const QStringList &args, const QByteArray &input = QByteArray(), QString *out = nullptr,
             const QString &asUser = QString(), const QString &program = setupProgram());

// A TCP port of this machine's loopback that is free at this moment; 0 when
// none could be had.
int freePort();
// Starts (quickly) the server of the cluster folder `data`, for this
// machine's socket and for password logins on `port` of the loopback;
// SqlSetup's exit code.
int startLoopbackServer(const QString &data, int port);

// The connection named `connection` (added when missing, closed when open)
// set for a password login over TCP on this machine's loopback.
QSqlDatabase tcpConnection(const QString &connection, int port, const QString &user, const QString &password,
                           const QString &database);
}
