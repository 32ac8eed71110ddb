// The portal upload at a large school's size, against a SOAP endpoint on
// loopback that answers at once (in a thread of its own, so its work is not
// counted): 3,000 members, then 360,000 score rows (4,045 batches of 89).
// Targets: members under 3 s; scores under 60 s and under 400 MB.
//
//   bench_portal
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <sys/resource.h>

#include "PortalBatches.h"
#include "TaviloSchool.h"

namespace {
QTextStream out(stdout);

// Answers every request with "<OpResult>1</OpResult>" as soon as its body is in.
class QuickServer : public QObject
{
public:
    // Created in start(), so it is set once that call has returned in the server's thread; main
    // reads its port only after the blocking invoke.
    QTcpServer *server = nullptr;
    void start()
    {
        // Parented to this object, so the listener lives in the server thread and is deleted with
        // the QuickServer at the end of main.
        server = new QTcpServer(this);
        // Port 0 lets the system pick a free loopback port, which main reads back through
        // serverPort().
        server->listen(QHostAddress::LocalHost, 0);
        connect(server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several sockets, so every pending one is
            // taken.
            while (QTcpSocket *s = server->nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    // Each socket keeps its own receive buffer, stored as an address in the "buf"
                    // property. That property is set below before control returns to the event
                    // loop, so it exists by the first readyRead.
                    QByteArray &buffer = *reinterpret_cast<QByteArray *>(s->property("buf").value<quintptr>());
                    buffer += s->readAll();
                    // One read can hold part of a request, exactly one, or several pipelined ones,
                    // so requests are cut off the front until an incomplete one remains.
                    for (;;) {
                        // Headers end at the blank line; until it arrives, the slot waits for more
                        // data.
                        const int end = buffer.indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        // The header name is searched in a lowered copy, so any letter case
                        // matches. The copy has the same length, so the offset also applies to
                        // buffer.
                        const int at = buffer.toLower().indexOf("content-length:");
                        // 15 is the length of "content-length:"; the value runs from there to the
                        // next carriage return, with spaces trimmed.
                        const int length = buffer.mid(at + 15, buffer.indexOf('\r', at) - at - 15).trimmed().toInt();
                        // The body is not all in yet, so the buffer is kept as it is until the
                        // next readyRead.
                        if (buffer.size() < end + 4 + length)
                            return;
                        const QByteArray body = buffer.mid(end + 4, length);
                        // Removing the consumed request lets the next pass of the loop start at
                        // the following one.
                        buffer.remove(0, end + 4 + length);
                        // For a body such as <soap:Body><AddScore xmlns=...>, open points just
                        // past the '>' of the Body tag. The operation name then runs from the next
                        // '<' to the first space or '>', giving "AddScore".
                        const int open = body.indexOf(">", body.indexOf("Body")) + 1;
                        const int nameStart = body.indexOf('<', open) + 1;
                        int nameEnd = nameStart;
                        while (nameEnd < body.size() && body.at(nameEnd) != ' ' && body.at(nameEnd) != '>')
                            ++nameEnd;
                        QByteArray op = body.mid(nameStart, nameEnd - nameStart);
                        // The reply echoes the operation name, so the client sees a matching
                        // <opResponse><opResult>1</opResult> pair for whichever call it made.
                        const QByteArray reply = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                 "<soap:Body><" + op + "Response><" + op + "Result>1</" + op + "Result></" + op +
                                                 "Response></soap:Body></soap:Envelope>";
                        // Content-Length is taken from the reply's own size, so the client can
                        // find where each answer ends on a reused connection.
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                                 + QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
                    }
                });
                s->setProperty("buf", QVariant::fromValue(quintptr(new QByteArray)));
            }
        });
    }
};

// ru_maxrss is the process's peak resident size, in kilobytes on Linux; dividing by 1024 gives
// whole megabytes.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QThread serverThread;
    auto *server = new QuickServer;
    // The object is moved before the thread starts, so the QTcpServer that start() creates as its
    // child also belongs to serverThread.
    server->moveToThread(&serverThread);
    serverThread.start();
    // Blocking makes main wait until the listener exists and has a port; running start() in the
    // server's thread keeps the sockets' work off the measured thread.
    QMetaObject::invokeMethod(server, [server] { server->start(); }, Qt::BlockingQueuedConnection);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/Service1.asmx").arg(server->server->serverPort()));

    TPortalClient client;
    client.setEndpoint(url);
    const TPortalCredentials who{QStringLiteral("madrese.ir"), QString(), QStringLiteral("admin"), QStringLiteral("x")};
    TPortalBatches batches;
    int rc = 0;

    // Starts one upload through TPortalBatches, then spins the main event loop until the
    // completion callback sets finished. It returns the elapsed milliseconds and the batch count,
    // and sets rc on any failed batch.
    auto runUpload = [&](const QString &kind, int rows, const TPortalBatches::SendBatch &send) {
        bool finished = false;
        TPortalBatches::Outcome result;
        QElapsedTimer t;
        t.start();
        batches.run(kind, rows, false, send, {}, {}, [&](const TPortalBatches::Outcome &o) {
            result = o;
            finished = true;
        });
        // WaitForMoreEvents sleeps until something arrives. Each loopback reply is delivered here
        // as an event, which lets the next batch go out.
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (result.failed) {
            out << kind << ": " << result.failed << " batches failed: " << result.lastFailure.message() << "\n";
            rc = 1;
        }
        return std::make_pair(t.elapsed(), result.batches);
    };

    // Members: fifteen arrays of 89 texts per call.
    const auto [memberMs, memberCalls] = runUpload(QStringLiteral("User"), 3000, [&](int first, int count, TPortalClient::Callback answer) {
        // There are fifteen parallel lists, one per field; each row in the batch appends one text
        // to every list.
        QList<QStringList> arrays(15);
        for (int r = first; r < first + count; ++r) {
            arrays[0] << QStringLiteral("نام");
            arrays[1] << QStringLiteral("خانواده %1").arg(r);
            arrays[2] << QStringLiteral("پدر");
            arrays[3] << QString::number(100000 + r);
            arrays[4] << QString::number(1357 + r);
            arrays[5] << QStringLiteral("1385/02/15");
            for (int f = 6; f < 15; ++f)
                arrays[f] << (f == 13 ? QStringLiteral("دهم رياضي") : QStringLiteral("09120000000"));
        }
        for (QStringList &a : arrays)
            a = TPortalBatches::padded(a);
        client.AddUsers(who, 0, arrays, answer);
    });
    out << "upload 3,000 members in " << memberCalls << " calls: " << memberMs << " ms (target < 3000 ms)\n";
    out.flush();

    // At 89 rows a batch, 4,044 full batches carry 359,916 rows and a last one carries the
    // remaining 84.
    const auto [scoreMs, scoreCalls] = runUpload(QStringLiteral("Score"), 360000, [&](int first, int count, TPortalClient::Callback answer) {
        QStringList azmoon, lesson, date, student;
        QList<double> score, saghf;
        for (int r = first; r < first + count; ++r) {
            azmoon << QStringLiteral("مستمر اول");
            // Lesson codes cycle through 40 values, 1000 to 1039. Student codes repeat every 3,000
            // rows in the same 100000-based range as the member codes.
            lesson << QString::number(1000 + r % 40);
            // (r % 81) / 4.0 runs from 0 to 20 in quarter steps; for example, r = 45 gives 11.25,
            // and 20 is the ceiling sent alongside.
            score << (r % 81) / 4.0;
            saghf << 20;
            date << QStringLiteral("1404/08/01");
            student << QString::number(100000 + r % 3000);
        }
        client.AddScore(who, TPortalBatches::padded(azmoon), TPortalBatches::padded(lesson), TPortalBatches::padded(score),
                        TPortalBatches::padded(saghf), TPortalBatches::padded(date), TPortalBatches::padded(student), answer);
    });
    out << "upload 360,000 score rows in " << scoreCalls << " calls: " << scoreMs << " ms (target < 60000 ms)\n";
    // The peak covers the whole run so far, both uploads included.
    out << "peak memory: " << peakMegabytes() << " MB (target < 400 MB)\n";

    // The server and its sockets belong to serverThread, so they are deleted there. The call
    // blocks until that is done, then the thread's loop is stopped and joined.
    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return rc;
}
