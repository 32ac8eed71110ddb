/*
 * Tests the public-message window, TFrmAnsZabPublic, on a test database and a temporary program
 * folder that ProgramFolder points to. initTestCase inserts one center and makes it the login
 * center, and replaces the recorder's opener with a hook that only notes what would be opened. The
 * slots share the Ans_PublicSoundFile table and QtTest runs them in the order declared, so the
 * colour and delete tests depend on the dated row saved by newRowSavedThenRecorded and on the
 * fallback row made earlier. MessageDlgScript scopes answer the window's questions and collect the
 * texts it shows, and the tests compare those texts with the constants below.
 */
#include "../records/RecordsFixture.h"
#include "DateEdit.h"
#include "FrmAnsRecordSound.h"
#include "FrmAnsZabPublic.h"
#include "IvrWindows.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "TimeEdit.h"
#include "TimeTools.h"
#include "WaveFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <thread>

using namespace RecordsFixture;

// The public-message window on a real database and a program folder of its
// own whose pMenu holds "Public.wav" and "Public_<id>.wav" of the first dated
// row only, so the colours show which files are missing.
class TstPublicMessages : public QObject
{
    Q_OBJECT
    TestDatabase db;
    QTemporaryDir program;
    // Center_Id of the center inserted in initTestCase; the fallback row is expected to carry it
    // as Center_Ref.
    int school = 0;
    // Filled by OpenHook with one "file name|description" entry for each recorder the window asks
    // to open.
    QStringList recorded;

    // Expected dialog texts, compared word for word with what the window shows on a save, a failed
    // save and a delete.
    const QString saved = QStringLiteral("اطلاعات با موفقيت ذخيره شد.");
    const QString saveFailed = QStringLiteral("اشکال در ذخيره اطلاعات !");
    const QString askDelete = QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟");

    // The condition is pasted into the SQL as written, not bound; the default TRUE counts every
    // row.
    static int count(const QString &where = QStringLiteral("TRUE"))
    {
        return scalar(QStringLiteral("SELECT count(*) FROM Ans_PublicSoundFile WHERE ") + where).toInt();
    }
    // Moves qrPublic to the row with this file name; tests use the result as whether such a row
    // was found.
    static bool locateFile(TFrmAnsZabPublic *w, const QString &name)
    {
        return w->qrPublic->locate(QStringLiteral("PublicFileName"), name);
    }
    // The times are fixed at 08:00 and 20:30 so that the stored start and end timestamps can be
    // checked as date plus these times.
    static void fillDates(TFrmAnsZabPublic *w, const QString &az, const QString &ta)
    {
        w->edDateAz->setDateTextValue(az);
        w->edDateTa->setDateTextValue(ta);
        w->edTimeAz->setText(QStringLiteral("08:00"));
        w->edTimeTa->setText(QStringLiteral("20:30"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(program.isValid());
        ProgramFolder::setPath(program.path());
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pMenu")));
        startStation(this);
        registerIvrWindows();
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دبستان') RETURNING Center_Id"));
        // Makes the new center the current one, which the fallback row is expected to reference.
        LoginContext().CenterId = school;
        // Only the file name part of the path is kept, so the expected entries do not depend on
        // the temporary folder.
        TFrmAnsRecordSound::OpenHook = [this](const QString &path, const QString &desc) {
            recorded << QFileInfo(path).fileName() + u'|' + desc;
        };
    }
    void cleanupTestCase()
    {
        // Cleared so the hook, which captures this object, is not called after the test object is
        // gone.
        TFrmAnsRecordSound::OpenHook = nullptr;
        ProgramFolder::setPath(QString());
    }

    // Two stations opening the window at the same moment make one fallback
    // row: the second waits for the first one's transaction and then sees it.
    void oneFallbackRowFromTwoConnections()
    {
        QVERIFY(TestSupport::exec(QStringLiteral("DELETE FROM Ans_PublicSoundFile")));
        // A clone is a second connection with its own session, so its transaction stays
        // uncommitted and unseen by other sessions until commit.
        QSqlDatabase a = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("station_a"));
        QVERIFY(a.open());
        QVERIFY(a.transaction());
        QSqlQuery qa(a);
        // Runs inside the open transaction, so the row it makes stays locked until the commit
        // below.
        QVERIFY(qa.exec(QStringLiteral("SELECT Ans_PublicSoundEnsureFallback(%1)").arg(school)));

        const QSqlDatabase base = QSqlDatabase::database();
        const QString host = base.hostName(), user = base.userName(), name = base.databaseName();
        QString otherError;
        // Qt connections may only be used in the thread that made them, so station_b is created,
        // used and removed entirely inside this thread.
        std::thread other([&] {
            {
                QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("station_b"));
                b.setHostName(host);
                b.setUserName(user);
                b.setDatabaseName(name);
                if (!b.open())
                    otherError = b.lastError().text();
                else {
                    QSqlQuery qb(b);
                    // Passes NULL where station_a passed the center; the checks below expect the
                    // one row to carry station_a's center, so this call must find that row rather
                    // than add its own.
                    if (!qb.exec(QStringLiteral("SELECT Ans_PublicSoundEnsureFallback(NULL)")))
                        otherError = qb.lastError().text();
                }
            }
            // Called outside the inner block, after b and qb are destroyed; removing a connection
            // that is still referenced leaves it in use.
            QSqlDatabase::removeDatabase(QStringLiteral("station_b"));
        });
        // Timing only: 300 ms is assumed to be enough for the thread to reach the blocked call
        // before the commit.
        QTest::qWait(300);   // the second station is now waiting for the lock
        QVERIFY(a.commit());
        other.join();
        QCOMPARE(otherError, QString());
        // The query and the handle are released first for the same reason as in the thread: the
        // connection must be unreferenced before removeDatabase.
        qa = QSqlQuery();
        a.close();
        a = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("station_a"));
        // rtrim matches the name whatever trailing blanks the column stores.
        QCOMPARE(count(QStringLiteral("rtrim(PublicFileName) = 'Public'")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT Center_Ref FROM Ans_PublicSoundFile")).toInt(), school);
    }

    void openingMakesTheFallbackOnce()
    {
        QVERIFY(TestSupport::exec(QStringLiteral("DELETE FROM Ans_PublicSoundFile")));
        // Two openings in turn: the second must find the fallback already there and not add
        // another.
        for (int i = 0; i < 2; ++i) {
            TFrmAnsZabPublic w;
            w.show();
            QCOMPARE(w.qrPublic->rowCount(), 1);
        }
        QCOMPARE(count(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT xDesc FROM Ans_PublicSoundFile")).toString(),
                 QStringLiteral("در صورت عدم پخش فايل هاي موجود اين فايل پخش مي شود."));
        QCOMPARE(ProgramTimeFormat(), QStringLiteral("HH:MM"));
    }

    // New, save, record: the row gets "Public_" + its id in the same step,
    // and the record button waits for that save.
    void newRowSavedThenRecorded()
    {
        MessageDlgScript::Scope answers;
        TFrmAnsZabPublic w;
        w.show();
        // On the fallback row nothing can be edited or deleted, but its prompt can still be
        // recorded.
        QVERIFY(locateFile(&w, QStringLiteral("Public")));
        QVERIFY(!w.pnlEdit->isEnabled());
        QVERIFY(!w.BtnDelete->isEnabled());
        QVERIFY(w.BtnRecord->isEnabled());

        QTest::mouseClick(w.BtnNew, Qt::LeftButton);
        QVERIFY(w.isEditing());
        QVERIFY(w.pnlEdit->isEnabled());
        // While a new row is edited, recording and another New are refused, so no file can be
        // recorded for a row that has no id yet.
        QVERIFY(!w.BtnRecord->isEnabled() && !w.BtnNew->isEnabled() && w.BtnSave->isEnabled());
        QCOMPARE(w.edTimeAz->text(), QStringLiteral("00:01"));
        QCOMPARE(w.edTimeTa->text(), QStringLiteral("23:59"));
        fillDates(&w, QStringLiteral("1403/01/15"), QStringLiteral("1403/01/20"));
        w.edDesc->setText(QStringLiteral("تعطيلي مدرسه"));
        QTest::mouseClick(w.BtnSave, Qt::LeftButton);
        QCOMPARE(answers.texts(), QStringList{saved});
        QVERIFY(!w.isEditing());

        // The name is derived from the id given on insert, e.g. id 7 gives "Public_7".
        const int id = w.qrPublic->value(QStringLiteral("Public_ID")).toInt();
        QCOMPARE(w.qrPublic->value(QStringLiteral("PublicFileName")).toString(), QStringLiteral("Public_%1").arg(id));
        // The stored start is the Jalali date converted to a Gregorian date, combined with the
        // 08:00 typed into edTimeAz.
        QCOMPARE(scalar(QStringLiteral("SELECT PublicDateAz FROM Ans_PublicSoundFile WHERE Public_ID = ?"), {id}).toDateTime(),
                 QDateTime(JalaliStrToDate(QStringLiteral("1403/01/15")).date(), QTime(8, 0)));
        QCOMPARE(scalar(QStringLiteral("SELECT PublicDateTa FROM Ans_PublicSoundFile WHERE Public_ID = ?"), {id}).toDateTime(),
                 QDateTime(JalaliStrToDate(QStringLiteral("1403/01/20")).date(), QTime(20, 30)));
        // Dated rows carry no center, unlike the fallback row.
        QVERIFY(scalar(QStringLiteral("SELECT Center_Ref IS NULL FROM Ans_PublicSoundFile WHERE Public_ID = ?"), {id}).toBool());

        recorded.clear();
        QVERIFY(w.BtnRecord->isEnabled());
        // Each button opens the recorder once through the hook: first for the row's own file, then
        // for the welcome prompt, both with the same description.
        QTest::mouseClick(w.BtnRecord, Qt::LeftButton);
        QTest::mouseClick(w.BtnRecordWelcome, Qt::LeftButton);
        QCOMPARE(recorded, (QStringList{QStringLiteral("Public_%1.wav|فايل ويژه").arg(id),
                                        QStringLiteral("WellCome.wav|فايل ويژه")}));
    }

    // Dates that cannot be saved: refused with a clear message, nothing stored.
    void badDatesRefused_data()
    {
        QTest::addColumn<QString>("az");
        QTest::addColumn<QString>("ta");
        QTest::addColumn<QString>("message");
        const QString noStart = QStringLiteral("تاريخ شروع پيام را كامل وارد نماييد.");
        const QString noEnd = QStringLiteral("تاريخ پايان پيام را كامل وارد نماييد.");
        QTest::newRow("empty start") << QString() << QStringLiteral("1403/02/01") << noStart;
        QTest::newRow("half-typed start") << QStringLiteral("1403/0 /  ") << QStringLiteral("1403/02/01") << noStart;
        QTest::newRow("empty end") << QStringLiteral("1403/02/01") << QString() << noEnd;
        QTest::newRow("end before start") << QStringLiteral("1403/02/10") << QStringLiteral("1403/02/01")
                                          << QStringLiteral("تاريخ پايان پيام نبايد پيش از تاريخ شروع آن باشد.");
    }
    void badDatesRefused()
    {
        QFETCH(QString, az);
        QFETCH(QString, ta);
        QFETCH(QString, message);
        MessageDlgScript::Scope answers;
        TFrmAnsZabPublic w;
        w.show();
        const int before = count();
        QTest::mouseClick(w.BtnNew, Qt::LeftButton);
        // An empty field is given as the blank date mask, which is what an untouched date field
        // holds.
        w.edDateAz->setDateTextValue(az.isEmpty() ? BlankDateMask() : az);
        w.edDateTa->setDateTextValue(ta.isEmpty() ? BlankDateMask() : ta);
        // Called directly to get its result; false must mean nothing stored and the window still
        // editing.
        QVERIFY(!w.BtnSaveClick());
        QCOMPARE(answers.texts(), QStringList{message});
        QVERIFY(w.isEditing());
        QCOMPARE(count(), before);
    }

    // A failing second step (naming the file) leaves no row behind.
    void failedSecondStepLeavesNothing()
    {
        // A BEFORE UPDATE trigger lets the insert through and rejects only the naming update; the
        // underscore is escaped because "_" alone matches any character in LIKE.
        QVERIFY(TestSupport::exec(QStringLiteral(
            "CREATE FUNCTION test_refuse_name() RETURNS trigger AS $$ BEGIN "
            "IF NEW.PublicFileName LIKE 'Public\\_%' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")));
        QVERIFY(TestSupport::exec(QStringLiteral(
            "CREATE TRIGGER test_refuse_name BEFORE UPDATE ON Ans_PublicSoundFile FOR EACH ROW EXECUTE FUNCTION test_refuse_name()")));
        MessageDlgScript::Scope answers;
        TFrmAnsZabPublic w;
        w.show();
        const int before = count();
        QTest::mouseClick(w.BtnNew, Qt::LeftButton);
        fillDates(&w, QStringLiteral("1403/03/01"), QStringLiteral("1403/03/02"));
        QVERIFY(!w.BtnSaveClick());
        QCOMPARE(answers.texts(), QStringList{saveFailed});
        // An unchanged count shows that the inserted row was undone together with the failed
        // update.
        QCOMPARE(count(), before);
        // Dropped so that later tests can name their rows again.
        QVERIFY(TestSupport::exec(QStringLiteral("DROP TRIGGER test_refuse_name ON Ans_PublicSoundFile")));
        QVERIFY(TestSupport::exec(QStringLiteral("DROP FUNCTION test_refuse_name()")));
    }

    // Lime for the fallback, red for any row whose file is missing (the
    // fallback too); files are found whatever their case.
    void coloursFollowTheFiles()
    {
        TFrmAnsZabPublic w;
        w.show();
        QVERIFY(locateFile(&w, QStringLiteral("Public")));
        // The fallback is red here because no Public.wav exists yet in pMenu.
        QCOMPARE(w.rowColour(w.qrPublic->currentRow()), QColor(Qt::red));
        // Written in upper case to show that the file is found whatever its case.
        WaveFixture::writePrompt(program.filePath(QStringLiteral("pMenu/PUBLIC.WAV")), {1});
        // The lowest dated id is the row saved by newRowSavedThenRecorded, since the failed save
        // left nothing.
        const int dated = scalar(QStringLiteral("SELECT min(Public_ID) FROM Ans_PublicSoundFile WHERE PublicFileName LIKE 'Public\\_%'")).toInt();
        WaveFixture::writePrompt(program.filePath(QStringLiteral("pMenu/Public_%1.Wav").arg(dated)), {1});
        // The colours are read from a second window, opened after both files exist.
        TFrmAnsZabPublic again;
        again.show();
        QVERIFY(locateFile(&again, QStringLiteral("Public")));
        QCOMPARE(again.rowColour(again.qrPublic->currentRow()), QColor(Qt::green));
        QVERIFY(again.qrPublic->locate(QStringLiteral("Public_ID"), dated));
        // An invalid colour means no highlight: a dated row whose file exists.
        QVERIFY(!again.rowColour(again.qrPublic->currentRow()).isValid());
        shoot(&again, QStringLiteral("public_messages"));
    }

    void deleteKeepsTheFile()
    {
        // The one queued answer, mrOk, confirms the delete question.
        MessageDlgScript::Scope answers({mrOk});
        TFrmAnsZabPublic w;
        w.show();
        const int dated = scalar(QStringLiteral("SELECT min(Public_ID) FROM Ans_PublicSoundFile WHERE PublicFileName LIKE 'Public\\_%'")).toInt();
        QVERIFY(w.qrPublic->locate(QStringLiteral("Public_ID"), dated));
        QVERIFY(w.BtnDelete->isEnabled());
        QTest::mouseClick(w.BtnDelete, Qt::LeftButton);
        QCOMPARE(answers.texts(), QStringList{askDelete});
        QCOMPARE(count(QStringLiteral("Public_ID = %1").arg(dated)), 0);
        // Deleting the row leaves its wave file in pMenu.
        QVERIFY(QFile::exists(program.filePath(QStringLiteral("pMenu/Public_%1.Wav").arg(dated))));
        // The fallback cannot be deleted.
        QVERIFY(locateFile(&w, QStringLiteral("Public")));
        QVERIFY(!w.BtnDelete->isEnabled());
        // Called directly although the button is disabled, to show the fallback row survives even
        // then.
        w.BtnDeleteClick();
        QCOMPARE(count(QStringLiteral("rtrim(PublicFileName) = 'Public'")), 1);
    }
};

QTEST_MAIN(TstPublicMessages)
#include "tst_publicmessages.moc"
