/*
 * Drives the TTstSchoolDef window through its keys and buttons against a test database, and checks
 * what it saves, shows and asks. Each test opens the window over the shared dataset with Tag 0 (a
 * fresh row in insert) or Tag 1 (a row the test has already put in edit). It then presses F2 to
 * save, F7 for a new row or Escape to cancel. MessageDlgScript::Scope records the dialog texts and
 * supplies the scripted answers, and countIn reads tst_school directly. The tables and the dataset
 * are set up once, the two schools are reloaded before every test, and cleanup closes whatever
 * window and dataset a test leaves behind.
 */
#include "ListFixture.h"
#include "MessageDlgPersian.h"
#include "TestDatabase.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace ListFixture;

class TstFrmListMain : public QObject
{
    Q_OBJECT
    TestDatabase db;
    TDataSet qr;
    QPointer<TTstSchoolDef> w;

    const QString saved = QStringLiteral("اطلاعات با موفقيت ذخيره شد.");
    const QString failed = QStringLiteral("اشکال در ذخيره اطلاعات !");
    const QString unsaved = QStringLiteral("اطلاعات ذخيره نشده، خارج ميشويد ؟");

    // QVERIFY inside a helper only returns from the helper, so a failed wait does not stop the
    // calling test by itself. The window must be active before key clicks reach it.
    void open(int tag)
    {
        w = new TTstSchoolDef(&qr);
        w->Tag = tag;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Selecting everything first makes the typed text replace the field's content instead of being
    // added to it.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        typeText(edit, text);
    }
    // Every key goes to edName, whichever field was typed into last.
    void key(Qt::Key k) { QTest::keyClick(w->edName, k); }
    // The condition is pasted into the SQL as written. If the query yields no row, -1 is returned,
    // so a broken condition fails the comparison instead of looking like 0. For example,
    // countIn("true") is 2 right after init.
    int countIn(const QString &where)
    {
        QSqlQuery q(QStringLiteral("SELECT count(*) FROM tst_school WHERE ") + where);
        return q.next() ? q.value(0).toInt() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QString error;
        QVERIFY2(createTables(&error), qPrintable(error));
        designQuery(qr);
    }
    void init()
    {
        QString error;
        // Runs before every test, so each test starts with exactly these two schools. The second
        // name is the duplicate that refusedSaveKeepsTheRowForAnotherTry relies on, and the first
        // is the row the Tag 1 tests locate.
        QVERIFY2(fillTables({QStringLiteral("البرز"), QStringLiteral("بهار")}, {}, &error), qPrintable(error));
    }
    void cleanup()
    {
        // The window may already have been closed and deleted, which nulls the QPointer. Otherwise
        // mrOk is scripted so a closing question is answered instead of blocking.
        if (w) {
            MessageDlgScript::Scope answers({mrOk});
            w->close();
            delete w;
        }
        // Leaves the dataset inactive, so the Tag 1 tests each open it themselves.
        qr.close();
    }

    void aloneItAddsARowAndSavesIt()
    {
        open(0);
        QVERIFY(qr.isActive());
        QCOMPARE(qr.state(), TDataSet::Insert);
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        // The buttons sit on the left edge, the controls to their right.
        QVERIFY(w->Panel2->geometry().right() < w->ClientPanel->geometry().left());
        type(w->edCode, QStringLiteral("7"));
        type(w->edName, QStringLiteral("دانش"));
        MessageDlgScript::Scope answers;
        key(Qt::Key_F2);
        QCOMPARE(answers.texts(), QStringList{saved});
        QCOMPARE(answers.messages().first().type, mtInformation);
        QCOMPARE(countIn(QStringLiteral("SchoolName = 'دانش' AND SchoolCode = 7")), 1);
        QVERIFY(qr.value(QStringLiteral("School_Id")).toInt() > 0);
        // Saving again sends nothing new and still says so.
        key(Qt::Key_F2);
        QCOMPARE(answers.texts(), (QStringList{saved, saved}));
        // Three rows means the two from init plus the one saved; the second F2 added none.
        QCOMPARE(countIn(QStringLiteral("true")), 3);
        // Saved: closing asks nothing, and the window's own query is closed.
        QVERIFY(w->close());
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY(!qr.isActive());
        // QTRY_ polls, because the deletion may only happen after pending events are processed.
        QTRY_VERIFY(w.isNull());
    }

    void refusedSaveKeepsTheRowForAnotherTry()
    {
        open(0);
        type(w->edName, QStringLiteral("بهار"));   // the name is taken
        {
            // The inner scope limits the captured texts to this one save, so the later scope sees
            // only the second attempt.
            MessageDlgScript::Scope answers;
            key(Qt::Key_F2);
            QCOMPARE(answers.texts(), QStringList{failed});
            QCOMPARE(answers.messages().first().type, mtError);
        }
        // Still 2, so the refused row was not inserted.
        QCOMPARE(countIn(QStringLiteral("true")), 2);
        QCOMPARE(w->edName->text(), QStringLiteral("بهار"));
        QVERIFY(w->hasUnsavedChanges());
        type(w->edName, QStringLiteral("بهاران"));
        MessageDlgScript::Scope answers;
        // The button saves through the same path as F2.
        w->BtnSave->click();
        QCOMPARE(answers.texts(), QStringList{saved});
        QCOMPARE(countIn(QStringLiteral("SchoolName = 'بهاران'")), 1);
    }

    void escCancelsTheRowAndNeverCloses()
    {
        // Opening, locating and editing before open(1) hands the window a row already in edit.
        QVERIFY(qr.open());
        QVERIFY(qr.locate(QStringLiteral("SchoolName"), QStringLiteral("البرز")));
        QVERIFY(qr.edit());
        open(1);
        QCOMPARE(w->edName->text(), QStringLiteral("البرز"));
        type(w->edName, QStringLiteral("البرز نو"));
        key(Qt::Key_Escape);
        QVERIFY(w->isVisible());
        // Escape brings back the stored name and leaves the dataset in Browse.
        QCOMPARE(w->edName->text(), QStringLiteral("البرز"));
        QCOMPARE(qr.state(), TDataSet::Browse);
        QVERIFY(!w->hasUnsavedChanges());
        key(Qt::Key_Escape);   // nothing to cancel: still open
        QVERIFY(w->isVisible());
        QCOMPARE(countIn(QStringLiteral("SchoolName = 'البرز'")), 1);
        // Closed from a list (tag 1) the query stays open for the list.
        MessageDlgScript::Scope answers;
        QVERIFY(w->close());
        QVERIFY(answers.texts().isEmpty());
        QVERIFY(qr.isActive());
    }

    // A record opened from a list (F12 puts its row in edit) and closed
    // untouched asks nothing; a changed field is asked about.
    void untouchedRecordClosesWithoutAQuestion()
    {
        QVERIFY(qr.open());
        QVERIFY(qr.locate(QStringLiteral("SchoolName"), QStringLiteral("البرز")));
        QVERIFY(qr.edit());
        open(1);
        QVERIFY(!w->hasUnsavedChanges());
        {
            MessageDlgScript::Scope answers;
            QVERIFY(w->close());
            QVERIFY(answers.texts().isEmpty());
        }
        QTRY_VERIFY(w.isNull());
        // Edit is entered again, so the second window starts in the same state as the first.
        QVERIFY(qr.edit());
        open(1);
        type(w->edName, QStringLiteral("البرز نو"));
        QVERIFY(w->hasUnsavedChanges());
        // With Cancel scripted, close() must return false and the window stays.
        MessageDlgScript::Scope answers({mrCancel});
        QVERIFY(!w->close());
        QCOMPARE(answers.texts(), QStringList{unsaved});
    }

    void newRowsAndTheClosingQuestion()
    {
        open(0);
        type(w->edName, QStringLiteral("سينا"));
        {
            MessageDlgScript::Scope answers;
            key(Qt::Key_F2);
            QCOMPARE(answers.texts(), QStringList{saved});
        }
        // F7 starts another insert with empty fields once the previous row is saved.
        key(Qt::Key_F7);
        QCOMPARE(qr.state(), TDataSet::Insert);
        QCOMPARE(w->edName->text(), QString());
        type(w->edName, QStringLiteral("فارابي"));
        {
            MessageDlgScript::Scope answers({mrCancel});
            QVERIFY(!w->close());
            QCOMPARE(answers.texts(), QStringList{unsaved});
            QCOMPARE(answers.messages().first().type, mtConfirmation);
            QCOMPARE(answers.messages().first().buttons, mbOK | mbCancel);
        }
        QVERIFY(w->isVisible());
        QCOMPARE(w->edName->text(), QStringLiteral("فارابي"));
        // Answering OK discards the typed row and lets the window close.
        MessageDlgScript::Scope answers({mrOk});
        QVERIFY(w->close());
        QTRY_VERIFY(w.isNull());
        // The discarded row never reached the database; the saved one stays.
        QCOMPARE(countIn(QStringLiteral("SchoolName = 'فارابي'")), 0);
        QCOMPARE(countIn(QStringLiteral("SchoolName = 'سينا'")), 1);
    }

    void untouchedNewRowStillAsks()
    {
        open(0);
        // The answers are used in order: Cancel for close(), then OK for reject().
        MessageDlgScript::Scope answers({mrCancel, mrOk});
        QVERIFY(!w->close());
        QCOMPARE(answers.texts(), QStringList{unsaved});
        // Esc-like reject goes through the same question.
        w->reject();
        QCOMPARE(answers.texts(), (QStringList{unsaved, unsaved}));
        QTRY_VERIFY(w.isNull());
    }

    void rowLeftUnsavedByNewIsNotDroppedSilently()
    {
        open(0);
        type(w->edName, QStringLiteral("خيام"));
        key(Qt::Key_F7);   // the typed row is only kept on the client
        MessageDlgScript::Scope answers({mrCancel});
        QVERIFY(!w->close());
        QCOMPARE(answers.texts(), QStringList{unsaved});
    }
};

QTEST_MAIN(TstFrmListMain)
#include "tst_frmlistmain.moc"
