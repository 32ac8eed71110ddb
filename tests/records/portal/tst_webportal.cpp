/*
 * Tests TPortalClient and the upload window TFrmTaviloWebService against a SoapServer on loopback.
 * The database is seeded once in initTestCase, and before every test the server's log is cleared
 * and its responder reset to a plain success. Each test scripts the portal's side through a
 * responder: faults, silence, redirects, refused results, or bodies that never end or that drip.
 * It then starts a client call or a window action and waits for the callback, or for busy() to
 * turn false. Checks read the server's request log, covering the operation, element order and
 * namespaces, the SOAPAction and the array values. MessageDlgScript::Scope collects the message
 * texts the window raises and can supply the answers to its questions.
 */
#include <QtTest>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmTaviloWebService.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "PortalBatches.h"
#include "PortalWindows.h"
#include "ProgramFolder.h"
#include "SoapServer.h"
#include "TaviloSchool.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

// The portal client against a SOAP endpoint on loopback (SoapServer), and the
// upload window over a small school: two schools, the first with 178
// students in one class and one score without a date.
class TstWebPortal : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Used as the program folder through ProgramFolder::setPath, so files the code writes land in
    // a folder removed after the run.
    QTemporaryDir dir;
    SoapServer *server = nullptr;
    // Id of the first school, the one LoginContext points at; the second school exists only to be
    // left out.
    int center = 0;

    static QString S(const char *text) { return QString::fromUtf8(text); }
    // One set of credentials for every call. The password is non-ASCII, so the envelope tests can
    // see it arrive intact in UTF-8.
    TPortalCredentials who() const { return {S("madrese.ir"), QString(), S("admin"), S("رمز")}; }

    // Hands the call a callback that stores the answer, then runs the event loop for up to 5 s. On
    // a time-out it only warns and returns a default-constructed answer, which the caller's checks
    // then examine.
    TPortalAnswer callAndWait(TPortalClient &client, const std::function<void(TPortalClient::Callback)> &call)
    {
        TPortalAnswer got;
        bool done = false;
        call([&](const TPortalAnswer &a) { got = a; done = true; });
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            qWarning("no answer");
        return got;
    }
    std::unique_ptr<TFrmTaviloWebService> openWindow()
    {
        // The endpoint is set before show() so that nothing the window might send could reach the
        // address written into the client.
        auto w = std::make_unique<TFrmTaviloWebService>();
        w->client()->setEndpoint(QUrl(server->url()));
        w->edtDbName->setText(S("www.madrese.ir"));
        w->edtPassword->setText(S("رمز"));
        w->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server is created before anything else so the check on a non-zero port shows that
        // listening worked.
        server = new SoapServer(this);
        QVERIFY(server->port() != 0);
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        ProgramFolder::setPath(dir.path());
        new TDMMain(this);
        new TDMAnsMain(this);
        registerRecordsPortalWindows();
        // RETURNING hands back each generated key, which then links the next level: school,
        // branch, field, grade, class.
        center = scalar(S("INSERT INTO Ans_Center (CenterName) VALUES ('الف') RETURNING Center_Id")).toInt();
        const int other = scalar(S("INSERT INTO Ans_Center (CenterName) VALUES ('ب') RETURNING Center_Id")).toInt();
        const int sh = scalar(S("INSERT INTO Ans_Shakhe (ShakheName, Center_Ref) VALUES ('ش', %1) RETURNING Shakhe_Id").arg(center)).toInt();
        const int re = scalar(S("INSERT INTO Ans_Reshte (ReshteName, Shakhe_Ref) VALUES ('ر', %1) RETURNING Reshte_Id").arg(sh)).toInt();
        const int pa = scalar(S("INSERT INTO Ans_Paye (PayeName, Reshte_Ref) VALUES ('پ', %1) RETURNING Paye_Id").arg(re)).toInt();
        const int cls = scalar(S("INSERT INTO Ans_Class (ClassName, Paye_Ref) VALUES ('اول', %1) RETURNING Class_Id").arg(pa)).toInt();
        // 178 students with codes 1001 to 1178 in one class of the first school; only code 1001
        // has no birth date.
        QVERIFY(exec(S("INSERT INTO Ans_Student (PersonType, Class_Ref, Center_Ref, Code, Name, Family, Password, BirthDate)"
                       " SELECT 0, %1, %2, 1000 + g, 'نام', 'خانواده ' || g, '1', CASE WHEN g = 1 THEN NULL ELSE TIMESTAMP '2006-05-05' END"
                       "   FROM generate_series(1, 178) g").arg(cls).arg(center)));
        // Code 9999 belongs to the other school and must never show up among the uploaded members.
        QVERIFY(exec(S("INSERT INTO Ans_Student (PersonType, Class_Ref, Center_Ref, Code, Name, Family)"
                       " VALUES (0, %1, %2, 9999, 'ديگر', 'مدرسه')").arg(cls).arg(other)));
        // The year id is fixed at 7 so that LoginContext().YearId and the score rows agree.
        QVERIFY(exec(S("INSERT INTO Ans_Year (xYear_Id, Center_Ref, xYear) VALUES (7, %1, '1404')").arg(center)));
        const int azmoon = scalar(S("INSERT INTO Ans_Azmoon (Center_Ref, AzmoonCode, AzmoonName) VALUES (%1, '1', 'مستمر') RETURNING Azmoon_Id").arg(center)).toInt();
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES ('101', 'رياضي', 3)")));
        // Scores for codes 1001 to 1100, which gives 100 rows. Only 1001's score has no date,
        // which scoresAndTheirRetry checks arrives as an empty date.
        QVERIFY(exec(S("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Num, AzNum, DateNum)"
                       " SELECT Student_Id, 7, '101', %1, 17.5, 20, CASE WHEN Code = 1001 THEN NULL ELSE TIMESTAMP '2025-10-10' END"
                       "   FROM Ans_Student WHERE Code BETWEEN 1001 AND 1100").arg(azmoon)));
        LoginContext().CenterId = center;
        LoginContext().YearId = 7;
        LoginContext().UserId = BuiltInAdminId;
    }
    void init()
    {
        server->clear();
        // Tests replace the responder with lambdas that capture their own locals by reference, so
        // it is reset here before those locals could be reached after they are gone.
        server->setResponder([](const SoapServer::Request &r) { return SoapServer::result(r.operation, S("1")); });
    }

    // Each operation's envelope: element names, their order and case, the
    // service namespace, the SOAPAction and UTF-8.
    void envelopes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("children");
        // Element names, their case and their order differ between operations: Password against
        // password, or AddClass putting the class fields first. Each row pins one operation's
        // exact sequence.
        QTest::newRow("ConnectDB: Password with a capital")
            << S("ConnectDB") << QStringList{"dbName", "SchoolCode", "UserName", "Password"};
        QTest::newRow("DeleteClass: password in lower case")
            << S("DeleteClass") << QStringList{"dbName", "SchoolCode", "UserName", "password"};
        QTest::newRow("AddClass: the class first")
            << S("AddClass") << QStringList{"ClassName", "ClassCode", "dbName", "SchoolCode", "UserName", "password"};
        QTest::newRow("AddEnzebatItem: numbers between the texts")
            << S("AddEnzebatItem") << QStringList{"Title", "EnzebatCode", "EnzebatBarom", "EnzebatEghmaz", "dbName",
                                                  "SchoolCode", "UserName", "password"};
        QTest::newRow("AddScore: arrays after the credentials")
            << S("AddScore") << QStringList{"dbName", "SchoolCode", "UserName", "password", "AzmoonName", "LessonCode",
                                            "Score", "Saghf", "DateScore", "StudentCode"};
        QTest::newRow("DeleteUsers: the kind as Type")
            << S("DeleteUsers") << QStringList{"dbName", "SchoolCode", "UserName", "Password", "Type"};
        QTest::newRow("GetDbVersion") << S("GetDbVersion") << QStringList{"dbName"};
    }
    void envelopes()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, children);
        TPortalClient client;
        client.setEndpoint(QUrl(server->url()));
        // Dispatches on the row's operation, giving each call fixed arguments whose values some
        // checks below read back.
        const TPortalAnswer a = callAndWait(client, [&](TPortalClient::Callback done) {
            if (operation == QLatin1String("ConnectDB")) client.ConnectDB(who(), done);
            else if (operation == QLatin1String("DeleteClass")) client.DeleteClass(who(), done);
            else if (operation == QLatin1String("AddClass")) client.AddClass(who(), S("اول الف"), S("12"), done);
            else if (operation == QLatin1String("AddEnzebatItem")) client.AddEnzebatItem(who(), S("تاخير"), S("7"), -2, 3, done);
            else if (operation == QLatin1String("AddScore"))
                client.AddScore(who(), {S("مستمر")}, {S("101")}, {17.25}, {20}, {QString()}, {S("1001")}, done);
            else if (operation == QLatin1String("DeleteUsers")) client.DeleteUsers(who(), 2, done);
            else client.GetDbVersion(S("madrese.ir"), done);
        });
        QVERIFY2(a.ok, qPrintable(a.message()));
        QCOMPARE(a.text, S("1"));
        QCOMPARE(server->requests().size(), 1);
        const SoapServer::Request &r = server->requests().first();
        QCOMPARE(r.operation, operation);
        QCOMPARE(r.operationNamespace, TPortalClient::serviceNamespace());
        QCOMPARE(r.children, children);
        // SOAPAction is the service namespace followed by the operation name, wrapped in double
        // quotes.
        QCOMPARE(r.headers.value("soapaction"), '"' + (TPortalClient::serviceNamespace() + operation).toUtf8() + '"');
        QVERIFY(r.headers.value("content-type").contains("charset=utf-8"));
        // Whichever spelling the row uses, the password has to arrive unchanged.
        if (r.values.contains(S("Password")) || r.values.contains(S("password")))
            QCOMPARE(r.values.value(children.contains(S("Password")) ? S("Password") : S("password")), QStringList{S("رمز")});
        if (operation == QLatin1String("AddEnzebatItem")) {
            // A negative int and a double are expected to be written as plain decimals.
            QCOMPARE(r.values.value(S("EnzebatBarom")), QStringList{S("-2")});
            QCOMPARE(r.values.value(S("EnzebatEghmaz")), QStringList{S("3")});
        }
        if (operation == QLatin1String("AddScore")) {
            // Array items are named after their type. An empty date string still travels as one
            // item with empty text rather than as no item.
            QCOMPARE(r.itemNames.value(S("Score")), S("double"));
            QCOMPARE(r.itemNames.value(S("AzmoonName")), S("string"));
            QCOMPARE(r.values.value(S("Score")), QStringList{S("17.25")});
            QCOMPARE(r.values.value(S("DateScore")), QStringList{QString()});
        }
        if (operation == QLatin1String("DeleteUsers"))
            QCOMPARE(r.values.value(S("Type")), QStringList{S("2")});
    }

    // Every request the client sends is the one the service description
    // declares: the file is read here, not the client's copy of it.
    void requestsMatchTheDescription()
    {
        // The description is read from the source tree named by TELVARINO_SOURCE_DIR, so any
        // change to the file is checked against what the client sends.
        QFile file(qEnvironmentVariable("TELVARINO_SOURCE_DIR") + QStringLiteral("/records/portal/TaviloSchool.wsdl"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // What the description says: schema elements (their children and
        // types), array item names, messages, port type, binding, address.
        QString schemaNs, address, bindingType, portBinding;
        QHash<QString, QList<QPair<QString, QString>>> elements;
        QHash<QString, QString> arrayItems, messages, inputs, outputs, actions;
        QXmlStreamReader xml(&file);
        QString element, complexType, message, operation, section;
        // Depth is counted as in the server: 1 is definitions, 2 types, 3 schema and 4 a top-level
        // schema item.
        int depth = 0;
        const QString wsdlNs = S("http://schemas.xmlsoap.org/wsdl/");
        // Strips a namespace prefix, so "tns:ConnectDB" becomes "ConnectDB"; with no colon,
        // indexOf gives -1 and mid(0) keeps the whole name.
        const auto local = [](QStringView name) { return name.mid(name.indexOf(QLatin1Char(':')) + 1).toString(); };
        while (!xml.atEnd()) {
            xml.readNext();
            const auto tag = xml.name();
            const bool wsdl = xml.namespaceUri() == wsdlNs;
            const bool schema = xml.namespaceUri() == QLatin1String("http://www.w3.org/2001/XMLSchema");
            if (xml.isEndElement()) {
                --depth;
                // Leaving portType or binding clears section, so later operations are not taken
                // for input, output or action entries.
                if (wsdl && (tag == QLatin1String("portType") || tag == QLatin1String("binding")))
                    section.clear();
                continue;
            }
            if (!xml.isStartElement())
                continue;
            ++depth;
            const auto a = xml.attributes();
            const QString name = a.value(QLatin1String("name")).toString();
            // A top-level element starts collecting its parameters, and a top-level complexType
            // starts collecting its item name. Exactly one of the two is non-empty at a time.
            if (schema && depth == 4) {   // definitions/types/schema/<this>
                element = tag == QLatin1String("element") ? name : QString();
                complexType = tag == QLatin1String("complexType") ? name : QString();
                if (!element.isEmpty())
                    elements[element];
            } else if (schema && depth > 4 && tag == QLatin1String("element") && !element.isEmpty()) {
                elements[element] << qMakePair(name, a.value(QLatin1String("type")).toString());
            } else if (schema && depth > 4 && tag == QLatin1String("element") && !complexType.isEmpty()) {
                arrayItems[complexType] = name;
            } else if (tag == QLatin1String("schema")) {
                schemaNs = a.value(QLatin1String("targetNamespace")).toString();
                // "qualified" means child elements carry the target namespace, which the
                // innerNamespaces check below relies on.
                QCOMPARE(a.value(QLatin1String("elementFormDefault")).toString(), S("qualified"));
            } else if (wsdl && tag == QLatin1String("message")) {
                message = name;
            } else if (wsdl && tag == QLatin1String("part")) {
                // Each message is expected to hold one part, so a message maps straight to its
                // element.
                messages[message] = local(a.value(QLatin1String("element")));
            } else if (wsdl && (tag == QLatin1String("portType") || tag == QLatin1String("binding"))) {
                section = tag.toString();
                if (tag == QLatin1String("binding"))
                    bindingType = local(a.value(QLatin1String("type")));
            } else if (wsdl && tag == QLatin1String("operation")) {
                operation = name;
            } else if (wsdl && section == QLatin1String("portType") && tag == QLatin1String("input")) {
                inputs[operation] = local(a.value(QLatin1String("message")));
            } else if (wsdl && section == QLatin1String("portType") && tag == QLatin1String("output")) {
                outputs[operation] = local(a.value(QLatin1String("message")));
            } else if (!wsdl && section == QLatin1String("binding") && tag == QLatin1String("operation")) {
                actions[operation] = a.value(QLatin1String("soapAction")).toString();
            } else if (wsdl && tag == QLatin1String("port")) {
                portBinding = local(a.value(QLatin1String("binding")));
            } else if (!wsdl && tag == QLatin1String("address")) {
                address = a.value(QLatin1String("location")).toString();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(schemaNs, TPortalClient::serviceNamespace());
        QCOMPARE(QUrl(address), TPortalClient::describedEndpoint());
        QCOMPARE(portBinding, S("Service1Soap"));
        QCOMPARE(bindingType, S("Service1Soap"));
        // The description declares 16 operations, and each one needs a SOAPAction in the binding.
        QCOMPARE(inputs.size(), 16);
        QCOMPARE(QSet<QString>(actions.keyBegin(), actions.keyEnd()), QSet<QString>(inputs.keyBegin(), inputs.keyEnd()));

        const auto who = this->who();
        // One call per operation, with arbitrary but well-formed arguments. AddUsers gets 15 lists
        // of one value each.
        const QHash<QString, std::function<void(TPortalClient &, TPortalClient::Callback)>> calls{
            {S("ConnectDB"), [&](TPortalClient &c, auto done) { c.ConnectDB(who, done); }},
            {S("DeleteUsers"), [&](TPortalClient &c, auto done) { c.DeleteUsers(who, 1, done); }},
            {S("AddUsers"), [&](TPortalClient &c, auto done) {
                 c.AddUsers(who, 1, QList<QStringList>(15, QStringList{S("x")}), done); }},
            {S("DeleteClass"), [&](TPortalClient &c, auto done) { c.DeleteClass(who, done); }},
            {S("AddClass"), [&](TPortalClient &c, auto done) { c.AddClass(who, S("a"), S("1"), done); }},
            {S("DeleteCourse"), [&](TPortalClient &c, auto done) { c.DeleteCourse(who, done); }},
            {S("AddCourse"), [&](TPortalClient &c, auto done) { c.AddCourse(who, {S("1")}, {S("r")}, {S("2")}, done); }},
            {S("DeleteAzmoon"), [&](TPortalClient &c, auto done) { c.DeleteAzmoon(who, done); }},
            {S("AddAzmoon"), [&](TPortalClient &c, auto done) { c.AddAzmoon(who, S("1"), S("m"), done); }},
            {S("DeleteEnzebatItem"), [&](TPortalClient &c, auto done) { c.DeleteEnzebatItem(who, done); }},
            {S("AddEnzebatItem"), [&](TPortalClient &c, auto done) { c.AddEnzebatItem(who, S("t"), S("1"), 1.5, 2, done); }},
            {S("DeleteTempScore"), [&](TPortalClient &c, auto done) { c.DeleteTempScore(who, done); }},
            {S("AddScore"), [&](TPortalClient &c, auto done) {
                 c.AddScore(who, {S("a")}, {S("1")}, {17}, {20}, {S("1404/01/01")}, {S("1001")}, done); }},
            {S("DeleteEnzebatStd"), [&](TPortalClient &c, auto done) { c.DeleteEnzebatStd(who, done); }},
            {S("AddEnzebatStd"), [&](TPortalClient &c, auto done) {
                 c.AddEnzebatStd(who, {S("1001")}, {S("1")}, {S("1404/01/01")}, {S("d")}, done); }},
            {S("GetDbVersion"), [&](TPortalClient &c, auto done) { c.GetDbVersion(S("madrese.ir"), done); }},
        };
        // The table above and the description have to cover the same operations, so a new
        // operation cannot go untested.
        QCOMPARE(QSet<QString>(calls.keyBegin(), calls.keyEnd()), QSet<QString>(inputs.keyBegin(), inputs.keyEnd()));
        for (auto it = calls.cbegin(); it != calls.cend(); ++it) {
            const QString op = it.key();
            server->clear();
            TPortalClient client;
            client.setEndpoint(QUrl(server->url()));
            const TPortalAnswer answer = callAndWait(client, [&](TPortalClient::Callback done) { it.value()(client, done); });
            QVERIFY2(answer.ok, qPrintable(op + QLatin1Char(' ') + answer.message()));
            QCOMPARE(server->requests().size(), 1);
            const SoapServer::Request &r = server->requests().first();
            // Maps operation to input message to element. The name of the body's first element has
            // to be that element.
            const QString requestElement = messages.value(inputs.value(op));
            QVERIFY2(!requestElement.isEmpty(), qPrintable(op));
            // The response element is the operation's name plus "Response", the same form
            // SoapServer::result builds.
            QCOMPARE(messages.value(outputs.value(op)), op + S("Response"));
            QCOMPARE(r.operation, requestElement);
            QCOMPARE(r.operationNamespace, schemaNs);
            // Every parameter and item element has to be in the service namespace, as the
            // qualified schema requires.
            QCOMPARE(r.innerNamespaces, QSet<QString>{schemaNs});
            QCOMPARE(r.headers.value("soapaction"), '"' + actions.value(op).toUtf8() + '"');
            QStringList declared;
            // A type such as "tns:ArrayOfX" names a complexType, and the request's items for that
            // parameter must use that complexType's item name.
            for (const auto &[child, type] : elements.value(requestElement)) {
                declared << child;
                if (type.startsWith(QLatin1String("tns:")))
                    QCOMPARE(r.itemNames.value(child), arrayItems.value(type.mid(4)));
            }
            QVERIFY2(!declared.isEmpty(), qPrintable(op));
            // The order of children counts as well, not just their set.
            QCOMPARE(r.children, declared);
        }
    }

    // What went wrong is told apart.
    void failures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("failure");
        QTest::newRow("fault") << 0 << int(TPortalAnswer::Fault);
        QTest::newRow("HTTP 500 without a fault") << 1 << int(TPortalAnswer::HttpStatus);
        QTest::newRow("silence") << 2 << int(TPortalAnswer::TimedOut);
        QTest::newRow("an answer of another operation") << 3 << int(TPortalAnswer::Unexpected);
    }
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(int, failure);
        // kind 0 sends a fault, 1 a bare 500, 2 nothing at all, and 3 a well-formed result for the
        // wrong operation, which has to be told apart from success.
        server->setResponder([kind](const SoapServer::Request &r) {
            SoapServer::Reply reply;
            if (kind == 0) return SoapServer::fault(S("کاربر ناشناس"));
            if (kind == 1) { reply.status = 500; return reply; }
            if (kind == 2) { reply.silent = true; return reply; }
            Q_UNUSED(r)
            return SoapServer::result(S("Other"), S("1"));
        });
        TPortalClient client;
        client.setEndpoint(QUrl(server->url()));
        // Short limits keep the silent row from holding the test for long.
        client.setTimeouts(300, 300);
        const TPortalAnswer a = callAndWait(client, [&](TPortalClient::Callback done) { client.ConnectDB(who(), done); });
        QVERIFY(!a.ok);
        QCOMPARE(int(a.failure), failure);
        QVERIFY(!a.message().isEmpty());
        if (kind == 0)
            QCOMPARE(a.detail, S("کاربر ناشناس"));
        if (kind == 1)
            QCOMPARE(a.httpStatus, 500);
    }

    // A redirect is never followed: the request (and the password in it)
    // reaches no other address, and the call fails naming the new one.
    void redirectsAreNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("307 keeps the method") << 307;
        QTest::newRow("302 becomes a GET") << 302;
        QTest::newRow("301") << 301;
    }
    void redirectsAreNotFollowed()
    {
        QFETCH(int, status);
        SoapServer elsewhere;
        elsewhere.setResponder([](const SoapServer::Request &) { return SoapServer::result(S("ConnectDB"), S("1")); });
        // Captures status and elsewhere by reference. Both live until this function returns, and
        // init replaces the responder before the next test.
        server->setResponder([&](const SoapServer::Request &) { return SoapServer::redirect(status, elsewhere.url()); });
        TPortalClient client;
        client.setEndpoint(QUrl(server->url()));
        const TPortalAnswer a = callAndWait(client, [&](TPortalClient::Callback done) { client.ConnectDB(who(), done); });
        QVERIFY(!a.ok);
        QCOMPARE(int(a.failure), int(TPortalAnswer::Redirected));
        QCOMPARE(a.detail, elsewhere.url());
        QVERIFY2(a.message().contains(elsewhere.url()), qPrintable(a.message()));
        // The pause gives any follow-up request time to reach the second server before its log is
        // checked.
        QTest::qWait(100);
        QVERIFY(elsewhere.requests().isEmpty());
    }

    // An answer that never ends is cut at the cap; one that drips a byte at
    // a time ends at the call's time-out, not at the end of time.
    void hugeAndDrippingAnswers_data()
    {
        QTest::addColumn<bool>("endless");
        QTest::addColumn<int>("failure");
        QTest::newRow("endless") << true << int(TPortalAnswer::TooLarge);
        QTest::newRow("dripping") << false << int(TPortalAnswer::TimedOut);
    }
    void hugeAndDrippingAnswers()
    {
        QFETCH(bool, endless);
        QFETCH(int, failure);
        server->setResponder([endless](const SoapServer::Request &r) {
            SoapServer::Reply reply = SoapServer::result(r.operation, S("1"));
            if (endless)
                reply.endless = true;
            else
                reply.dripMs = 100;
            return reply;
        });
        TPortalClient client;
        client.setEndpoint(QUrl(server->url()));
        // In the endless row the second limit is 60 s, so the call has to stop on the size cap
        // rather than on time. In the dripping row both limits are 1 s.
        client.setTimeouts(1000, endless ? 60000 : 1000);
        QElapsedTimer clock;
        clock.start();
        TPortalAnswer got;
        bool done = false;
        client.ConnectDB(who(), [&](const TPortalAnswer &a) { got = a; done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
        QVERIFY(!got.ok);
        QCOMPARE(int(got.failure), failure);
        QVERIFY(!got.message().isEmpty());
        // The dripping body would take far longer than 5 s to finish, so ending sooner proves the
        // time-out cut it off.
        if (!endless)
            QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // The client has to drop its connection itself, including the one still receiving the
        // endless stream.
        QTRY_VERIFY(server->allClosed());
    }

    // Members of the window's school go 89 to a call, every array 89 long;
    // 178 rows are two full calls.
    void membersInBatches()
    {
        auto w = openWindow();
        w->ShowPortalPage(S("User"));
        // 178, not 179: the other school's student is left out.
        QCOMPARE(w->qrStudent->rowCount(), 178);
        if (qEnvironmentVariableIsSet("TELVARINO_SHOTS"))
            w->grab().save(qEnvironmentVariable("TELVARINO_SHOTS") + S("/portal_members.png"));
        MessageDlgScript::Scope answers;
        // 178 rows at 89 per call make exactly two AddUsers requests.
        w->uploadMembers();
        QVERIFY(QTest::qWaitFor([&] { return !w->busy(); }, 5000));
        QCOMPARE(answers.texts(), QStringList{S("اطلاعات اعضا با موفقيت انتقال يافت.")});
        QCOMPARE(server->requests().size(), 2);
        QStringList codes;
        for (const auto &r : server->requests()) {
            QCOMPARE(r.operation, S("AddUsers"));
            QCOMPARE(r.values.value(S("Code")).size(), 89);
            // Type is a scalar parameter, so it holds one value per request rather than one per
            // member.
            QCOMPARE(r.values.value(S("Type")), QStringList{S("0")});
            codes << r.values.value(S("Code"));
        }
        QVERIFY(!codes.contains(S("9999")));   // another school's student
        // removeDuplicates returns how many it removed, so 0 means each code was sent once.
        QCOMPARE(codes.removeDuplicates(), 0);
        // No birth date: an empty text; a date: ten characters.
        auto birthOf = [&](const QString &code) {
            for (const auto &r : server->requests())
                if (const int at = r.values.value(S("Code")).indexOf(code); at >= 0)
                    return r.values.value(S("BirthDate")).value(at, S("?"));
            return S("?");
        };
        QCOMPARE(birthOf(S("1001")), QString());
        // A stored birth date goes as text in the shown form, while the missing one goes as an
        // empty string.
        QCOMPARE(birthOf(S("1002")), S("1385/02/15"));
    }

    // 90 rows: one call of 89 and one of a single record and 88 empty entries.
    void ninetyRowsAndNone()
    {
        TPortalClient client;
        client.setEndpoint(QUrl(server->url()));
        TPortalBatches batches;
        for (int rows : {90, 0}) {
            server->clear();
            bool finished = false;
            batches.run(S("k"), rows, false,
                        [&](int first, int count, TPortalClient::Callback answer) {
                            QStringList code;
                            for (int r = first; r < first + count; ++r)
                                code << QString::number(r);
                            client.AddCourse(who(), TPortalBatches::padded(code), TPortalBatches::padded(QStringList()),
                                             TPortalBatches::padded(QStringList()), answer);
                        },
                        {}, {}, [&](const TPortalBatches::Outcome &) { finished = true; });
            QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
            // With no rows, run reports it is finished without making any call.
            if (rows == 0) {
                QCOMPARE(server->requests().size(), 0);
                continue;
            }
            QCOMPARE(server->requests().size(), 2);
            const QStringList second = server->requests().at(1).values.value(S("CourseCode"));
            QCOMPARE(second.size(), 89);
            // Rows 0 to 88 go in the first call, so the second starts at row 89 and carries 88
            // empty entries after it.
            QCOMPARE(second.first(), S("89"));
            QCOMPARE(second.count(QString()), 88);
        }
    }

    // A failed batch is reported, and the retry sends only it: every member
    // reaches the portal exactly once.
    void retrySendsOnlyWhatFailed()
    {
        QStringList onPortal;
        int calls = 0;
        // Fails the second AddUsers with a fault and records the codes of every request it
        // accepts, ignoring padding entries.
        server->setResponder([&](const SoapServer::Request &r) {
            if (r.operation == QLatin1String("AddUsers") && ++calls == 2)
                return SoapServer::fault(S("سرور شلوغ است"));
            for (const QString &c : r.values.value(S("Code")))
                if (!c.isEmpty())
                    onPortal << c;
            return SoapServer::result(r.operation, QString());
        });
        auto w = openWindow();
        w->ShowPortalPage(S("User"));
        {
            MessageDlgScript::Scope answers;
            w->uploadMembers();
            QVERIFY(QTest::qWaitFor([&] { return !w->busy(); }, 5000));
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages().first().type, mtWarning);
            QVERIFY(answers.texts().first().contains(S("سرور شلوغ است")));
        }
        // Only the first batch of 89 got through.
        QCOMPARE(onPortal.size(), 89);
        // After a failure the button's label changes to offer a retry of what failed.
        QCOMPARE(w->uploadButton.value(S("User"))->text(), S("ارسال دوباره موارد ناموفق"));
        {
            MessageDlgScript::Scope answers;
            // Clicking the button now resends only the failed batch, so the responder sees a third
            // AddUsers and no first batch again.
            w->uploadButton.value(S("User"))->click();
            QVERIFY(QTest::qWaitFor([&] { return !w->busy(); }, 5000));
            QCOMPARE(answers.texts(), QStringList{S("اطلاعات اعضا با موفقيت انتقال يافت.")});
        }
        QCOMPARE(calls, 3);
        QCOMPARE(onPortal.size(), 178);
        QCOMPARE(onPortal.removeDuplicates(), 0);
        // Once nothing is left to retry, the label goes back to the normal upload text.
        QCOMPARE(w->uploadButton.value(S("User"))->text(), S("انتقال اطلاعات به سايت"));
    }

    // Scores: the temporary table is cleared first, a score without a date
    // goes with an empty date; a retry does not clear again.
    void scoresAndTheirRetry()
    {
        int addCalls = 0;
        server->setResponder([&](const SoapServer::Request &r) {
            // A result of "0" is a refusal that still arrives as a well-formed 200 answer.
            if (r.operation == QLatin1String("AddScore") && ++addCalls == 1)
                return SoapServer::result(r.operation, S("0"));   // refused
            return SoapServer::result(r.operation, S("1"));
        });
        auto w = openWindow();
        w->ShowPortalPage(S("Score"));
        w->cbDateScore->setChecked(false);
        QCOMPARE(w->qrScore->rowCount(), 100);
        {
            MessageDlgScript::Scope answers;
            w->uploadScores();
            QVERIFY(QTest::qWaitFor([&] { return !w->busy(); }, 5000));
            QVERIFY(answers.texts().first().startsWith(S("خطايي در انتقال نمرات روي داده است")));
        }
        QStringList ops;
        for (const auto &r : server->requests())
            ops << r.operation;
        // The temporary table is cleared once, then 100 rows go as 89 and 11 in two AddScore
        // calls.
        QCOMPARE(ops, (QStringList{S("DeleteTempScore"), S("AddScore"), S("AddScore")}));
        const auto &first = server->requests().at(1);
        const int at = first.values.value(S("StudentCode")).indexOf(S("1001"));
        QVERIFY(at >= 0);
        QCOMPARE(first.values.value(S("DateScore")).at(at), QString());
        QCOMPARE(first.values.value(S("Score")).at(at), S("17.5"));
        server->clear();
        MessageDlgScript::Scope answers;
        // The retry call with true sends only the refused batch and does not clear the temporary
        // table again.
        w->uploadScores(true);
        QVERIFY(QTest::qWaitFor([&] { return !w->busy(); }, 5000));
        QCOMPARE(answers.texts(), QStringList{S("اطلاعات نمرات با موفقيت انتقال يافت")});
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().operation, S("AddScore"));
    }

    // The connection: refused credentials, a version too old, then the menu.
    void connecting_data()
    {
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("message");
        // "0" refuses the credentials. Version 1.47 is rejected as too old and 1.48 is the lowest
        // version accepted.
        QTest::newRow("refused") << S("0") << S("1.50") << S("Connect") << S("امکان برقراري ارتباط با سايت وجود ندارد ...");
        QTest::newRow("1.47 too old") << S("1") << S("1.47") << S("Connect")
                                      << S("نگارش وب سايت شما قديمي است. با پشتيباني تماس بگيريد");
        QTest::newRow("1.48 accepted") << S("1") << S("1.48") << S("Menu") << QString();
    }
    void connecting()
    {
        QFETCH(QString, accepted);
        QFETCH(QString, version);
        QFETCH(QString, page);
        QFETCH(QString, message);
        server->setResponder([&](const SoapServer::Request &r) {
            // ConnectDB gets the row's acceptance value, and the other call, the version query,
            // gets the row's version.
            return SoapServer::result(r.operation, r.operation == QLatin1String("ConnectDB") ? accepted : version);
        });
        auto w = openWindow();
        w->btnConnectClick();
        QVERIFY(QTest::qWaitFor([&] { return !w->busy(); }, 5000));
        QCOMPARE(w->currentPage(), page);
        QCOMPARE(w->lbMessage_Connect->text(), message);
        QCOMPARE(server->requests().first().values.value(S("dbName")), QStringList{S("madrese.ir")});
    }

    // Made and shown, the window calls nobody; delete-all asks first.
    void quietUntilAskedAndDeleteAsks()
    {
        auto w = openWindow();
        // Gives any request made at show time a chance to reach the server before the log is
        // checked.
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 0);
        {
            // Cancelling the confirmation must leave the portal untouched, so the one message
            // raised is the question itself.
            MessageDlgScript::Scope answers({mrCancel});
            w->deleteAll(S("Class"));
            QCOMPARE(answers.texts().size(), 1);
        }
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 0);
        MessageDlgScript::Scope answers({mrOk});
        w->deleteAll(S("Class"));
        QVERIFY(QTest::qWaitFor([&] { return !w->busy(); }, 5000));
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().operation, S("DeleteClass"));
        QCOMPARE(answers.texts().last(), S("کليه کلاس ها حذف گرديد"));
    }

    // Closing the window while the portal says nothing ends the upload
    // without a message or a crash.
    void closingMidUpload()
    {
        // The silent responder leaves the upload's first call waiting with its connection open.
        server->setResponder([](const SoapServer::Request &) { SoapServer::Reply r; r.silent = true; return r; });
        auto w = openWindow();
        w->ShowPortalPage(S("User"));
        MessageDlgScript::Scope answers;
        w->uploadMembers();
        // Waiting for the first request ensures the upload is in flight when the window closes.
        QVERIFY(QTest::qWaitFor([&] { return server->requests().size() == 1; }, 5000));
        QVERIFY(w->busy());
        w->close();
        // Destroys the window while its call is still pending. The wait lets any late callback
        // run, and no message may come of it.
        w.reset();
        QTest::qWait(50);
        QVERIFY(answers.texts().isEmpty());
    }

    // The members page shows a staff member's job where a student's class
    // stands, and the user kind only for staff.
    void membersPageFollowsTheKind()
    {
        auto w = openWindow();
        w->ShowPortalPage(S("User"));
        // The members grid is the first table found two levels above the pnlUserType panel.
        auto *grid = w->findChild<QWidget *>(S("pnlUserType"))->parentWidget()->parentWidget()->findChild<QTableView *>();
        QVERIFY(grid);
        QWidget *userType = w->findChild<QWidget *>(S("pnlUserType"));
        // Column 3 shows the class name for students and the job name for staff.
        auto title = [&] { return grid->model()->headerData(3, Qt::Horizontal).toString(); };
        QCOMPARE(title(), S("نام کلاس"));
        QVERIFY(userType->isHidden());
        // Index 1 switches to staff, which shows the user-kind panel and enables ComboBox2. Index
        // 0 restores the student layout.
        w->cbUserType->setCurrentIndex(1);
        QCOMPARE(title(), S("نام شغل"));
        QVERIFY(!userType->isHidden());
        QVERIFY(w->ComboBox2->isEnabled());
        w->cbUserType->setCurrentIndex(0);
        QCOMPARE(title(), S("نام کلاس"));
        QVERIFY(userType->isHidden());
    }
};

// Runs every private slot in order, calling init before each test and each data row.
QTEST_MAIN(TstWebPortal)
#include "tst_webportal.moc"
