#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Service1Soap: the school portal's web service, called over SOAP 1.1 the way
// TaviloSchool.wsdl beside this file describes it (document/literal,
// wrapped; parameters qualified in the service namespace; arrays of <string>
// or <double>; answers <OpResponse><OpResult>). The namespace and the
// endpoint come from that description; the setting "Portal/Endpoint" may
// name another endpoint, and "Portal/Certificate" a certificate file the
// portal's own certificate is checked against. Certificates are verified.
//
// Calls are asynchronous: each operation takes a callback, run once with the
// answer or with what went wrong (time-out, HTTP status, the fault's text or
// an answer that is not what the description promises). Creating a client
// opens no connection. A redirect is never followed (the school's password
// goes to the endpoint named and nowhere else): it is a failure naming the
// new address. An answer is read up to MaxAnswerSize, and a call's time-out
// is for the whole answer, however slowly it arrives.
//
//   TPortalCredentials who{domain, QString(), "admin", password};
//   portal.ConnectDB(who, [](const TPortalAnswer &a) { if (a.ok && a.toInt()) ...; });
struct TPortalCredentials {
    QString dbName, SchoolCode, UserName, Password;
};

struct TPortalAnswer {
    enum Failure { NoFailure, TimedOut, HttpStatus, Fault, Unexpected, Network, Aborted, Redirected, TooLarge };
    bool ok = false;
    Failure failure = NoFailure;
    int httpStatus = 0;
    QString detail;          // the fault's faultstring, the network error, the address redirected to
    QString text;            // a scalar result
    QStringList items;       // an ArrayOfString result
    int toInt() const { return text.trimmed().toInt(); }
    // What went wrong, in Persian, for the office.
    QString message() const;
};

// One parameter on the wire.
struct TPortalParam {
    enum Kind { Text, Int, Double, Strings, Doubles };
    QString name;
    Kind kind = Text;
    QVariant value;   // QString, int, double, QStringList, QList<double>
};

class TPortalClient : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const TPortalAnswer &)>;

    explicit TPortalClient(QObject *parent = nullptr);
    ~TPortalClient() override;

    // --- where ---------------------------------------------------------------
    static QString serviceNamespace();
    static QUrl describedEndpoint();
    QUrl endpoint() const { return m_endpoint; }
    void setEndpoint(const QUrl &url) { m_endpoint = url; }
    void setCertificateFile(const QString &file) { m_certificate = file; }
    // Time-outs for the whole answer: every call, and ConnectDB / GetDbVersion.
    void setTimeouts(int callMs, int connectMs) { m_callTimeout = callMs; m_connectTimeout = connectMs; }
    // The largest answer read; a longer one ends the call as TooLarge.
    static constexpr qint64 MaxAnswerSize = 64 * 1024 * 1024;

    // --- the envelope, for the operation's parameters --------------------------
    static QByteArray envelope(const QString &operation, const QList<TPortalParam> &params);

    // --- the sixteen operations ---------------------------------------------------
    void ConnectDB(const TPortalCredentials &c, Callback done);
    void DeleteUsers(const TPortalCredentials &c, int type, Callback done);
    // Member arrays in the order of the wire: StdName, StdFamily, FatherName,
    // Code, StdPassword, BirthDate, Email, Tel, Address, Sex, Mobile,
    // MobileFather, MobileMother, ClassName, UserName_Ref.
    void AddUsers(const TPortalCredentials &c, int type, const QList<QStringList> &arrays, Callback done);
    void DeleteClass(const TPortalCredentials &c, Callback done);
    void AddClass(const TPortalCredentials &c, const QString &className, const QString &classCode, Callback done);
    void DeleteCourse(const TPortalCredentials &c, Callback done);
    void AddCourse(const TPortalCredentials &c, const QStringList &code, const QStringList &name,
                   const QStringList &zarib, Callback done);
    void DeleteAzmoon(const TPortalCredentials &c, Callback done);
    void AddAzmoon(const TPortalCredentials &c, const QString &code, const QString &name, Callback done);
    void DeleteEnzebatItem(const TPortalCredentials &c, Callback done);
    void AddEnzebatItem(const TPortalCredentials &c, const QString &title, const QString &code, double barom,
                        int eghmaz, Callback done);
    void DeleteTempScore(const TPortalCredentials &c, Callback done);
    void AddScore(const TPortalCredentials &c, const QStringList &azmoonName, const QStringList &lessonCode,
                  const QList<double> &score, const QList<double> &saghf, const QStringList &dateScore,
                  const QStringList &studentCode, Callback done);
    void DeleteEnzebatStd(const TPortalCredentials &c, Callback done);
    void AddEnzebatStd(const TPortalCredentials &c, const QStringList &studentCode, const QStringList &enzebatCode,
                       const QStringList &date, const QStringList &desc, Callback done);
    void GetDbVersion(const QString &dbName, Callback done);

    // Any operation by name (what the sixteen above use).
    void call(const QString &operation, const QList<TPortalParam> &params, Callback done, int timeoutMs = 0);
    // Ends every call under way; their callbacks get Aborted.
    void abort();
    bool busy() const { return !m_pending.isEmpty(); }

private:
    QNetworkAccessManager *manager();
    void finished(QNetworkReply *reply, const QString &operation, const Callback &done);

    QNetworkAccessManager *m_manager = nullptr;
    QUrl m_endpoint;
    QString m_certificate;
    int m_callTimeout = 120000;
    int m_connectTimeout = 30000;
    QList<QPointer<QNetworkReply>> m_pending;
};
