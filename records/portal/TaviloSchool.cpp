/*
 * SOAP 1.1 client for the school portal. Each named operation assembles its parameters, and call
 * wraps them in an envelope and posts it to the endpoint with a time-out and a size cap. finished
 * then turns the reply into a TPortalAnswer for the callback. The service namespace and default
 * endpoint are read once from a service description compiled into the resources; settings may
 * replace the endpoint and add a CA certificate. Replies in flight are tracked so that abort, also
 * run by the destructor, can stop them all.
 */
#include "TaviloSchool.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// The description is compiled in; a static library's resources are
// registered by hand.
static void initPortalDescription()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function sits outside
    // the anonymous one.
    Q_INIT_RESOURCE(portal_wsdl);
}

namespace {
const char *const SoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

struct ServiceDescription {
    QString ns;
    QUrl endpoint;
};

// The namespace and the endpoint of port Service1Soap of service Service1,
// read once from the description kept with the client.
const ServiceDescription &description()
{
    // A function-local static is initialised once, on first use. If the resource cannot be opened,
    // the namespace and endpoint both stay empty.
    static const ServiceDescription d = [] {
        initPortalDescription();
        ServiceDescription out;
        QFile file(QStringLiteral(":/portal/TaviloSchool.wsdl"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        QXmlStreamReader xml(&file);
        // The flags track nesting, so only the address inside port Service1Soap of service
        // Service1 is taken; the end tags clear them again.
        bool inService = false, inPort = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto a = xml.attributes();
                // name() is the local name, so prefixes such as wsdl: or soap: on these elements
                // make no difference.
                if (xml.name() == QLatin1String("definitions"))
                    out.ns = a.value(QLatin1String("targetNamespace")).toString();
                else if (xml.name() == QLatin1String("service"))
                    inService = a.value(QLatin1String("name")) == QLatin1String("Service1");
                else if (inService && xml.name() == QLatin1String("port"))
                    inPort = a.value(QLatin1String("name")) == QLatin1String("Service1Soap");
                else if (inPort && xml.name() == QLatin1String("address"))
                    out.endpoint = QUrl(a.value(QLatin1String("location")).toString());
            } else if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("service")) inService = false;
                if (xml.name() == QLatin1String("port")) inPort = false;
            }
        }
        return out;
    }();
    return d;
}

// Numbers travel as XML Schema writes them, never in the desktop's locale.
QString xmlNumber(double v)
{
    // QString::number ignores the locale and gives the shortest text that reads back exactly: 18.5
    // becomes "18.5" and 20.0 becomes "20".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The four credentials always come in this order. Only the password's element name varies:
// "Password" for ConnectDB, DeleteUsers and AddUsers, and "password" (through lower) for every
// other operation that sends credentials.
QList<TPortalParam> credentials(const TPortalCredentials &c, const char *passwordName)
{
    return {{QStringLiteral("dbName"), TPortalParam::Text, c.dbName},
            {QStringLiteral("SchoolCode"), TPortalParam::Text, c.SchoolCode},
            {QStringLiteral("UserName"), TPortalParam::Text, c.UserName},
            {QString::fromLatin1(passwordName), TPortalParam::Text, c.Password}};
}
QList<TPortalParam> lower(const TPortalCredentials &c) { return credentials(c, "password"); }
TPortalParam strings(const char *name, const QStringList &values)
{
    return {QString::fromLatin1(name), TPortalParam::Strings, values};
}
TPortalParam text(const char *name, const QString &value)
{
    return {QString::fromLatin1(name), TPortalParam::Text, value};
}
} // namespace

// The user-facing text for each failure kind. Fault, Network and Redirected append the detail, and
// HttpStatus inserts the status code.
QString TPortalAnswer::message() const
{
    switch (failure) {
    case NoFailure: return {};
    case TimedOut: return QStringLiteral("سايت در زمان مقرر پاسخ نداد.");
    case HttpStatus: return QStringLiteral("سايت با خطاي HTTP %1 پاسخ داد.").arg(httpStatus);
    case Fault: return QStringLiteral("سايت درخواست را نپذيرفت : ") + detail;
    case Unexpected: return QStringLiteral("پاسخ سايت قابل فهم نبود.");
    case Network: return QStringLiteral("ارتباط با سايت برقرار نشد : ") + detail;
    case Aborted: return QStringLiteral("ارسال متوقف شد.");
    case Redirected:
        return QStringLiteral("سايت درخواست را به آدرس ديگري فرستاد و ارسال انجام نشد : ") + detail;
    case TooLarge: return QStringLiteral("پاسخ سايت بيش از 64 مگابايت بود و خوانده نشد.");
    }
    return {};
}

TPortalClient::TPortalClient(QObject *parent)
    : QObject(parent)
{
    QSettings settings;
    const QString overridden = settings.value(QStringLiteral("Portal/Endpoint")).toString().trimmed();
    // A missing or blank Portal/Endpoint setting falls back to the address in the service
    // description.
    m_endpoint = overridden.isEmpty() ? describedEndpoint() : QUrl(overridden);
    m_certificate = settings.value(QStringLiteral("Portal/Certificate")).toString();
}

TPortalClient::~TPortalClient()
{
    abort();
}

QString TPortalClient::serviceNamespace() { return description().ns; }
QUrl TPortalClient::describedEndpoint() { return description().endpoint; }

QNetworkAccessManager *TPortalClient::manager()
{
    // Made at the first call: a window that is only created connects nowhere.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}

// Builds soap:Envelope/soap:Body/<operation>, with the service namespace as the default, so
// parameter elements carry no prefix. An array becomes a wrapper element with one child per value;
// CourseCode ["a","b"] is written as
// <CourseCode><string>a</string><string>b</string></CourseCode>.
QByteArray TPortalClient::envelope(const QString &operation, const QList<TPortalParam> &params)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(QString::fromLatin1(SoapEnvelopeNs), QStringLiteral("soap"));
    xml.writeStartElement(QString::fromLatin1(SoapEnvelopeNs), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(SoapEnvelopeNs), QStringLiteral("Body"));
    // Declared just before the operation element, so the default namespace lands on it and covers
    // all the parameters.
    xml.writeDefaultNamespace(serviceNamespace());
    xml.writeStartElement(serviceNamespace(), operation);
    for (const TPortalParam &p : params) {
        switch (p.kind) {
        case TPortalParam::Text: xml.writeTextElement(serviceNamespace(), p.name, p.value.toString()); break;
        case TPortalParam::Int: xml.writeTextElement(serviceNamespace(), p.name, QString::number(p.value.toInt())); break;
        case TPortalParam::Double: xml.writeTextElement(serviceNamespace(), p.name, xmlNumber(p.value.toDouble())); break;
        case TPortalParam::Strings:
            xml.writeStartElement(serviceNamespace(), p.name);
            for (const QString &s : p.value.toStringList())
                xml.writeTextElement(serviceNamespace(), QStringLiteral("string"), s);
            xml.writeEndElement();
            break;
        case TPortalParam::Doubles:
            xml.writeStartElement(serviceNamespace(), p.name);
            for (double d : p.value.value<QList<double>>())
                xml.writeTextElement(serviceNamespace(), QStringLiteral("double"), xmlNumber(d));
            xml.writeEndElement();
            break;
        }
    }
    xml.writeEndDocument();
    return out;
}

void TPortalClient::call(const QString &operation, const QList<TPortalParam> &params, Callback done, int timeoutMs)
{
    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    // The action is the namespace followed directly by the operation name, in double quotes.
    request.setRawHeader("SOAPAction", '"' + (serviceNamespace() + operation).toUtf8() + '"');
    // Whatever the answer says, the request (and the password in it) goes
    // nowhere but the endpoint named.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The configured certificate is added to the default CA list, not put in its place, and
    // applies to this request only.
    if (!m_certificate.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> cas = ssl.caCertificates();
        cas << QSslCertificate::fromPath(m_certificate);
        ssl.setCaCertificates(cas);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply *reply = manager()->post(request, envelope(operation, params));
    // Kept so abort can reach the reply; finished takes it out again.
    m_pending << reply;
    // The time-out is for the whole answer: a server sending a byte now and
    // then does not keep the call open.
    auto *deadline = new QTimer(reply);
    // The timer is a child of the reply and dies with it, so a finished call leaves no timer
    // behind.
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply] {
        // The mark lets finished tell a time-out apart from the other ways a reply is aborted.
        reply->setProperty("timedOut", true);
        reply->abort();
    });
    // A time-out of zero or less means the general call time-out; ConnectDB and GetDbVersion pass
    // the connect time-out.
    deadline->start(timeoutMs > 0 ? timeoutMs : m_callTimeout);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // downloadProgress can fire again after the abort, so the mark makes the abort happen only
        // once.
        if (received > MaxAnswerSize && !reply->property("tooLarge").toBool()) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, operation, done] { finished(reply, operation, done); });
}

void TPortalClient::finished(QNetworkReply *reply, const QString &operation, const Callback &done)
{
    m_pending.removeAll(reply);
    // deleteLater, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    TPortalAnswer answer;
    answer.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool tooLarge = reply->property("tooLarge").toBool();
    // The body is read only from an open reply under the cap; otherwise it stays empty and parses
    // to nothing.
    const QByteArray body = reply->isOpen() && !tooLarge ? reply->read(MaxAnswerSize) : QByteArray();

    // A SOAP fault first: it may come with HTTP 500.
    QString faultString;
    bool fault = false;
    bool gotResponse = false;
    {
        // For AddUsers the parser looks for AddUsersResponse and inside it AddUsersResult.
        const QString responseName = operation + QStringLiteral("Response");
        const QString resultName = operation + QStringLiteral("Result");
        QXmlStreamReader xml(body);
        bool inResult = false, hasItems = false;
        QString resultText;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("Fault")) fault = true;
                else if (fault && xml.name() == QLatin1String("faultstring")) faultString = xml.readElementText();
                else if (xml.name() == responseName) gotResponse = true;
                else if (gotResponse && xml.name() == resultName) inResult = true;
                else if (inResult && (xml.name() == QLatin1String("string") || xml.name() == QLatin1String("double"))) {
                    hasItems = true;
                    answer.items << xml.readElementText();
                }
            } else if (xml.isCharacters() && inResult && !hasItems) {
                resultText += xml.text();
            } else if (xml.isEndElement() && xml.name() == resultName) {
                inResult = false;
            }
        }
        // Malformed XML does not count as a response, so an otherwise clean reply ends as
        // Unexpected.
        if (xml.hasError())
            gotResponse = false;
        answer.text = resultText.trimmed();
    }

    // Self-made aborts (stop, size cap, time-out) are checked first, because for them
    // reply->error() would only say the operation was canceled.
    if (reply->property("aborted").toBool()) {
        answer.failure = TPortalAnswer::Aborted;
    } else if (tooLarge) {
        answer.failure = TPortalAnswer::TooLarge;
    } else if (reply->property("timedOut").toBool()) {
        answer.failure = TPortalAnswer::TimedOut;
    } else if (answer.httpStatus >= 300 && answer.httpStatus < 400) {
        answer.failure = TPortalAnswer::Redirected;
        const QUrl to = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        answer.detail = to.isEmpty() ? QString::fromUtf8(reply->rawHeader("Location")) : reply->url().resolved(to).toString();
    } else if (fault) {
        answer.failure = TPortalAnswer::Fault;
        answer.detail = faultString;
    } else if (answer.httpStatus != 0 && answer.httpStatus != 200) {
        answer.failure = TPortalAnswer::HttpStatus;
    } else if (reply->error() != QNetworkReply::NoError) {
        // A transfer time-out raised by Qt itself is also reported as TimedOut.
        answer.failure = reply->error() == QNetworkReply::TimeoutError ? TPortalAnswer::TimedOut : TPortalAnswer::Network;
        answer.detail = reply->errorString();
    } else if (!gotResponse) {
        answer.failure = TPortalAnswer::Unexpected;
    } else {
        answer.ok = true;
    }
    if (done)
        done(answer);
}

void TPortalClient::abort()
{
    // The copy is iterated because abort() can emit finished at once, and finished edits
    // m_pending.
    const auto pending = m_pending;
    for (const QPointer<QNetworkReply> &reply : pending)
        if (reply) {
            reply->setProperty("aborted", true);
            reply->abort();
        }
}

// --- the operations ------------------------------------------------------------

void TPortalClient::ConnectDB(const TPortalCredentials &c, Callback done)
{
    call(QStringLiteral("ConnectDB"), credentials(c, "Password"), std::move(done), m_connectTimeout);
}

void TPortalClient::DeleteUsers(const TPortalCredentials &c, int type, Callback done)
{
    auto p = credentials(c, "Password");
    p << TPortalParam{QStringLiteral("Type"), TPortalParam::Int, type};
    call(QStringLiteral("DeleteUsers"), p, std::move(done));
}

void TPortalClient::AddUsers(const TPortalCredentials &c, int type, const QList<QStringList> &arrays, Callback done)
{
    static const char *const names[] = {"StdName", "StdFamily", "FatherName", "Code", "StdPassword", "BirthDate",
                                        "Email", "Tel", "Address", "Sex", "Mobile", "MobileFather", "MobileMother",
                                        "ClassName", "UserName_Ref"};
    auto p = credentials(c, "Password");
    p << TPortalParam{QStringLiteral("Type"), TPortalParam::Int, type};
    // All 15 arrays are always sent, in this fixed order; an array missing from arrays goes out as
    // an empty list.
    for (int i = 0; i < 15; ++i)
        p << strings(names[i], arrays.value(i));
    call(QStringLiteral("AddUsers"), p, std::move(done));
}

void TPortalClient::DeleteClass(const TPortalCredentials &c, Callback done)
{
    call(QStringLiteral("DeleteClass"), lower(c), std::move(done));
}

void TPortalClient::AddClass(const TPortalCredentials &c, const QString &className, const QString &classCode,
                             Callback done)
{
    // Parameters become elements in list order. Here, and in AddEnzebatItem and AddEnzebatStd, the
    // data comes before the credentials; the other operations put the credentials first.
    QList<TPortalParam> p{text("ClassName", className), text("ClassCode", classCode)};
    p << lower(c);
    call(QStringLiteral("AddClass"), p, std::move(done));
}

void TPortalClient::DeleteCourse(const TPortalCredentials &c, Callback done)
{
    call(QStringLiteral("DeleteCourse"), lower(c), std::move(done));
}

void TPortalClient::AddCourse(const TPortalCredentials &c, const QStringList &code, const QStringList &name,
                              const QStringList &zarib, Callback done)
{
    auto p = lower(c);
    p << strings("CourseCode", code) << strings("CourseName", name) << strings("Zarib", zarib);
    call(QStringLiteral("AddCourse"), p, std::move(done));
}

void TPortalClient::DeleteAzmoon(const TPortalCredentials &c, Callback done)
{
    call(QStringLiteral("DeleteAzmoon"), lower(c), std::move(done));
}

void TPortalClient::AddAzmoon(const TPortalCredentials &c, const QString &code, const QString &name, Callback done)
{
    auto p = lower(c);
    p << text("AzmoonCode", code) << text("AzmoonName", name);
    call(QStringLiteral("AddAzmoon"), p, std::move(done));
}

void TPortalClient::DeleteEnzebatItem(const TPortalCredentials &c, Callback done)
{
    call(QStringLiteral("DeleteEnzebatItem"), lower(c), std::move(done));
}

void TPortalClient::AddEnzebatItem(const TPortalCredentials &c, const QString &title, const QString &code,
                                   double barom, int eghmaz, Callback done)
{
    QList<TPortalParam> p{text("Title", title), text("EnzebatCode", code),
                          {QStringLiteral("EnzebatBarom"), TPortalParam::Double, barom},
                          {QStringLiteral("EnzebatEghmaz"), TPortalParam::Int, eghmaz}};
    p << lower(c);
    call(QStringLiteral("AddEnzebatItem"), p, std::move(done));
}

void TPortalClient::DeleteTempScore(const TPortalCredentials &c, Callback done)
{
    call(QStringLiteral("DeleteTempScore"), lower(c), std::move(done));
}

void TPortalClient::AddScore(const TPortalCredentials &c, const QStringList &azmoonName, const QStringList &lessonCode,
                             const QList<double> &score, const QList<double> &saghf, const QStringList &dateScore,
                             const QStringList &studentCode, Callback done)
{
    auto p = lower(c);
    // The double lists travel in a QVariant and envelope reads them back with
    // value<QList<double>>, writing each one through xmlNumber.
    p << strings("AzmoonName", azmoonName) << strings("LessonCode", lessonCode)
      << TPortalParam{QStringLiteral("Score"), TPortalParam::Doubles, QVariant::fromValue(score)}
      << TPortalParam{QStringLiteral("Saghf"), TPortalParam::Doubles, QVariant::fromValue(saghf)}
      << strings("DateScore", dateScore) << strings("StudentCode", studentCode);
    call(QStringLiteral("AddScore"), p, std::move(done));
}

void TPortalClient::DeleteEnzebatStd(const TPortalCredentials &c, Callback done)
{
    call(QStringLiteral("DeleteEnzebatStd"), lower(c), std::move(done));
}

void TPortalClient::AddEnzebatStd(const TPortalCredentials &c, const QStringList &studentCode,
                                  const QStringList &enzebatCode, const QStringList &date, const QStringList &desc,
                                  Callback done)
{
    QList<TPortalParam> p{strings("StudentCode", studentCode), strings("EnzebatCode", enzebatCode),
                          strings("Date", date), strings("Desc", desc)};
    p << lower(c);
    call(QStringLiteral("AddEnzebatStd"), p, std::move(done));
}

void TPortalClient::GetDbVersion(const QString &dbName, Callback done)
{
    // Sends only the database name, with no credentials, under the connect time-out.
    call(QStringLiteral("GetDbVersion"), {text("dbName", dbName)}, std::move(done), m_connectTimeout);
}
