#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A small SOAP endpoint on loopback for the portal tests: it keeps every
// request (headers and body, with the operation's child elements read out)
// and answers through a responder: a result, a fault, an HTTP error, or
// nothing at all.
class SoapServer : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QHash<QByteArray, QByteArray> headers;   // names in lower case
        QByteArray body;
        QString operation;
        QString operationNamespace;
        QStringList children;                    // parameter element names, in order
        QHash<QString, QStringList> values;      // parameter -> text, or its items
        QHash<QString, QString> itemNames;       // array parameter -> its item element name
        QSet<QString> innerNamespaces;           // of every parameter and item element
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        bool silent = false;
        QByteArray headers;      // more header lines, each ending "\r\n"
        bool endless = false;    // a body that never ends, sent as fast as it is read
        int dripMs = 0;          // the body one byte at a time, this far apart
    };
    using Responder = std::function<Reply(const Request &)>;

    explicit SoapServer(QObject *parent = nullptr);
    quint16 port() const;
    QString url() const;
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    const QList<Request> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

    static Reply result(const QString &operation, const QString &value);
    static Reply fault(const QString &text);
    static Reply redirect(int status, const QString &to);
    // True once every connection the server accepted has been closed.
    bool allClosed() const { return m_open == 0; }

private:
    void serve(QTcpSocket *socket);
    QTcpServer *m_server;
    Responder m_responder;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_open = 0;
};
