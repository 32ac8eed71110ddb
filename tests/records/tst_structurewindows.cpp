/*
 * Drives the branch, major, grade and class list and definition windows against a test database,
 * checking both what they show and what ends up in the tables. initTestCase seeds one school
 * hierarchy and keeps its ids in members that later tests compare against. cleanup closes the
 * queries and empties students and classes after each test, and each test deletes the other rows
 * it added, so every test starts from the seeded hierarchy. Definition windows are driven inside
 * whenShown callbacks, and the test reads the locals those callbacks capture only after the key
 * press that opens the window has returned. Message boxes are answered through MessageDlgScript
 * scopes, whose recorded texts are compared.
 */
#include "AnsLevelCombo.h"
#include "DBRadioGroup.h"
#include "DataSetModel.h"
#include "FrmAnsClassDef.h"
#include "FrmAnsClassList.h"
#include "FrmAnsPayeDef.h"
#include "FrmAnsPayeList.h"
#include "FrmAnsReshteDef.h"
#include "FrmAnsReshteList.h"
#include "FrmAnsShakheDef.h"
#include "FrmAnsShakheList.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "RecordsFixture.h"
#include "ShellOpen.h"
#include "TestDatabase.h"
#include "TimeEdit.h"
#include "WindowRegistry.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace RecordsFixture;

// The branch, major, grade and class windows on a real database: one school
// with branch "نظري" > major "رياضي" > grade "اول" > classes, and a second
// branch "فني" with no major.
class TstStructureWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // initTestCase points TMPDIR here, so temporary files created through that variable land in a
    // directory that is removed with the fixture.
    QTemporaryDir tmp;
    // Ids of the seeded rows, filled by initTestCase; a 0 left here means an insert failed, which
    // the QVERIFY at the end of initTestCase reports.
    int school = 0, nazari = 0, fanni = 0, riazi = 0, aval = 0;

    // Expected message-box texts, compared exactly against what the windows show, so every
    // character form must match the one in the windows.
    const QString saved = QStringLiteral("اطلاعات با موفقيت ذخيره شد.");
    const QString askDelete = QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟");
    const QString classInUse = QStringLiteral("به علت ثبت دانش آموز در اين كلاس قادر به حذف آن نمي باشيد!");

    // Marks every row whose trimmed field equals value, so duplicates would all be marked and a
    // value with no match marks nothing; deleteLevels catches the latter by checking markedCount.
    static void mark(TFrmList *list, const QString &field, const QString &value)
    {
        TDataSet *ds = list->listQuery();
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, field).toString().trimmed() == value)
                list->gridModel()->setMarked(r, true);
    }
    // Collects the untrimmed field of every row in the dataset's own order, so comparisons with it
    // also check the order of the list query.
    static QStringList names(TDataSet *ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, field).toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database's last error becomes the failure text if the test database cannot be
        // created.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        startStation(this);
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('البرز') RETURNING Center_Id"));
        // New branches are saved under this school; branchCreateAndClose checks Center_Ref against
        // it.
        LoginContext().CenterId = school;
        nazari = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {school});
        // This branch deliberately gets no major, so the tests can check empty major combos and
        // blocked grade inserts.
        fanni = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'فني') RETURNING Shakhe_Id"), {school});
        riazi = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {nazari});
        aval = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {riazi});
        // A zero id from any insert stops the whole run here instead of failing later tests in
        // confusing ways.
        QVERIFY(school && nazari && fanni && riazi && aval);
    }

    void cleanup()
    {
        // Queries are closed first, then students are removed before classes because students
        // point at classes through Class_Ref; branches, majors and grades are left for the next
        // test.
        closeAllQueries();
        scalar(QStringLiteral("DELETE FROM Ans_Student RETURNING 1"));
        scalar(QStringLiteral("DELETE FROM Ans_Class RETURNING 1"));
    }

    void registeredByClassName()
    {
        // Each window class must be registered under its class name, so that windows can be
        // created from that name.
        for (const char *name : {"TFrmAnsShakheList", "TFrmAnsShakheDef", "TFrmAnsReshteList", "TFrmAnsReshteDef",
                                 "TFrmAnsPayeList", "TFrmAnsPayeDef", "TFrmAnsClassList", "TFrmAnsClassDef"})
            QVERIFY2(IsWindowClassRegistered(QLatin1String(name)), name);
    }

    // A branch typed in the list is saved under the login's school; the list
    // closes the shared queries it opened.
    void branchCreateAndClose()
    {
        QPointer<TFrmAnsShakheList> list = showWindow(new TFrmAnsShakheList);
        shoot(list, QStringLiteral("FrmAnsShakheList"));
        // Both seeded branches are expected, in the order they were inserted.
        QCOMPARE(names(list->listQuery(), QStringLiteral("ShakheName")),
                 QStringList({QStringLiteral("نظري"), QStringLiteral("فني")}));
        QStringList messages;
        whenShown<TFrmAnsShakheDef>([&](TFrmAnsShakheDef *def) {
            shoot(def, QStringLiteral("FrmAnsShakheDef"));
            typeText(def->edShakheName, QStringLiteral("كار و دانش"));
            shoot(def, QStringLiteral("FrmAnsShakheDef-typed"));
            // The scope only records messages raised while it lives, which here means the save
            // started by F2.
            MessageDlgScript::Scope answers;
            key(def->edShakheName, Qt::Key_F2);
            messages = answers.texts();
            def->close();
        });
        // Insert in the grid opens the definition window, and the callback above runs while this
        // call is in progress.
        key(list->DBGrid1, Qt::Key_Insert);
        QCOMPARE(messages, QStringList{saved});
        QCOMPARE(scalar(QStringLiteral("SELECT Center_Ref FROM Ans_Shakhe WHERE ShakheName = 'كار و دانش'")).toInt(), school);
        // Two seeded branches plus the new one: the list is refreshed after the save.
        QCOMPARE(list->listQuery()->rowCount(), 3);
        QVERIFY(list->close());
        QTRY_VERIFY(list.isNull());
        // Closing the list must leave every shared DMAnsMain list query inactive, including those
        // for levels this window does not show.
        for (TDataSet *ds : {DMAnsMain->qrCenterList, DMAnsMain->qrShakheList, DMAnsMain->qrReshteList,
                             DMAnsMain->qrPayeList, DMAnsMain->qrClassList})
            QVERIFY2(!ds->isActive(), qPrintable(ds->objectName()));
        // Removed so the later delete tests see only the two seeded branches.
        scalar(QStringLiteral("DELETE FROM Ans_Shakhe WHERE ShakheName = 'كار و دانش' RETURNING 1"));
    }

    // The major list's combo follows and moves the branch; a new major goes
    // under the chosen branch.
    void majorsFollowTheChosenBranch()
    {
        QPointer<TFrmAnsReshteList> list = showWindow(new TFrmAnsReshteList);
        shoot(list, QStringLiteral("FrmAnsReshteList"));
        QCOMPARE(list->cbShakhe->currentText(), QStringLiteral("نظري"));
        QCOMPARE(names(list->listQuery(), QStringLiteral("ReshteName")), QStringList{QStringLiteral("رياضي")});
        // Choosing "فني" moves the shared branch query, and because that branch has no major the
        // list empties.
        list->cbShakhe->choose(list->cbShakhe->findText(QStringLiteral("فني")));
        QCOMPARE(DMAnsMain->qrShakheList->value(QStringLiteral("Shakhe_Id")).toInt(), fanni);
        QCOMPARE(list->listQuery()->rowCount(), 0);
        bool focused = false;
        whenShown<TFrmAnsReshteDef>([&](TFrmAnsReshteDef *def) {
            shoot(def, QStringLiteral("FrmAnsReshteDef"));
            // Focus is read inside the callback because the window is closed before the test
            // continues.
            focused = def->focusWidget() == def->edReshteName;
            typeText(def->edReshteName, QStringLiteral("الكترونيك"));
            MessageDlgScript::Scope answers;
            key(def->edReshteName, Qt::Key_F2);
            def->close();
        });
        key(list->DBGrid1, Qt::Key_Insert);
        QVERIFY(focused);
        // The new major belongs to the branch chosen in the combo, not to the first branch.
        QCOMPARE(scalar(QStringLiteral("SELECT Shakhe_Ref FROM Ans_Reshte WHERE ReshteName = 'الكترونيك'")).toInt(), fanni);
        QCOMPARE(names(list->listQuery(), QStringLiteral("ReshteName")), QStringList{QStringLiteral("الكترونيك")});
        list->close();
        scalar(QStringLiteral("DELETE FROM Ans_Reshte WHERE ReshteName = 'الكترونيك' RETURNING 1"));
    }

    // Ins in the grade list under a branch without majors opens nothing; the
    // "..." beside the major adds one that the combo offers at once.
    void gradesNeedAMajor()
    {
        QPointer<TFrmAnsPayeList> list = showWindow(new TFrmAnsPayeList);
        shoot(list, QStringLiteral("FrmAnsPayeList"));
        QCOMPARE(list->cbReshte->currentText(), QStringLiteral("رياضي"));
        QCOMPARE(names(list->listQuery(), QStringLiteral("PayeName")), QStringList{QStringLiteral("اول")});
        list->cbShakhe->choose(list->cbShakhe->findText(QStringLiteral("فني")));
        // The branch "فني" has no major, so the major combo is empty.
        QCOMPARE(list->cbReshte->count(), 0);
        bool opened = false;
        // The returned timer is kept so the watch can be stopped after a 50 ms wait, in which no
        // grade window may open.
        QPointer<QTimer> watcher = whenShown<TFrmAnsPayeDef>([&](TFrmAnsPayeDef *def) { opened = true; def->close(); });
        key(list->DBGrid1, Qt::Key_Insert);
        QTest::qWait(50);
        delete watcher.data();
        QVERIFY(!opened);
        // No half-started insert is left on the list query.
        QCOMPARE(list->listQuery()->state(), TDataSet::Browse);

        whenShown<TFrmAnsReshteDef>([&](TFrmAnsReshteDef *def) {
            QCOMPARE(def->controlQuery()->state(), TDataSet::Insert);   // Tag 0: it adds the row itself
            typeText(def->edReshteName, QStringLiteral("مكانيك"));
            MessageDlgScript::Scope answers;
            key(def->edReshteName, Qt::Key_F2);
            def->close();
        });
        // The "..." button opens the major window in insert mode under the current branch.
        list->btnNewReshte->click();
        // The major combo offers the new major as soon as the window closes, without reopening the
        // list.
        QCOMPARE(list->cbReshte->findText(QStringLiteral("مكانيك")) >= 0, true);
        QCOMPARE(scalar(QStringLiteral("SELECT Shakhe_Ref FROM Ans_Reshte WHERE ReshteName = 'مكانيك'")).toInt(), fanni);
        // Switching back to "نظري" refills the major combo and selects its only major again.
        list->cbShakhe->choose(list->cbShakhe->findText(QStringLiteral("نظري")));
        QCOMPARE(list->cbReshte->currentText(), QStringLiteral("رياضي"));
        list->close();
        scalar(QStringLiteral("DELETE FROM Ans_Reshte WHERE ReshteName = 'مكانيك' RETURNING 1"));
    }

    // A class through Ins (hours 00:01-23:59, evaluation left empty), one
    // through F7 (evaluation 0), an edit that shows the stored hours, and a
    // cancelled change.
    void classCreateEditCancel()
    {
        QPointer<TFrmAnsClassList> list = showWindow(new TFrmAnsClassList);
        QCOMPARE(list->cbPaye->currentText(), QStringLiteral("اول"));
        // Only the class name is visible; the four exam-name columns must stay hidden.
        QVERIFY(!list->DBGrid1->isColumnHidden(list->gridModel()->columnOfField(QStringLiteral("ClassName"))));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(list->DBGrid1->isColumnHidden(list->gridModel()->columnOfField(QStringLiteral("AzmoonName%1").arg(i))));
        QString from, to, fromAfterF7;
        whenShown<TFrmAnsClassDef>([&](TFrmAnsClassDef *def) {
            shoot(def, QStringLiteral("FrmAnsClassDef"));
            from = def->TimeEdit1->text();
            to = def->TimeEdit2->text();
            // The name is typed with padding, and the stored row later shows "101", so the name is
            // trimmed on save.
            typeText(def->edClassName, QStringLiteral("  101  "));
            def->TimeEdit1->SetValueHour(7);
            def->TimeEdit1->SetValueMin(30);
            def->TimeEdit2->SetValueHour(14);
            def->TimeEdit2->SetValueMin(0);
            {
                MessageDlgScript::Scope answers;
                // The first save runs in its own scope so its message does not mix with the second
                // save's.
                key(def->edClassName, Qt::Key_F2);
            }
            // F7 starts another new record, and the check after it shows that the start hour is
            // reset to 00:01.
            key(def->edClassName, Qt::Key_F7);
            fromAfterF7 = def->TimeEdit1->text();
            typeText(def->edClassName, QStringLiteral("102"));
            // Clicking button 1 and then button 0 stores an explicit 0, while the first class
            // keeps a NULL evaluation, shown as '-'.
            def->rgScoreType->button(1)->click();
            def->rgScoreType->button(0)->click();
            {
                MessageDlgScript::Scope answers;
                key(def->edClassName, Qt::Key_F2);
            }
            def->close();
        });
        key(list->DBGrid1, Qt::Key_Insert);
        QCOMPARE(from, QStringLiteral("00:01"));
        QCOMPARE(to, QStringLiteral("23:59"));
        QCOMPARE(fromAfterF7, QStringLiteral("00:01"));
        // Times are stored with the date 1899-12-30, so "101" gives 07:30 to 14:00 with no
        // evaluation, "102" gives the defaults 00:01 to 23:59 with evaluation 0, and both belong
        // to grade "اول".
        QCOMPARE(column(QStringLiteral("SELECT ClassName || '|' || to_char(CallTimeAz, 'YYYY-MM-DD HH24:MI') || '|' "
                                       "|| to_char(CallTimeTa, 'HH24:MI') || '|' || COALESCE(ScoreType::text, '-') || '|' || Paye_Ref "
                                       "FROM Ans_Class ORDER BY ClassName")),
                 QStringList({QStringLiteral("101|1899-12-30 07:30|14:00|-|%1").arg(aval),
                              QStringLiteral("102|1899-12-30 00:01|23:59|0|%1").arg(aval)}));
        QCOMPARE(names(list->listQuery(), QStringLiteral("ClassName")),
                 QStringList({QStringLiteral("101"), QStringLiteral("102")}));

        // Edit: the stored hours are shown; Esc gives up the change.
        QVERIFY(list->listQuery()->locate(QStringLiteral("ClassName"), QStringLiteral("101")));
        QString shownFrom, nameAfterEsc;
        whenShown<TFrmAnsClassDef>([&](TFrmAnsClassDef *def) {
            shownFrom = def->TimeEdit1->text();
            retype(def->edClassName, QStringLiteral("999"));
            // Esc puts the stored name back into the editor, as the check on nameAfterEsc after
            // the key press shows.
            key(def->edClassName, Qt::Key_Escape);
            nameAfterEsc = def->edClassName->text();
            def->close();
        });
        key(list->DBGrid1, Qt::Key_F12);
        QCOMPARE(shownFrom, QStringLiteral("07:30"));
        QCOMPARE(nameAfterEsc, QStringLiteral("101"));
        // The cancelled edit left the table unchanged.
        QCOMPARE(column(QStringLiteral("SELECT ClassName FROM Ans_Class ORDER BY ClassName")),
                 QStringList({QStringLiteral("101"), QStringLiteral("102")}));

        // The export leaves the hidden exam columns out.
        ShellOpen::Recorder opened;
        list->ext1->trigger();
        QFile f(opened.paths().value(0));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QStringLiteral("نام كلاس")));
        QVERIFY(text.contains(QStringLiteral("101")) && text.contains(QStringLiteral("102")));
        // The caption of a hidden exam column must not appear in the export.
        QVERIFY(!text.contains(QStringLiteral("آزمون فعال")));
        list->close();
        scalar(QStringLiteral("DELETE FROM Ans_Class RETURNING 1"));
    }

    void deleteLevels_data()
    {
        QTest::addColumn<QString>("listClass");
        QTest::addColumn<QStringList>("setup");      // statements; :paye is the grade "اول"
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("leftSql");
        QTest::addColumn<QStringList>("left");

        // Three classes under the grade; ":paye" is replaced with the grade's id before the
        // statement runs.
        const QString classes = QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (:paye, 'الف'), (:paye, 'ب'), (:paye, 'ج')");
        const QString classLeft = QStringLiteral("SELECT ClassName FROM Ans_Class ORDER BY ClassName");
        QTest::newRow("free classes go")
            << "TFrmAnsClassList" << QStringList{classes} << "ClassName" << QStringList{"الف", "ج"}
            << QStringList{askDelete} << classLeft << QStringList{"ب"};
        // A student with an OutPutDate still blocks deleting the class.
        QTest::newRow("class with a discharged student is kept")
            << "TFrmAnsClassList"
            << QStringList{classes, "INSERT INTO Ans_Student (Class_Ref, Code, PersonType, OutPutDate) "
                                    "SELECT Class_Id, 5001, 0, now() FROM Ans_Class WHERE ClassName = 'ب'"}
            << "ClassName" << QStringList{"ب"} << QStringList{classInUse} << classLeft << QStringList{"الف", "ب", "ج"};
        // When one marked class is in use, the other marked class stays as well: deletion is all
        // or nothing.
        QTest::newRow("one of two marked in use: none deleted")
            << "TFrmAnsClassList"
            << QStringList{classes, "INSERT INTO Ans_Student (Class_Ref, Code, PersonType) "
                                    "SELECT Class_Id, 5002, 1 FROM Ans_Class WHERE ClassName = 'ج'"}
            << "ClassName" << QStringList{"الف", "ج"} << QStringList{classInUse} << classLeft
            << QStringList{"الف", "ب", "ج"};
        // With three classes under it, the grade cannot be deleted.
        QTest::newRow("grade with classes is kept")
            << "TFrmAnsPayeList" << QStringList{classes} << "PayeName" << QStringList{"اول"}
            << QStringList{QStringLiteral("به علت ثبت كلاس يا درس در اين پايه قادر به حذف آن نمي باشيد!")}
            << "SELECT PayeName FROM Ans_Paye" << QStringList{"اول"};
        // The major "رياضي" holds the grade "اول", so it is kept.
        QTest::newRow("major with grades is kept")
            << "TFrmAnsReshteList" << QStringList() << "ReshteName" << QStringList{"رياضي"}
            << QStringList{QStringLiteral("به علت ثبت پايه تحصيلي در اين رشته قادر به حذف آن نمي باشيد!")}
            << "SELECT ReshteName FROM Ans_Reshte" << QStringList{"رياضي"};
        QTest::newRow("branch with majors is kept, a free one goes")
            << "TFrmAnsShakheList" << QStringList() << "ShakheName" << QStringList{"فني", "نظري"}
            << QStringList{QStringLiteral("به علت ثبت رشته تحصيلي در اين شاخه قادر به حذف آن نمي باشيد!")}
            << "SELECT ShakheName FROM Ans_Shakhe ORDER BY ShakheName" << QStringList{"فني", "نظري"};
        // "فني" has no major, so it is only confirmed and deleted; as the last row of the last
        // test it leaves the branch deleted, and nothing after it uses that branch.
        QTest::newRow("free branch goes")
            << "TFrmAnsShakheList" << QStringList() << "ShakheName" << QStringList{"فني"}
            << QStringList{askDelete} << "SELECT ShakheName FROM Ans_Shakhe" << QStringList{"نظري"};
    }
    void deleteLevels()
    {
        QFETCH(QString, listClass);
        QFETCH(QStringList, setup);
        QFETCH(QString, field);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, messages);
        QFETCH(QString, leftSql);
        QFETCH(QStringList, left);
        for (const QString &sql : setup) {
            QSqlQuery q;
            QString s = sql;
            // The grade id is pasted into the SQL text, not bound as a parameter.
            QVERIFY2(q.exec(s.replace(QStringLiteral(":paye"), QString::number(aval))), qPrintable(q.lastError().text()));
        }
        TFrmList *list = nullptr;
        // Any name other than the three listed opens the branch list.
        if (listClass == QLatin1String("TFrmAnsClassList"))
            list = new TFrmAnsClassList;
        else if (listClass == QLatin1String("TFrmAnsPayeList"))
            list = new TFrmAnsPayeList;
        else if (listClass == QLatin1String("TFrmAnsReshteList"))
            list = new TFrmAnsReshteList;
        else
            list = new TFrmAnsShakheList;
        QPointer<TFrmList> guard = showWindow(list);
        for (const QString &m : marked)
            mark(list, field, m);
        // Fails early if an expected value matched no row, or matched more than one.
        QCOMPARE(list->gridModel()->markedCount(), marked.size());
        {
            // Every question is answered with OK, so only the message texts decide the outcome.
            MessageDlgScript::Scope answers({mrOk});
            // Ctrl+D deletes the marked rows after the confirmation or the in-use message.
            key(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(), messages);
        }
        QCOMPARE(column(leftSql), left);
        list->close();
        scalar(QStringLiteral("DELETE FROM Ans_Student RETURNING 1"));
        scalar(QStringLiteral("DELETE FROM Ans_Class RETURNING 1"));
    }
};

QTEST_MAIN(TstStructureWindows)
#include "tst_structurewindows.moc"
