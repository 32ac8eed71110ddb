#include "../records/RecordsFixture.h"
#include "DMSmsMain.h"
#include "DisciplineRecorder.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using namespace RecordsFixture;

// Students: "احمد" (class, both parents' numbers, father active), "بهرام" (no
// class, mother active without a number, father's number known), "جواد"
// (father's number that a trigger of this test refuses in the queue). The
// SMS line table holds "3000123".
class TstDisciplineRecorder : public QObject
{
    Q_OBJECT
    TestDatabase db;
    int enz = 0, year = 0, cls = 0;
    int ahmad = 0, bahram = 0, javad = 0;

    static int count(const QString &sql, const QVariantList &binds = {}) { return scalar(sql, binds).toInt(); }

    TDisciplineRecorder recorder() const
    {
        TDisciplineRecorder r;
        r.EnzId = enz;
        r.EnzTitle = QStringLiteral("تاخير");
        r.Date = QDate(2025, 10, 2).startOfDay();
        r.DateText = QStringLiteral("1404/07/10");
        r.Note = QStringLiteral("  ساعت اول  ");
        r.YearId = year;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        startStation(this);
        new TDMSmsMain(this);
        enz = insertId(QStringLiteral("INSERT INTO Ans_Enzebat (Code, xDesc, Score, Type) VALUES ('T1', 'تاخير', 1, 0) RETURNING Enz_Id"));
        const int center = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('x') RETURNING Center_Id"));
        year = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear) VALUES (?, '1404') RETURNING xYear_Id"), {center});
        cls = insertId(QStringLiteral("INSERT INTO Ans_Class (ClassName) VALUES ('الف') RETURNING Class_Id"));
        auto member = [&](const QString &name, QVariant c, const QString &father, const QString &mother, int active) {
            return insertId(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family, Class_ref, FatherMobile, ModerMobile, ActiveYet) "
                                           "VALUES (1, ?, 'رضايي ', ?, NULLIF(?, ''), NULLIF(?, ''), ?) RETURNING Student_Id"),
                            {name, c, father, mother, active});
        };
        ahmad = member(QStringLiteral("احمد"), cls, QStringLiteral("09121111111"), QStringLiteral("09122222222"), 1);
        bahram = member(QStringLiteral("بهرام"), QVariant(QMetaType(QMetaType::Int)), QStringLiteral("09123333333"), QString(), 0);
        javad = member(QStringLiteral("جواد"), cls, QStringLiteral("09990000000"), QString(), 1);
        QVERIFY(TestSupport::exec("INSERT INTO Sms_SmsNumber (SMSNumber) VALUES ('3000123 ')"));
        // This test's own refusal: a notice to 0999... fails in the queue.
        QVERIFY(TestSupport::exec("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                  "BEGIN IF NEW.Phone LIKE '0999%' THEN RAISE EXCEPTION 'queue refused'; END IF; RETURN NEW; END $$"));
        QVERIFY(TestSupport::exec("CREATE TRIGGER refuse BEFORE INSERT ON Sms_SMS FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse()"));
    }

    void init()
    {
        QVERIFY(TestSupport::exec("DELETE FROM Ans_StdEnzebat"));
        QVERIFY(TestSupport::exec("DELETE FROM Sms_SMS"));
    }

    // The failed notice takes its student's event with it; the others stay,
    // with their queue rows as a parent's notice is written.
    void failedNoticeLeavesNothingOfItsStudent()
    {
        TDisciplineRecorder r = recorder();
        r.Sms = true;
        r.Father = true;
        r.Mother = true;
        r.Template = QStringLiteral("*ن* *ف* : *ع* در *ت* (*ن*)");
        const TDisciplineRecorder::Result res = r.Record({ahmad, javad, bahram});
        QCOMPARE(res.Recorded, 2);
        QCOMPARE(res.Failures.size(), 1);
        QCOMPARE(res.Failures.first().StudentId, javad);
        QVERIFY(res.Failures.first().Error.contains(QStringLiteral("queue refused")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat WHERE Student_Ref = ?"), {javad}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sms_SMS WHERE Student_Ref = ?"), {javad}), 0);

        // Ahmad: his class, the trimmed note, the year; father and mother notices.
        QSqlQuery e;
        QVERIFY(e.exec(QStringLiteral("SELECT Class_Ref, xDesc, xYear_Ref, xDate FROM Ans_StdEnzebat WHERE Student_Ref = %1").arg(ahmad)));
        QVERIFY(e.next());
        QCOMPARE(e.value(0).toInt(), cls);
        QCOMPARE(e.value(1).toString(), QStringLiteral("ساعت اول"));
        QCOMPARE(e.value(2).toInt(), year);
        QCOMPARE(e.value(3).toDateTime(), QDate(2025, 10, 2).startOfDay());
        // Bahram has no class and no mother's number: one notice, to the father.
        QVERIFY(scalar(QStringLiteral("SELECT Class_Ref FROM Ans_StdEnzebat WHERE Student_Ref = ?"), {bahram}).isNull());

        QSqlQuery s;
        QVERIFY(s.exec(QStringLiteral("SELECT Student_Ref, Phone, ActiveYet, Msg, GrpSmsName_Ref, SendPriority, TryMax, Flash, "
                                      "IsNeedDelivery, IsValid, rtrim(SMSNumber), User_Ref FROM Sms_SMS ORDER BY Sms_Id")));
        QStringList rows;
        while (s.next()) {
            QStringList cols;
            for (int i = 0; i < 12; ++i)
                cols << s.value(i).toString();
            rows << cols.join(u'|');
        }
        const QString tail = QStringLiteral("|انضباطي|0|2|1|1|0|3000123|%1").arg(BuiltInAdminId);
        QCOMPARE(rows, (QStringList{
            QStringLiteral("%1|09121111111|1|احمد رضايي : تاخير در 1404/07/10 (*ن*)").arg(ahmad) + tail,
            QStringLiteral("%1|09122222222|0|احمد رضايي : تاخير در 1404/07/10 (*ن*)").arg(ahmad) + tail,
            QStringLiteral("%1|09123333333|1|بهرام رضايي : تاخير در 1404/07/10 (*ن*)").arg(bahram) + tail}));
    }

    // The active parent is the mother, who has no number: nothing is queued,
    // though the father's number is known; the event is recorded all the same.
    void activeParentWithoutNumber()
    {
        TDisciplineRecorder r = recorder();
        r.Sms = true;
        r.ActiveParent = true;
        r.Template = TDisciplineRecorder::DefaultTemplate();
        const auto res = r.Record({bahram});
        QCOMPARE(res.Recorded, 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sms_SMS")), 0);
    }

    // A repeat of an item on the same date is accepted.
    void repeatOnTheSameDay()
    {
        TDisciplineRecorder r = recorder();
        QCOMPARE(r.Record({ahmad}).Recorded, 1);
        QCOMPARE(r.Record({ahmad}).Recorded, 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat WHERE Student_Ref = ?"), {ahmad}), 2);
        QCOMPARE(TDisciplineRecorder::DefaultTemplate(),
                 QStringLiteral("ولي دانش آموز *ن* *ف* عملکرد \" *ع* \" در *ت* براي فرزند شما ثبت شد"));
    }
};

QTEST_MAIN(TstDisciplineRecorder)
#include "tst_disciplinerecorder.moc"
