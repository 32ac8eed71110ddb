// The main window's dashboard refresh on a database with years of history:
// 1,000,000 rows in the SMS queue table and 1,000,000 logged calls (plus
// 100,000 received messages), and the figure it must stay under: 20 ms of
// server time per refresh, in one round trip.
//
//   TELVARINO_BENCH_PGHOST=<socket folder or host> [TELVARINO_BENCH_PGUSER=...] bench_dashboard [refreshes]
//
// (The test cluster's socket folder is in <build>/testdb/socket_dir.) The
// benchmark clones telvarino_template (tests/prepare-test-template.sh makes
// it) into a scratch database and drops it afterwards.
//
// The queue as a school's server leaves it after three years: nearly every
// message sent (97 %) or finally failed (1 %), 2 % never sent and now past
// their day, a thousand waiting since yesterday or today, a thousand
// scheduled for the coming days, 1 % marked invalid; calls spread over the same three
// years (about 900 a day) plus a thousand today; a tenth of the received
// messages unread.
//
// Printed: the server's time of one refresh (EXPLAIN ANALYZE of the prepared
// statement, planning + execution; median, 95th percentile and worst of the
// runs) and the time one refresh of the widget takes seen from the station
// (one round trip over the socket, the values put on screen); and, when
// TELVARINO_BENCH_TCP_PORT, _USER, _PASSWORD and _DATABASE name a password
// login on 127.0.0.1 and the database it may open, which the benchmark then
// makes (bench/run.sh makes the login), the same refresh over TCP, as a station
// on another machine of the school sees it, which must stay within 1.2 times
// the socket's figure.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "StatusDashboard.h"
#include "SysUtil.h"

namespace {
const char *const kSeed[] = {
    // Sent, finally failed, never sent and past, waiting, scheduled.
    "INSERT INTO Sms_SMS (Msg, Phone, AutoSendDate, TryMax, TryNo, Send_FeedBack, IsValid, SendDate)"
    " SELECT 'پيام ' || i, '0912' || lpad((i % 10000000)::text, 7, '0'),"
    "        d, 3, CASE WHEN k < 98 THEN 1 ELSE 0 END,"
    "        CASE WHEN k < 97 THEN 3 WHEN k = 97 THEN 2 ELSE 0 END,"
    "        CASE WHEN i % 100 = 7 THEN 1 ELSE 0 END, d"
    "   FROM (SELECT i, i % 100 AS k,"
    "                localtimestamp - (1 + random() * 1094) * interval '1 day' AS d"
    "           FROM generate_series(1, 998000) i) s",
    "INSERT INTO Sms_SMS (Msg, Phone, AutoSendDate, TryMax, TryNo, Send_FeedBack, IsValid)"
    " SELECT 'در صف', '09120000000', localtimestamp - random() * interval '36 hours', 3, 0, 0, 0"
    "   FROM generate_series(1, 1000)",
    "INSERT INTO Sms_SMS (Msg, Phone, AutoSendDate, TryMax, TryNo, Send_FeedBack, IsValid)"
    " SELECT 'زمان بندي', '09120000000', localtimestamp + random() * interval '5 days', 3, 0, 0, 0"
    "   FROM generate_series(1, 1000)",
    "INSERT INTO Ans_IncomeCall (CallNumber, StartTime, EndTime)"
    " SELECT '0912' || lpad(i::text, 7, '0'), t, t + interval '90 seconds'"
    "   FROM (SELECT i, localtimestamp - (1 + random() * 1094) * interval '1 day' AS t"
    "           FROM generate_series(1, 999000) i) c",
    "INSERT INTO Ans_IncomeCall (CallNumber, StartTime, EndTime)"
    " SELECT '09120000000', localtimestamp::date + random() * interval '8 hours',"
    "        localtimestamp::date + interval '8 hours'"
    "   FROM generate_series(1, 1000)",
    "INSERT INTO Sms_RecSMS (Msg, CallerNo, RecDate, Flag)"
    " SELECT 'پاسخ ' || i, '0912', localtimestamp - random() * interval '1000 days',"
    "        CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END"
    "   FROM generate_series(1, 100000) i",
    "INSERT INTO Sms_SmsNumber (SMSNumber, UserName) VALUES ('30007227', 'school')",
    "INSERT INTO Str_Config (xValue, xDescription) VALUES ('IVR_Status', '1'), ('SMS_Status', '1'),"
    " ('SMS_Charj', '125000')",
    "VACUUM ANALYZE",
};
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    BenchServer benchServer(QStringLiteral("bench_dashboard"));
    const int rounds = qMax(10, benchServer.argument(QStringLiteral("--refreshes"), QStringLiteral("200")).toInt());
    // The TCP login reaches only the database it was given, so the figures
    // over TCP need the database under that name.
    if (!benchServer.openOwnDatabase(qEnvironmentVariable("TELVARINO_BENCH_TCP_DATABASE")))
        return 1;
    const QString database = benchServer.ownDatabase();

    int rc = 1;
    {
        {
            QSqlDatabase db = QSqlDatabase::database();
            QElapsedTimer t;
            t.start();
            if (benchRun(kSeed)) {
                std::printf("seeded in %.1f s: Sms_SMS 1,000,000 rows, Ans_IncomeCall 1,000,000, Sms_RecSMS 100,000\n",
                            t.elapsed() / 1000.0);

                // Server time: the statement prepared once, as the station runs it.
                QString sql = TStatusDashboard::RefreshSql();
                sql.replace(QStringLiteral(":Ar_DateAz"), QStringLiteral("$1")).replace(QStringLiteral(":Ar_DateTa"), QStringLiteral("$2"));
                benchRun(QStringLiteral("PREPARE dashboard(timestamp, timestamp) AS ") + sql);
                const QString execute = QStringLiteral("EXECUTE dashboard(localtimestamp::date, localtimestamp::date + interval '23:59:59')");
                for (int i = 0; i < 10; ++i)
                    benchRun(execute);
                BenchSamples server;
                const QRegularExpression timeLine(QStringLiteral("^(Planning|Execution) Time: ([0-9.]+) ms"));
                for (int i = 0; i < rounds; ++i) {
                    QSqlQuery q(db);
                    if (!q.exec(QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF) ") + execute))
                        break;
                    double ms = 0;
                    while (q.next()) {
                        const auto m = timeLine.match(q.value(0).toString().trimmed());
                        if (m.hasMatch())
                            ms += m.captured(2).toDouble();
                    }
                    server.add(qint64(ms * 1000));
                }

                // The widget's refresh as the station sees it.
                QLabel date;
                date.setText(DateToJalaliStr(QDate::currentDate()));
                TStatusDashboard board;
                board.setDateLabel(&date);
                bool ok = true;
                for (int i = 0; i < 10; ++i)
                    ok = board.Refresh() && ok;
                BenchSamples station;
                for (int i = 0; i < rounds; ++i) {
                    QElapsedTimer r;
                    r.start();
                    ok = board.Refresh() && ok;
                    station.add(r.nsecsElapsed() / 1000);
                }
                // The same refresh over TCP on this machine with a password
                // login, as a station on another machine reaches the server.
                BenchSamples tcp;
                const int tcpPort = qEnvironmentVariableIntValue("TELVARINO_BENCH_TCP_PORT");
                if (tcpPort > 0) {
                    {
                        QSqlDatabase remote = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tcp"));
                        remote.setHostName(QStringLiteral("127.0.0.1"));
                        remote.setPort(tcpPort);
                        remote.setUserName(qEnvironmentVariable("TELVARINO_BENCH_TCP_USER"));
                        remote.setPassword(qEnvironmentVariable("TELVARINO_BENCH_TCP_PASSWORD"));
                        remote.setDatabaseName(database);
                        if (remote.open()) {
                            TStatusDashboard overTcp;
                            overTcp.setDatabase(remote);
                            overTcp.setDateLabel(&date);
                            for (int i = 0; i < 10; ++i)
                                ok = overTcp.Refresh() && ok;
                            for (int i = 0; i < rounds; ++i) {
                                QElapsedTimer r;
                                r.start();
                                ok = overTcp.Refresh() && ok;
                                tcp.add(r.nsecsElapsed() / 1000);
                            }
                            remote.close();
                        } else {
                            std::fprintf(stderr, "TCP login: %s\n", qPrintable(remote.lastError().text()));
                            ok = false;
                        }
                    }
                    QSqlDatabase::removeDatabase(QStringLiteral("tcp"));
                }
                std::printf("refreshes: %d, all read: %s\n", rounds, ok ? "yes" : "NO");
                std::fflush(stdout);
                // The tail matters: a slow refresh every few seconds is felt.
                server.showPercentile(95);
                station.showPercentile(95);
                tcp.showPercentile(95);
                benchFigure(QStringLiteral("server time per refresh"), server, 20);
                benchFigure(QStringLiteral("station time per refresh"), station, QStringLiteral("one round trip"));
                if (!tcp.isEmpty())
                    benchOut() << "station time per refresh over TCP: " << tcp.text() << " (target < "
                               << QString::number(1.2 * station.medianMs(), 'f', 2) << " ms, 1.2 x the socket's median)\n";
                benchOut().flush();
                std::printf("shown: waiting %s, past due %s, unread %s, received %s, invalid %s, calls today %s\n",
                            qPrintable(board.findChild<QLabel *>(QStringLiteral("DBText5"))->text()),
                            qPrintable(board.findChild<QLabel *>(QStringLiteral("DBText2"))->text()),
                            qPrintable(board.findChild<QLabel *>(QStringLiteral("DBText4"))->text()),
                            qPrintable(board.findChild<QLabel *>(QStringLiteral("DBText3"))->text()),
                            qPrintable(board.findChild<QLabel *>(QStringLiteral("DBText8"))->text()),
                            qPrintable(board.findChild<QLabel *>(QStringLiteral("DBText6"))->text()));
                rc = ok ? 0 : 1;   // the figure is for the reader; a refresh that failed is no figure
            }
        }
    }
    return rc;
}
