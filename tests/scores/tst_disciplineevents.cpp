/*
 * Drives the discipline-event window end to end against a real database: it records an item for
 * marked students with SMS notices, rejects incomplete input, and deletes a student's event.
 * initTestCase builds one school hierarchy, three students and one undesirable item. It also
 * installs a session-only trigger that makes queuing an SMS to one student's number fail. The test
 * functions share database state in order: deleteTheCurrentEvent relies on the event
 * recordWithNotices left for "بهرامي".
 */
#include "../records/RecordsFixture.h"
#include "DMSmsMain.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DisciplineWindows.h"
#include "FrmAnsEnzebatTaeenAmal.h"
#include "MessageDlgPersian.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

using namespace RecordsFixture;

// The event window over three students of one class: "اكبري" and "بهرامي"
// with fathers' numbers, "جمالي" with a father's number that this test's
// trigger refuses in the SMS queue.
class TstDisciplineEvents : public QObject
{
    Q_OBJECT
    TestDatabase db;
    int school = 0, enz = 0;
    // The window is expected to show this text for a per-student failure; recordWithNotices checks
    // it with the database error appended.
    const QString repeatText = QStringLiteral("عملكرد انتخابي در تاريخ مورد نظر تكراري است");
    const QString doneText = QStringLiteral("عملكرد انضباطي به دانش اموزان انتخابي اعمال شد.");

    // Matches on the trimmed Family value, marking every row whose family equals one of the names,
    // and marks rows in the grid model by the dataset's row index.
    static void mark(TFrmAnsEnzebatTaeenAmal *w, const QStringList &families)
    {
        TDataSet *ds = w->listQuery();
        for (const QString &family : families)
            for (int r = 0; r < ds->rowCount(); ++r)
                if (ds->value(r, QStringLiteral("Family")).toString().trimmed() == family)
                    w->gridModel()->setMarked(r, true);
    }
    // Counts events across all students, so callers compare before and after values rather than
    // absolute counts.
    static int events() { return scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat")).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        startStation(this);
        // Created for its side effect of existing for the window's SMS and config calls; it is
        // owned by the test object.
        new TDMSmsMain(this);
        registerDisciplineWindows();
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دبستان') RETURNING Center_Id"));
        // The window reads school and year from the login context, so both must be set before any
        // window opens.
        LoginContext().CenterId = school;
        LoginContext().YearId = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear) VALUES (?, '1404') RETURNING xYear_Id"), {school});
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'ش') RETURNING Shakhe_Id"), {school});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'ر') RETURNING Reshte_Id"), {sh});
        const int pa = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re});
        const int cl = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {pa});
        // The third number begins with 0999, which the trigger below refuses.
        for (const auto &[code, family, phone] : {std::tuple{1, "اكبري", "09121111111"}, std::tuple{2, "بهرامي", "09122222222"},
                                                  std::tuple{3, "جمالي", "09990000000"}})
            insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherMobile, ActiveYet, Class_Ref, Center_Ref)"
                                    " VALUES (0, ?, 'علي', ?, ?, 1, ?, ?) RETURNING Student_Id"),
                     {code, QString::fromUtf8(family), QString::fromUtf8(phone), cl, school});
        enz = insertId(QStringLiteral("INSERT INTO Ans_Enzebat (Code, xDesc, Score, Type) VALUES ('T1', 'تاخير', 1, 0) RETURNING Enz_Id"));
        // Objects in pg_temp last only for this connection, so the refusal trigger never outlives
        // the test run.
        QVERIFY(TestSupport::exec("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                  "BEGIN IF NEW.Phone LIKE '0999%' THEN RAISE EXCEPTION 'queue refused'; END IF; RETURN NEW; END $$"));
        QVERIFY(TestSupport::exec("CREATE TRIGGER refuse BEFORE INSERT ON Sms_SMS FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse()"));
    }

    void recordWithNotices()
    {
        std::unique_ptr<TFrmAnsEnzebatTaeenAmal> w(new TFrmAnsEnzebatTaeenAmal);
        showWindow(w.get());
        // These are the defaults a fresh window must show before anything is changed.
        QVERIFY(w->cbValiActive->isChecked());
        QVERIFY(!w->cbFather->isEnabled());
        QVERIFY(w->SMSBody->toPlainText().startsWith(QStringLiteral("ولي دانش آموز")));
        w->SetItem(enz, QStringLiteral("تاخير"));
        w->edDate->setDateTextValue(QStringLiteral("1404/07/10"));
        w->cbSMS->setChecked(true);
        // Per the expected messages, *ف* becomes the family name, *ع* the item description and *ت*
        // the entered date.
        w->SMSBody->setPlainText(QStringLiteral("*ف*: *ع* در *ت*"));
        mark(w.get(), {QStringLiteral("اكبري"), QStringLiteral("جمالي"), QStringLiteral("بهرامي")});
        MessageDlgScript::Scope scope;
        w->BtnSaveClick();
        // One failure, with the database's text beneath, and the count in the final message.
        QCOMPARE(scope.texts().size(), 2);
        QVERIFY(scope.texts().at(0).startsWith(repeatText + u'\n'));
        QVERIFY(scope.texts().at(0).contains(QStringLiteral("queue refused")));
        QCOMPARE(scope.texts().at(1), doneText + u'\n' + QStringLiteral("1 دانش آموز ثبت نشد."));
        // The refused student's event is not kept either, so only two of the three marked students
        // end up recorded.
        QCOMPARE(events(), 2);
        QCOMPARE(column(QStringLiteral("SELECT Msg FROM Sms_SMS ORDER BY Sms_Id")),
                 (QStringList{QStringLiteral("اكبري: تاخير در 1404/07/10"), QStringLiteral("بهرامي: تاخير در 1404/07/10")}));
        // Saving also stores the edited template as the SMS_Enzebat config value.
        QCOMPARE(DMAnsMain->ConfigValue(QStringLiteral("SMS_Enzebat")), QStringLiteral("*ف*: *ع* در *ت*"));
        // A successful save clears every mark.
        QCOMPARE(w->gridModel()->markedCount(), 0);
        // The current student's events, painted by kind.
        w->listQuery()->locate(QStringLiteral("Family"), QStringLiteral("اكبري"));
        QCOMPARE(w->qrAmal->rowCount(), 1);
        // Right-to-left marks are stripped so that only the date text is compared.
        QCOMPARE(w->DBGridAmal->model()->index(0, 1).data().toString().remove(QChar(0x200F)), QStringLiteral("1404/07/10"));
        // The colour is the one expected for an undesirable item.
        QCOMPARE(w->DBGridAmal->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 217, 215));
        shoot(w.get(), QStringLiteral("enzebatevents"));
    }

    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<bool>("student");
        QTest::addColumn<bool>("item");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("no student") << false << true << "1404/07/11" << "دانش اموزي انتخاب نشده است !";
        QTest::newRow("no item") << true << false << "1404/07/11" << "مورد انضباطي انتخاب نشده";
        // The day part is blank, so the date text is incomplete.
        QTest::newRow("no whole date") << true << true << "1404/07/  " << "تاريخ وارد شده معتبر نيست !";
    }
    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(bool, student);
        QFETCH(bool, item);
        QFETCH(QString, date);
        QFETCH(QString, message);
        const int before = events();
        std::unique_ptr<TFrmAnsEnzebatTaeenAmal> w(new TFrmAnsEnzebatTaeenAmal);
        showWindow(w.get());
        if (item)
            w->SetItem(enz, QStringLiteral("تاخير"));
        w->edDate->setDateTextValue(date);
        if (student)
            mark(w.get(), {QStringLiteral("بهرامي")});
        MessageDlgScript::Scope scope;
        w->BtnSaveClick();
        // Exactly one message must appear, and the event count must stay unchanged, proving the
        // check runs before any write.
        QCOMPARE(scope.texts(), QStringList{message});
        QCOMPARE(events(), before);
    }

    void deleteTheCurrentEvent()
    {
        std::unique_ptr<TFrmAnsEnzebatTaeenAmal> w(new TFrmAnsEnzebatTaeenAmal);
        showWindow(w.get());
        // Test functions run in declaration order, so this student still has the single event
        // recorded earlier.
        QVERIFY(w->listQuery()->locate(QStringLiteral("Family"), QStringLiteral("بهرامي")));
        QCOMPARE(w->qrAmal->rowCount(), 1);
        const int before = events();
        // Scripts the confirmation dialog to answer OK so that the delete proceeds.
        MessageDlgScript::Scope scope({int(mrOk)});
        w->BtnDeleteClick();
        QCOMPARE(events(), before - 1);
        // The event grid is refreshed after the delete and now shows no rows.
        QCOMPARE(w->qrAmal->rowCount(), 0);
    }
};

QTEST_MAIN(TstDisciplineEvents)
#include "tst_disciplineevents.moc"
