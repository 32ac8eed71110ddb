/*
 * Tests the database function Sms_AnalyzSMS, which stores each incoming SMS in Sms_RecSMS and may
 * queue an automatic reply in Sms_SMS. initTestCase builds one school in the test database once
 * and opens a second connection named smsserver; analyze calls the function through it with eight
 * bound arguments. grammar walks a table of messages and checks the stored row and any reply
 * column by column, while cleanup empties both tables after every case so counts start from zero.
 * Later cases call the text functions directly, repeat and race one message, make a text function
 * fail, and send over-long texts.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>
#include <thread>

#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
// The source is UTF-8, so fromUtf8 keeps the Persian literals intact in QString.
QString S(const char *text) { return QString::fromUtf8(text); }

// Lines of a reply are separated by CRLF.
const QString CRLF = QStringLiteral("\r\n");
// The labels and notes of the automatic replies.
const QString LabelPublic = S("پاسخ خودكار عمومي");
const QString LabelPrivate = S("پاسخ خودكار خصوصي");
const QString LabelCard = S("كارنامه تحصيلي");
const QString LabelDiscipline = S("كارنامه انضباطي");
const QString LabelInOut = S("ورود و خروج");
// NoteContest is a contest reply's whole Comment; the other notes are followed by the text as
// received, as in NoteCard + "1234*12*1".
const QString NoteContest = S("در جواب ارسال پاسخ صحيح نظر سنجي");
// The blanks around NoteCard are part of the expected value.
const QString NoteCard = S(" پاسخ به درخواست كارنامه تحصيلي ");
const QString NoteDiscipline = S("پاسخ به درخواست كارنامه انضباطي");
const QString NoteInOut = S("پاسخ به درخواست ورود و خروج");
const QString NoteOther = S("پاسخ به در خواست منوي ساير");

// The menu list every login gets: items 1, 2, 3, 4, 5, 6 and 12.
const QString MenuList = S("1=کارنامه\r\n2=انضباط\r\n3=تردد\r\n4=ثابت\r\n5=خالي\r\n6=تهي\r\n12=دوازده\r\n");
// Ali's report card: exam slot 1 (E1) then 2 (E2); within an exam lesson B
// (report-card row 1) before A (row 2); the absent mark, a ceiling of 10.
const QString AliCard = S("*E1*B=15.5\r\nA=18\r\n*E2*B=غ\r\nA=7/10\r\n");
}

// Sms_AnalyzSMS as the SMS server calls it: each message in autocommit on a
// connection of its own, one call per message.
//
// Fixture (one school, its active year and an older one; a class whose exam
// slots 1-3 are E1, E2 and none, slot 4 E4):
//   ali    code 1234, password 12, mobile 09121111111: scores in E1 and E2 of
//          the active year, one in E4, one in the old year, a 0; a discipline
//          event; seven punches, one of them deleted
//   seven  code 1234567, password x9        nocard  code 55, password 1
//   zero   code 0, password 12 (the member an empty code must not reach)
//   blank  code 77, password '' (empty text, not NULL)
//   plus   code 81, mobile typed "+98 912 101 0101"
//   fa     code 82, mobile in Persian digits ۰۹۱۲۲۲۲۲۲۲۲
//   menu   1 report card, 2 discipline, 3 punches, 4 and 12 fixed texts,
//          5 discipline and 6 punches without first and last lines
//   public codes 100 (anyone), 200 (registered numbers only), AB, LONG (300 letters)
//   contests running: z12% (reply OK1), abc (OK2, started later); 999 disabled
class TstSmsAnswering : public QObject
{
    Q_OBJECT
    TestDatabase db;
    QSqlDatabase server;   // the SMS server's own connection
    // Maps each fixture key to its Student_Id, filled by addMember and read backwards by
    // memberKey.
    QHash<QString, int> member;
    // A number that matches no member's mobile.
    const QString stranger = S("09350000000");

    // Binds eight arguments in order: text, phone, reception kind, receiving time, the text's
    // length, 1, a null integer and "3000123". It returns the function's value, which is the new
    // Sms_RecSMS id or null for a duplicate, or "<error>" on failure, whose toInt() is 0 so the
    // callers' "> 0" checks fail with the message visible.
    QVariant analyze(const QString &text, const QString &phone, int kind, const QDateTime &at,
                     QSqlDatabase d = QSqlDatabase())
    {
        // A default-constructed QSqlDatabase is invalid, so a connection is used only when one is
        // passed in; otherwise smsserver is used.
        QSqlQuery q(d.isValid() ? d : server);
        q.prepare(S("SELECT Sms_AnalyzSMS(?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(text);
        q.addBindValue(phone);
        q.addBindValue(kind);
        q.addBindValue(at);
        q.addBindValue(text.size());
        q.addBindValue(1);
        // A null value typed as int, so the driver binds an integer NULL.
        q.addBindValue(QVariant(QMetaType::fromType<int>()));
        q.addBindValue(S("3000123"));
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return S("<error>");
        }
        return q.value(0);
    }

    // Each member has PersonType 0 and family 'f'; the key is both its Name and its map key. Any
    // failure ends the whole run with qFatal, since every later case depends on the full fixture.
    int addMember(const QString &key, const QVariant &code, const QString &password, const QVariant &mobile,
                  const QVariant &classRef)
    {
        QSqlQuery q;
        q.prepare(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Password, Mobile, Class_ref)"
                    " VALUES (0, ?, ?, 'f', ?, ?, ?) RETURNING Student_Id"));
        q.addBindValue(code);
        q.addBindValue(key);
        q.addBindValue(password);
        q.addBindValue(mobile);
        q.addBindValue(classRef);
        if (!q.exec() || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
        member[key] = q.value(0).toInt();
        return member[key];
    }

    // A null Student_Ref gives "-" (no sender) and an id not in the map gives "?", so the grammar
    // rows can name the sender by key.
    QString memberKey(const QVariant &id) const
    {
        if (id.isNull())
            return S("-");
        return member.key(id.toInt(), S("?"));
    }

private Q_SLOTS:
    // Runs once; the fixture is shared by all cases, and only Sms_SMS and Sms_RecSMS are emptied
    // between them.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        // cloneDatabase copies the default connection's settings under a new name, so the calls
        // under test run on a connection of their own, outside anything the default connection
        // does.
        server = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), S("smsserver"));
        QVERIFY(server.open());

        QVERIFY(exec(S("INSERT INTO Ans_Center (Center_Id, CenterName) VALUES (900, 'school')")));
        // Year 90 is active and 89 is not, so scores and events of 89 must stay out of every
        // reply.
        QVERIFY(exec(S("INSERT INTO Ans_Year (XYear_Id, Center_Ref, xYear, ActiveYear) VALUES (90, 900, '1403', 1),"
                       " (89, 900, '1402', 0)")));
        QVERIFY(exec(S("INSERT INTO Ans_Shakhe (Shakhe_Id, Center_Ref, ShakheName) VALUES (90, 900, 's')")));
        QVERIFY(exec(S("INSERT INTO Ans_Reshte (Reshte_Id, Shakhe_Ref, ReshteName) VALUES (90, 90, 'r')")));
        QVERIFY(exec(S("INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) VALUES (90, 90, 'p')")));
        QVERIFY(exec(S("INSERT INTO Ans_Azmoon (Azmoon_Id, Center_Ref, AzmoonName) VALUES (91, 900, 'E1'),"
                       " (92, 900, 'E2'), (94, 900, 'E4')")));
        // Slot 3 is NULL and slot 4 holds E4; the card AliCard expects lists E1 and E2 only, so
        // the E4 score is left out along with the old-year one.
        QVERIFY(exec(S("INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName, Azmoon_Ref1, Azmoon_Ref2, Azmoon_Ref3,"
                       " Azmoon_Ref4) VALUES (90, 90, 'c', 91, 92, NULL, 94)")));
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, SmsName) VALUES"
                       " ('L1', 'lesson a', 'A'), ('L2', 'lesson b', 'B')")));
        // KarnameRow puts L2 (SmsName B) in row 1 and L1 (A) in row 2, which is why B comes before
        // A within each exam of AliCard.
        QVERIFY(exec(S("INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref, KarnameRow) VALUES"
                       " ('L1', 90, 2), ('L2', 90, 1)")));

        const int ali = addMember(S("ali"), 1234, S("12"), S("09121111111"), 90);
        addMember(S("seven"), 1234567, S("x9"), QVariant(), 90);
        addMember(S("nocard"), 55, S("1"), QVariant(), 90);
        addMember(S("zero"), 0, S("12"), QVariant(), 90);
        addMember(S("blank"), 77, S("x"), QVariant(), 90);
        // The member is made with a password and then updated to an empty string, giving empty
        // text rather than NULL.
        QVERIFY(exec(S("UPDATE Ans_Student SET Password = '' WHERE Code = 77")));
        addMember(S("plus"), 81, S("p"), S("+98 912 101 0101"), 90);
        // Mobiles stored with +98 and blanks, and in Persian digits, test matching from the stored
        // side as well as the incoming one.
        addMember(S("fa"), 82, S("p"), S("۰۹۱۲۲۲۲۲۲۲۲"), 90);
        // Scores: (exam, lesson, num, ceiling, year).
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref,"
                                    " Num, AzNum) VALUES (%1, 90, 'L1', 91, 18, 20), (%1, 90, 'L2', 91, 15.5, 20),"
                                    " (%1, 90, 'L1', 92, 7, 10), (%1, 90, 'L2', 92, -1, 20), (%1, 90, 'L1', 94, 20, 20),"
                                    " (%1, 89, 'L1', 91, 11, 20), (%1, 90, 'L2', 91, 0, 20)")
                         .arg(ali)));
        // The blanks around the description are trimmed in the discipline reply.
        QVERIFY(exec(S("INSERT INTO Ans_Enzebat (Enz_Id, Code, xDesc, Type) VALUES (90, '1', ' تاخير ', 0)")));
        // The event on 2024-10-06 shows in the reply as 1403/07/15, its solar date; the 2023 one
        // belongs to year 89 and is left out.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xDate, xYear_Ref) VALUES"
                                    " (%1, 90, '2024-10-06', 90), (%1, 90, '2023-10-06', 89)")
                         .arg(ali)));
        // Seven punches: the oldest falls off the six, the deleted one is never read.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type, xDelete) VALUES"
                                    " (%1, '1403/07/10', '07:30', 1, 0), (%1, '1403/07/10', '13:00', 2, 0),"
                                    " (%1, '1403/07/11', '07:31', 1, NULL), (%1, '1403/07/11', '13:01', 2, 0),"
                                    " (%1, '1403/07/12', '07:32', 1, 0), (%1, '1403/07/12', '13:02', 2, 0),"
                                    " (%1, '1403/07/13', '07:33', 1, 1), (%1, '1403/07/09', '07:29', 1, 0)")
                         .arg(ali)));

        // Type 0 is the report card, 1 discipline, 2 punches and 3 a fixed text; MenuFirst and
        // MenuEnd wrap the reply. Item 5 has neither, item 6 a blank first and an empty end, and
        // item 4's description has blanks that the reply trims.
        QVERIFY(exec(S("INSERT INTO Sms_MenuPrv (MenuCode, MenuName, Type, MenuFirst, MenuEnd, MenuDesc) VALUES"
                       " (1, 'کارنامه', 0, 'F', 'E', NULL), (2, 'انضباط', 1, 'F2', 'E2', NULL),"
                       " (3, 'تردد', 2, NULL, 'E3', NULL), (4, 'ثابت', 3, 'F4', 'E4', ' DESC4 '),"
                       " (5, 'خالي', 1, NULL, NULL, NULL), (6, 'تهي', 2, ' ', '', NULL),"
                       " (12, 'دوازده', 3, 'F12', 'E12', 'DESC12')")));
        // xFlag 1 limits code 200 to registered numbers; LONG's 300 letters are cut to 255 in the
        // reply.
        QVERIFY(exec(S("INSERT INTO Sms_MsgPublic (Code_Id, NameE, Msg, xFlag) VALUES ('100', 'n', 'P100', 0),"
                       " ('200', 'n', 'P200', 1), ('AB', 'n', 'PAB', 0), ('LONG', 'n', repeat('x', 300), 0)")));
        // Each contest runs from some days ago until two days ahead so it is open whenever the
        // test runs; the third is disabled.
        QVERIFY(exec(S("INSERT INTO Sms_Election (xType, ElectionName, DateAz, DateTa, IsSendMsg, SendMsg, Answer,"
                       " AnswerMin, AnswerMax, Disable) VALUES"
                       " (0, 'c1', now() - interval '2 day', now() + interval '2 day', 1, 'OK1', 'z12%', 1, 5, 0),"
                       " (0, 'c2', now() - interval '1 day', now() + interval '2 day', 1, 'OK2', 'abc', 1, 5, 0),"
                       " (0, 'c3', now() - interval '1 day', now() + interval '2 day', 1, 'OFF', '999', 1, 5, 1)")));
    }

    void cleanup()
    {
        // Both tables are emptied after every case, so the counts in the next case start from
        // zero.
        exec(S("DELETE FROM Sms_SMS"));
        exec(S("DELETE FROM Sms_RecSMS"));
    }

    // --- the grammar ------------------------------------------------------------------
    void grammar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");       // Msg as stored
        QTest::addColumn<QString>("callerNo");
        QTest::addColumn<QString>("sender");       // member key, "-" none
        QTest::addColumn<QString>("label");        // "" with reply "" means no reply
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("note");

        // own is ali's mobile, the number the member lookup should find.
        const QString s = stranger;
        const QString own = S("09121111111");
        // Rows up to "short number" cover number handling: +98, 98 and 0098 become 0, blanks and
        // dashes are dropped and Persian or Arabic-Indic digits become ASCII, so " +989121111111 "
        // is stored as 09121111111 and matched to ali.
        QTest::newRow("stranger, plain text: stored only")
            << S("salam") << s << 1 << S("salam") << s << S("-") << QString() << QString() << QString();
        QTest::newRow("empty text: stored only")
            << QString() << s << 1 << QString() << s << S("-") << QString() << QString() << QString();
        QTest::newRow("number with +98 and blanks")
            << S("  salam ") << S(" +989121111111 ") << 1 << S("salam") << own << S("ali") << QString() << QString()
            << QString();
        QTest::newRow("number with 98, trailing blanks keep the digits")
            << S("x") << S("989121111111   ") << 1 << S("x") << own << S("ali") << QString() << QString() << QString();
        QTest::newRow("number with +98, blanks inside")
            << S("x") << S("+98 912 111 1111") << 1 << S("x") << own << S("ali") << QString() << QString() << QString();
        QTest::newRow("number in Persian digits")
            << S("x") << S("۰۹۱۲۱۱۱۱۱۱۱") << 1 << S("x") << own << S("ali") << QString() << QString() << QString();
        QTest::newRow("number in Arabic-Indic digits with 0098")
            << S("x") << S("٠٠٩٨٩١٢١١١١١١١") << 1 << S("x") << own << S("ali") << QString() << QString() << QString();
        QTest::newRow("member's number stored with +98 and blanks")
            << S("x") << S("09121010101") << 1 << S("x") << S("09121010101") << S("plus") << QString() << QString()
            << QString();
        QTest::newRow("member's number stored in Persian digits")
            << S("x") << S("+98-912-222-2222") << 1 << S("x") << S("09122222222") << S("fa") << QString() << QString()
            << QString();
        QTest::newRow("public code for members, sender with +98 and blanks")
            << S("200") << S("+98 912 101 0101") << 1 << S("200") << S("09121010101") << S("plus") << LabelPublic
            << S("P200") << LabelPublic;
        // A number too short to match the other forms only gets a leading 0: 12345 becomes 012345.
        QTest::newRow("short number kept whole")
            << S("x") << S("12345") << 1 << S("x") << S("012345") << S("-") << QString() << QString() << QString();

        // Public codes are matched trimmed and without case, and the text is stored trimmed: " ab
        // " is stored as "ab" and answered with PAB.
        QTest::newRow("public code")
            << S("100") << s << 1 << S("100") << s << S("-") << LabelPublic << S("P100") << LabelPublic;
        QTest::newRow("public code, no case, blanks")
            << S(" ab  ") << s << 1 << S("ab") << s << S("-") << LabelPublic << S("PAB") << LabelPublic;
        QTest::newRow("public code for members, from a stranger")
            << S("200") << s << 1 << S("200") << s << S("-") << QString() << QString() << QString();
        QTest::newRow("public code for members, from a member")
            << S("200") << own << 1 << S("200") << own << S("ali") << LabelPublic << S("P200") << LabelPublic;
        // Reception kind 0 gets no public reply for the same code that kind 1 answers.
        QTest::newRow("public code, reception kind 0")
            << S("100") << s << 0 << S("100") << s << S("-") << QString() << QString() << QString();
        QTest::newRow("public reply cut at 255")
            << S("long") << s << 1 << S("long") << s << S("-") << LabelPublic << QString(255, QLatin1Char('x'))
            << LabelPublic;

        // The private menu is code*password*?; it is answered to any number, the sender being
        // found by code, and both the Latin and Persian question marks work.
        QTest::newRow("menu list from any number")
            << S("1234*12*?") << s << 1 << S("1234*12*?") << s << S("ali") << LabelPrivate << MenuList << LabelPrivate;
        QTest::newRow("menu list, Persian question mark")
            << S("1234*12*؟") << s << 1 << S("1234*12*؟") << s << S("ali") << LabelPrivate << MenuList << LabelPrivate;
        // Kind 0 gets no menu reply, but the sender is still identified by code.
        QTest::newRow("menu list, reception kind 0")
            << S("1234*12*?") << s << 0 << S("1234*12*?") << s << S("ali") << QString() << QString() << QString();
        QTest::newRow("seven-digit code")
            << S("1234567*x9*?") << s << 1 << S("1234567*x9*?") << s << S("seven") << LabelPrivate << MenuList
            << LabelPrivate;
        QTest::newRow("password without case")
            << S("1234567*X9*?") << s << 1 << S("1234567*X9*?") << s << S("seven") << LabelPrivate << MenuList
            << LabelPrivate;
        // A wrong password still sets the sender from the code but queues nothing.
        QTest::newRow("wrong password: sender by code, no reply")
            << S("1234*13*?") << s << 1 << S("1234*13*?") << s << S("ali") << QString() << QString() << QString();
        // An empty code must not reach member zero, whose code is 0 and password 12.
        QTest::newRow("empty code is nobody")
            << S("*12*?") << s << 1 << S("*12*?") << s << S("-") << QString() << QString() << QString();
        QTest::newRow("code that is no number")
            << S("ali*12*?") << s << 1 << S("ali*12*?") << s << S("-") << QString() << QString() << QString();
        QTest::newRow("request that is no number")
            << S("1234*12*abc") << s << 1 << S("1234*12*abc") << s << S("ali") << QString() << QString() << QString();
        QTest::newRow("one star: no request")
            << S("1234*12") << s << 1 << S("1234*12") << s << S("ali") << QString() << QString() << QString();

        // The report card reply is MenuFirst, CRLF, the card, CRLF, MenuEnd; the note is NoteCard
        // followed by the text as received.
        QTest::newRow("report card")
            << S("1234*12*1") << s << 1 << S("1234*12*1") << s << S("ali") << LabelCard
            << S("F") + CRLF + AliCard + CRLF + S("E") << NoteCard + S("1234*12*1");
        QTest::newRow("report card, Persian digits")
            << S("۱۲۳۴*۱۲*۱") << s << 1 << S("۱۲۳۴*۱۲*۱") << s << S("ali") << LabelCard
            << S("F") + CRLF + AliCard + CRLF + S("E") << NoteCard + S("۱۲۳۴*۱۲*۱");
        // Msg is stored trimmed while the note keeps the trailing blank.
        QTest::newRow("report card, Arabic-Indic digits, untrimmed note")
            << S("١٢٣٤*١٢*١ ") << s << 1 << S("١٢٣٤*١٢*١") << s << S("ali") << LabelCard
            << S("F") + CRLF + AliCard + CRLF + S("E") << NoteCard + S("١٢٣٤*١٢*١ ");
        // A member without scores has a NULL card text (see textFunctions), so nothing is queued.
        QTest::newRow("report card of a member without scores: none")
            << S("55*1*1") << s << 1 << S("55*1*1") << s << S("nocard") << QString() << QString() << QString();
        // Each event line is a blank, the solar date, "=" and the trimmed description, followed by
        // an empty line; a member without events still gets F2, the empty line and E2.
        QTest::newRow("discipline")
            << S("1234*12*2") << s << 1 << S("1234*12*2") << s << S("ali") << LabelDiscipline
            << S("F2\r\n 1403/07/15=تاخير\r\n\r\nE2") << NoteDiscipline + S("1234*12*2");
        QTest::newRow("discipline of a member without events keeps its lines")
            << S("55*1*2") << s << 1 << S("55*1*2") << s << S("nocard") << LabelDiscipline << S("F2\r\n\r\nE2")
            << NoteDiscipline + S("55*1*2");
        // Item 3 has no MenuFirst, so the reply starts with CRLF. Of the eight punches, 07/13 is
        // deleted (xDelete 1) and 07/09 is the oldest beyond six; 07/11 07:31 has xDelete NULL and
        // is still shown.
        QTest::newRow("punches: six latest not deleted, newest first")
            << S("1234*12*3") << s << 1 << S("1234*12*3") << s << S("ali") << LabelInOut
            << S("\r\n 07/12:خروج=13:02\r\n 07/12:ورود=07:32\r\n 07/11:خروج=13:01\r\n 07/11:ورود=07:31\r\n"
                 " 07/10:خروج=13:00\r\n 07/10:ورود=07:30\r\n\r\nE3")
            << NoteInOut + S("1234*12*3");
        // Fixed texts are queued with an empty label and NoteOther; the description is trimmed
        // between MenuFirst and MenuEnd.
        QTest::newRow("fixed text")
            << S("1234*12*4") << s << 1 << S("1234*12*4") << s << S("ali") << QString() << S("F4\r\nDESC4\r\nE4")
            << NoteOther + S("1234*12*4");
        // With a one-letter password, "12" after the second star is read as item 12, not item 1
        // followed by another digit.
        QTest::newRow("one-letter password, two-digit item read whole")
            << S("55*1*12") << s << 1 << S("55*1*12") << s << S("nocard") << QString() << S("F12\r\nDESC12\r\nE12")
            << NoteOther + S("55*1*12");
        // Items 5 and 6 have no real first or last line, so a member with no events or punches
        // gets nothing at all.
        QTest::newRow("discipline without lines of a member without events: nothing queued")
            << S("55*1*5") << s << 1 << S("55*1*5") << s << S("nocard") << QString() << QString() << QString();
        QTest::newRow("punches with blank lines of a member without punches: nothing queued")
            << S("55*1*6") << s << 1 << S("55*1*6") << s << S("nocard") << QString() << QString() << QString();
        // An empty stored password never logs in, whether the typed one is empty or a blank; the
        // sender is still found by code.
        QTest::newRow("empty password never logs in")
            << S("77**?") << s << 1 << S("77**?") << s << S("blank") << QString() << QString() << QString();
        QTest::newRow("empty password, blank typed")
            << S("77* *1") << s << 1 << S("77* *1") << s << S("blank") << QString() << QString() << QString();
        QTest::newRow("item that does not exist")
            << S("1234*12*77") << s << 1 << S("1234*12*77") << s << S("ali") << QString() << QString() << QString();

        // Contest replies carry the label "0" and NoteContest and are given for reception kinds 0,
        // 2 and 1; "Z123" matches the pattern z12% without case.
        QTest::newRow("contest: the smaller answer")
            << S("abc") << s << 0 << S("abc") << s << S("-") << S("0") << S("OK2") << NoteContest;
        QTest::newRow("contest: the larger answer, a pattern, no case")
            << S("Z123") << s << 2 << S("Z123") << s << S("-") << S("0") << S("OK1") << NoteContest;
        // From ali's number the trimmed "ABC" is stored with ali as sender and still answered as a
        // contest entry.
        QTest::newRow("contest answer, information service, no case")
            << S(" ABC ") << own << 1 << S("ABC") << own << S("ali") << S("0") << S("OK2") << NoteContest;
        QTest::newRow("contest: no match")
            << S("x12") << s << 0 << S("x12") << s << S("-") << QString() << QString() << QString();
        QTest::newRow("contest switched off")
            << S("999") << s << 0 << S("999") << s << S("-") << QString() << QString() << QString();
    }

    void grammar()
    {
        QFETCH(QString, text);
        QFETCH(QString, phone);
        QFETCH(int, kind);
        QFETCH(QString, stored);
        QFETCH(QString, callerNo);
        QFETCH(QString, sender);
        QFETCH(QString, label);
        QFETCH(QString, reply);
        QFETCH(QString, note);

        // The receiving time carries 250 ms, and RealDate must come back equal, milliseconds
        // included.
        const QDateTime at(QDate(2025, 1, 5), QTime(10, 30, 15, 250));
        // Five seconds of slack allow for the database server's clock being read at a slightly
        // different moment.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
        const QVariant id = analyze(text, phone, kind, at);
        // An "<error>" result gives toInt() 0, and the failure message prints the value.
        QVERIFY2(id.toInt() > 0, qPrintable(id.toString()));

        QSqlQuery r;
        // COALESCE turns a NULL Answer into "", matching rows with no reply; Answer holds the
        // reply text and Flag must be 0.
        r.prepare(S("SELECT Msg, CallerNo, Student_Ref, RealDate, RecKind, COALESCE(Answer, ''), Flag, RecDate"
                    " FROM Sms_RecSMS WHERE RecSms_Id = ?"));
        r.addBindValue(id);
        QVERIFY(r.exec() && r.next());
        QCOMPARE(r.value(0).toString(), stored);
        QCOMPARE(r.value(1).toString(), callerNo);
        QCOMPARE(memberKey(r.value(2)), sender);
        QCOMPARE(r.value(3).toDateTime(), at);
        QCOMPARE(r.value(4).toInt(), kind);
        QCOMPARE(r.value(5).toString(), reply);
        QCOMPARE(r.value(6).toInt(), 0);
        QVERIFY(r.value(7).toDateTime() >= before);

        QSqlQuery q;
        q.prepare(S("SELECT GrpSmsName_Ref, Msg, Comment, Phone, Student_Ref, SendPriority, TryMax, IsNeedDelivery,"
                    " AutoSendDate, Send_FeedBack, IsValid, Flash, GrpSms_Ref FROM Sms_SMS WHERE RecSms_Ref = ?"));
        q.addBindValue(id);
        QVERIFY(q.exec());
        // With no reply expected, there must be no Sms_SMS row for this message and none at all in
        // the table.
        if (reply.isEmpty()) {
            if (q.next())
                QFAIL(qPrintable(S("unexpected reply: ") + q.value(1).toString()));
            QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 0);
            return;
        }
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), label);
        QCOMPARE(q.value(1).toString(), reply);
        QCOMPARE(q.value(2).toString(), note);
        // The reply goes to the normalized caller number, not the phone as typed.
        QCOMPARE(q.value(3).toString(), callerNo);
        QCOMPARE(memberKey(q.value(4)), sender);
        // Every reply is queued with priority 1, two tries, delivery needed, a send time within
        // five seconds of now, feedback 0, IsValid 0, Flash 1 and no group.
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toInt(), 2);
        QCOMPARE(q.value(7).toInt(), 1);
        QVERIFY(q.value(8).toDateTime() >= before && q.value(8).toDateTime() <= QDateTime::currentDateTime().addSecs(5));
        QCOMPARE(q.value(9).toInt(), 0);
        QCOMPARE(q.value(10).toInt(), 0);
        QCOMPARE(q.value(11).toInt(), 1);
        QVERIFY(q.value(12).isNull());
        // Exactly one reply per message.
        QVERIFY(!q.next());
    }

    // --- the text functions on their own -----------------------------------------------
    void textFunctions()
    {
        const int ali = member[S("ali")];
        // The card functions are read directly: ali's card matches AliCard, while a member without
        // scores gets NULL.
        QCOMPARE(scalar(QStringLiteral("SELECT DescTxt FROM Sms_LessonSms(%1)").arg(ali)).toString(),
                 AliCard);
        QVERIFY(scalar(QStringLiteral("SELECT DescTxt FROM Sms_LessonSms(%1)").arg(member[S("nocard")])).isNull());
        // The discipline text is an empty string, not NULL, for a member without events, which is
        // why that reply keeps its first and last lines.
        QCOMPARE(scalar(QStringLiteral("SELECT DescTxt FROM Sms_EnzebatSms(%1)").arg(member[S("nocard")])).toString(),
                 QString());
        // Public codes are listed as code=name lines in the order shown, each ending in CRLF; a
        // menu request with '1' and an unknown table name both return no rows.
        QCOMPARE(scalar(S("SELECT DescTxt FROM Sms_RetReq('Sms_MsgPublic', '')")).toString(),
                 S("100=n\r\n200=n\r\nAB=n\r\nLONG=n\r\n"));
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_RetReq('Sms_MenuPrv', '1')")).toInt(), 0);
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_RetReq('Other', '?')")).toInt(), 0);
    }

    // --- duplicates ---------------------------------------------------------------------
    void duplicateStoredOnce()
    {
        const QDateTime at(QDate(2025, 1, 5), QTime(11, 0));
        const QVariant first = analyze(S("100"), stranger, 1, at);
        QVERIFY(first.toInt() > 0);
        // The same message again, the number in another form, the text in another case.
        QVERIFY(analyze(S("100 "), S("+98") + stranger.mid(1), 1, at).isNull());
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_RecSMS")).toInt(), 1);
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 1);
        // Another receiving time is another message.
        QVERIFY(analyze(S("100"), stranger, 1, at.addSecs(1)).toInt() > first.toInt());
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 2);
    }

    // Two deliveries of one message at once: the second waits for the first
    // and then finds its row.
    void duplicateDeliveredAtOnce()
    {
        const QDateTime at(QDate(2025, 1, 5), QTime(12, 0));
        QSqlDatabase first = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), S("first"));
        QVERIFY(first.open());
        // first holds its work in an open transaction, so its stored row stays uncommitted while
        // second runs.
        QVERIFY(first.transaction());
        QVERIFY(analyze(S("1234*12*?"), stranger, 1, at, first).toInt() > 0);

        const QSqlDatabase proto = QSqlDatabase::database();
        // The connection settings are copied out here, since a QSqlDatabase connection may only be
        // used from the thread that made it and second builds its own.
        const QString host = proto.hostName(), name = proto.databaseName(), user = proto.userName();
        const int port = proto.port();
        QVariant secondId = S("<not run>");
        std::thread second([&] {
            {
                QSqlDatabase d = QSqlDatabase::addDatabase(S("QPSQL"), S("second"));
                d.setHostName(host);
                d.setDatabaseName(name);
                d.setUserName(user);
                d.setPort(port);
                // If the connection fails to open, secondId stays "<not run>" and the null check
                // below fails with that text.
                if (d.open())
                    secondId = analyze(S("1234*12*?"), stranger, 1, at, d);
                d.close();
            }
            // removeDatabase runs after the inner block has released d, so the connection is no
            // longer in use when removed.
            QSqlDatabase::removeDatabase(S("second"));
        });
        bool waiting = false;
        // Polls up to 500 times, 10 ms apart, for an ungranted advisory lock, which shows second
        // blocked behind first.
        for (int i = 0; i < 500 && !waiting; ++i) {
            QSqlQuery w(S("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"));
            waiting = w.next() && w.value(0).toInt() > 0;
            if (!waiting)
                QThread::msleep(10);
        }
        // Committing releases first's lock; second then finds the committed row and returns null.
        QVERIFY(first.commit());
        second.join();
        first.close();
        // waiting is checked only after join, so the thread is always joined even when the polling
        // saw no wait.
        QVERIFY(waiting);
        QVERIFY2(secondId.isNull(), qPrintable(secondId.toString()));
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_RecSMS")).toInt(), 1);
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 1);
    }

    // --- failures while answering --------------------------------------------------------
    // A text function that fails takes back the reply only: the message stays
    // stored and the SMS server hears of no error.
    void failingTextKeepsTheMessage()
    {
        // The real function is renamed aside and replaced by one that raises; both are put back
        // right after the call and before any check, so a failing check cannot leave the broken
        // function in place.
        QVERIFY(exec(S("ALTER FUNCTION Sms_LessonSms(integer) RENAME TO Sms_LessonSms_kept")));
        QVERIFY(exec(S("CREATE FUNCTION Sms_LessonSms(Ar_Student_Ref integer) RETURNS TABLE (DescTxt varchar(900))"
                       " LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'report card broken'; END $$")));
        const QVariant id = analyze(S("1234*12*1"), stranger, 1, QDateTime(QDate(2025, 1, 6), QTime(9, 0)));
        QVERIFY(exec(S("DROP FUNCTION Sms_LessonSms(integer)")));
        QVERIFY(exec(S("ALTER FUNCTION Sms_LessonSms_kept(integer) RENAME TO Sms_LessonSms")));

        // The message is still stored with its text and the call returns its id, while no reply is
        // queued.
        QVERIFY2(id.toInt() > 0, qPrintable(id.toString()));
        QCOMPARE(scalar(QStringLiteral("SELECT Msg FROM Sms_RecSMS WHERE RecSms_Id = %1").arg(id.toInt())).toString(),
                 S("1234*12*1"));
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 0);
        // The connection is usable at once: the next message is answered.
        QVERIFY(analyze(S("1234*12*1"), stranger, 1, QDateTime(QDate(2025, 1, 6), QTime(9, 1))).toInt() > id.toInt());
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 1);
    }

    // --- limits ------------------------------------------------------------------------
    void longTextCut()
    {
        // 9 + 1200 = 1209 characters, of which Msg keeps the first 1000.
        const QString text = S("1234*12*2") + QString(1200, QLatin1Char('y'));
        const QVariant id = analyze(text, stranger, 1, QDateTime(QDate(2025, 1, 7), QTime(8, 0)));
        QVERIFY(id.toInt() > 0);
        QCOMPARE(scalar(QStringLiteral("SELECT length(Msg) FROM Sms_RecSMS WHERE RecSms_Id = %1").arg(id.toInt()))
                     .toInt(),
                 1000);
        // "2yyy..." is no item number: stored, not answered.
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 0);

        // The note carries the text as received, cut to its column.
        const QString padded = S("1234*12*2") + QString(600, QLatin1Char(' ')) + S("z");
        // The Comment is NoteDiscipline followed by all 610 characters as received, blanks
        // included, with only its first 300 characters kept.
        QVERIFY(analyze(padded, stranger, 1, QDateTime(QDate(2025, 1, 7), QTime(8, 1))).toInt() > 0);
        QCOMPARE(scalar(S("SELECT Comment FROM Sms_SMS")).toString(), QString(NoteDiscipline + padded).left(300));
    }
};

// QTEST_GUILESS_MAIN uses a core application without widgets, enough for database calls.
QTEST_GUILESS_MAIN(TstSmsAnswering)
#include "tst_smsanswering.moc"
