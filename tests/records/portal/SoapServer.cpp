/*
 * Serves SOAP over HTTP on a loopback port the system picks, for tests that need a scriptable
 * portal. Each accepted socket collects bytes in its own buffer until the header block and the
 * body declared by Content-Length have both arrived. The body is then walked by element depth to
 * pull out the operation, its parameters and any array items. Each parsed request is added to the
 * log and passed to the responder, whose Reply picks how the answer goes out: not at all, as a
 * stream with no end, one byte per timer tick, or whole and then closed. m_open counts sockets
 * from accept to disconnect, so a test can wait until every one is closed.
 */
#include "SoapServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <QXmlStreamReader>

SoapServer::SoapServer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, and port() reads it back; a failed listen leaves it
    // at 0, which the tests check before going on.
    m_server->listen(QHostAddress::LocalHost, 0);
    // One signal can cover several waiting connections, so the loop drains them all until
    // nextPendingConnection returns null.
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            ++m_open;
            // serve runs on every readyRead, so a request that arrives in several pieces is parsed
            // only once its last byte is in.
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            // Drops the socket's partial buffer and the open count; deleteLater is used because
            // the socket is still emitting the signal that got us here.
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                --m_open;
                m_buffers.remove(s);
                s->deleteLater();
            });
        }
    });
    // The default answers any operation with the result "1"; the tests' init sets the same
    // responder again before each test.
    m_responder = [](const Request &r) { return result(r.operation, QStringLiteral("1")); };
}

quint16 SoapServer::port() const { return m_server->serverPort(); }
// The path is decorative: serve skips the request line, so any path reaches the same handler.
QString SoapServer::url() const { return QStringLiteral("http://127.0.0.1:%1/Service1.asmx").arg(port()); }

SoapServer::Reply SoapServer::result(const QString &operation, const QString &value)
{
    Reply r;
    // The response element is the operation's name followed by "Response", holding a "Result"
    // child. For example, result("ConnectDB", "1") wraps 1 in ConnectDBResult inside
    // ConnectDBResponse. The value is HTML-escaped so that text holding "<" or "&" stays
    // well-formed XML.
    r.body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                            "<%1Response xmlns=\"urn:school-portal:service1/\"><%1Result>%2</%1Result></%1Response>"
                            "</soap:Body></soap:Envelope>")
                 .arg(operation, value.toHtmlEscaped()).toUtf8();
    return r;
}

SoapServer::Reply SoapServer::redirect(int status, const QString &to)
{
    Reply r;
    r.status = status;
    // A redirect carries no body, only the Location line, which serve copies into the head as it
    // stands.
    r.headers = "Location: " + to.toUtf8() + "\r\n";
    return r;
}

SoapServer::Reply SoapServer::fault(const QString &text)
{
    Reply r;
    // A fault goes out with status 500 and a SOAP Fault envelope whose faultstring is the escaped
    // text.
    r.status = 500;
    r.body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                            "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>%1</faultstring></soap:Fault>"
                            "</soap:Body></soap:Envelope>").arg(text.toHtmlEscaped()).toUtf8();
    return r;
}

void SoapServer::serve(QTcpSocket *socket)
{
    // operator[] creates an empty buffer the first time a socket is read.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Until the blank line that ends the headers has arrived, the call returns and waits for more
    // bytes.
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // A missing Content-Length reads as 0, so the request counts as complete at the end of its
    // headers. With headerEnd at 100 and a length of 50, the request is complete once the buffer
    // holds 154 bytes.
    const int length = request.headers.value("content-length").toInt();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();

    QXmlStreamReader xml(request.body);
    // depth 1 is the Envelope, 2 the Body, 3 the operation, 4 a parameter and 5 an array item. An
    // AddScore body with Score holding one double item of 17.25 gives values["Score"] = {"17.25"}
    // and itemNames["Score"] = "double".
    int depth = 0;
    QString param;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 3) {
                request.operation = xml.name().toString();
                request.operationNamespace = xml.namespaceUri().toString();
            } else if (depth == 4) {
                request.innerNamespaces.insert(xml.namespaceUri().toString());
                param = xml.name().toString();
                request.children << param;
                // Touching the key records a parameter even when it has no text or items, so an
                // empty element still shows up in values.
                request.values[param];
            } else if (depth == 5) {
                request.innerNamespaces.insert(xml.namespaceUri().toString());
                request.itemNames.insert(param, xml.name().toString());
                // readElementText reads up to the item's end tag, so no EndElement event is seen
                // for the item; the decrement stands in for that event.
                request.values[param] << xml.readElementText();
                --depth;
            }
        } else if (xml.isCharacters() && depth == 4 && !xml.isWhitespace()) {
            request.values[param] << xml.text().toString();
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    m_requests << request;
    // The request is logged before the responder runs, so a silent reply still counts as a
    // received request.
    const Reply reply = m_responder(request);
    if (reply.silent)
        return;
    // Any status other than 200 gets the reason phrase "Error". The Reply's extra header lines,
    // such as Location, are inserted before Connection.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error")
                      + "\r\nContent-Type: text/xml; charset=utf-8\r\n" + reply.headers;
    // A body with no end has no Content-Length, so the client cannot know the full size in
    // advance.
    if (!reply.endless)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (reply.endless) {
        // More whenever what was sent has been taken, until the client goes.
        socket->write(head);
        const QByteArray chunk(1024 * 1024, 'x');
        // Each refill stops once about four chunks (4 MiB) are queued. Because it is connected to
        // bytesWritten, it runs again every time data leaves, which keeps memory bounded for as
        // long as the client goes on reading.
        const auto more = [socket, chunk] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size())
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        return;
    }
    if (reply.dripMs > 0) {
        socket->write(head);
        // The timer is parented to the socket and dies with it. The counter is shared so that
        // every copy of the lambda advances the same position.
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        const QByteArray body = reply.body;
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
            // After the last byte the socket is closed. At a dripMs of 100, a 250-byte body would
            // take 25 seconds.
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(reply.dripMs);
        return;
    }
    // A normal reply goes out whole, then is flushed and closed, in line with its "Connection:
    // close" header.
    socket->write(head + reply.body);
    socket->flush();
    socket->disconnectFromHost();
}
