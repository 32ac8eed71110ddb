/*
 * Drives the schools, school-years and half-years list and definition windows against a real test
 * database, checking what they save, refuse and report. initTestCase builds the database, points
 * TMPDIR at a temporary directory, starts the station and inserts one school that becomes the
 * login's school, plus two half-years. Each slot opens a list window, arms a whenShown callback
 * that works the definition window opened by Insert or F12, and collects dialog texts inside
 * MessageDlgScript scopes before checking rows with SQL. The slots rely on running in declared
 * order: yearDeleteAndActiveYearCheck clears every year left by yearDefinition, and halfYears uses
 * a term inserted by initTestCase.
 */
#include "DataSetModel.h"
#include "FrmAnsCenterDef.h"
#include "FrmAnsCenterList.h"
#include "FrmAnsTermDef.h"
#include "FrmAnsTermList.h"
#include "FrmAnsYearDef.h"
#include "FrmAnsYearList.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "MessageDlgPersian.h"
#include "NumericEdit.h"
#include "RecordsFixture.h"
#include "ShellOpen.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "DBRadioGroup.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace RecordsFixture;

// The schools, school years and half-years windows on a real database.
class TstSchoolWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // TMPDIR is pointed here so temporary output, such as the HTML export, is created inside this
    // directory.
    QTemporaryDir tmp;
    // Id of the school inserted by initTestCase; it stays 0 until then and is used as the login's
    // school and as Center_Ref in later slots.
    int school = 0;

    // Expected dialog texts, compared verbatim with what each MessageDlgScript scope collects;
    // this one follows a successful save with F2.
    const QString saved = QStringLiteral("اطلاعات با موفقيت ذخيره شد.");
    const QString askDelete = QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟");
    // Two lines joined by a newline, expected when the database itself rejects a delete because
    // other tables still reference the row.
    const QString refusedByDb = QStringLiteral("اشكال در حذف اطلاعات ") + QLatin1Char('\n')
                              + QStringLiteral("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد.");
    // Asked when a definition window with pending changes is closed.
    const QString unsaved = QStringLiteral("اطلاعات ذخيره نشده، خارج ميشويد ؟");

    // Marks every row of the list's query whose field, read as text and trimmed, equals value, so
    // ids must be passed as strings and padded values still match.
    static void mark(TFrmList *list, const QString &field, const QString &value)
    {
        TDataSet *ds = list->listQuery();
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, field).toString().trimmed() == value)
                list->gridModel()->setMarked(r, true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here skips every later slot, since QtTest stops after a failing initTestCase.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid());
        // Set before startStation so everything started afterwards sees the temporary directory.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        startStation(this);
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterCode, CenterName) VALUES ('11', 'دبيرستان البرز') "
                                         "RETURNING Center_Id"));
        QVERIFY(school > 0);
        // Makes the new school the login's school for the windows opened later.
        LoginContext().CenterId = school;
        // RETURNING 1 gives scalar a valid value only when the insert produced rows.
        QVERIFY(scalar(QStringLiteral("INSERT INTO Ans_Term (Term) VALUES ('نيم سال اول'), ('نيم سال دوم') RETURNING 1")).isValid());
    }

    void cleanup()
    {
        // Runs after every slot so the next one opens its queries afresh; the qrCenter inactivity
        // check depends on queries being closed with their windows.
        closeAllQueries();
    }

    void registeredByClassName()
    {
        // Each of the six window classes must be creatable by its class name.
        for (const char *name : {"TFrmAnsCenterList", "TFrmAnsCenterDef", "TFrmAnsYearList", "TFrmAnsYearDef",
                                 "TFrmAnsTermList", "TFrmAnsTermDef"})
            QVERIFY2(IsWindowClassRegistered(QLatin1String(name)), name);
    }

    // A school typed through the list, edited, its edit cancelled, exported
    // and found again when the list opens anew.
    void schoolCreateEditCancelExportReopen()
    {
        // QPointer lets the test see the window's deletion after close.
        QPointer<TFrmAnsCenterList> list = new TFrmAnsCenterList;
        showWindow(list.data());
        shoot(list, QStringLiteral("FrmAnsCenterList"));
        QCOMPARE(list->windowTitle(), QStringLiteral("ليست مراكز آموزشي"));
        QCOMPARE(list->layoutDirection(), Qt::RightToLeft);
        // Row count before the insert, so exactly one new row can be checked.
        const int before = list->listQuery()->rowCount();

        QStringList flagsShown;
        QStringList messages;
        bool focusOnCode = false;
        // The callback runs while the Insert key below is handled; results are captured by
        // reference and checked once the key returns.
        whenShown<TFrmAnsCenterDef>([&](TFrmAnsCenterDef *def) {
            shoot(def, QStringLiteral("FrmAnsCenterDef"));
            // A new record must start with focus on the code field.
            focusOnCode = def->focusWidget() == def->edCenterCode;
            // The five flag boxes must all start unticked, giving "0" each.
            for (QCheckBox *b : {def->chkEbt, def->chkRah, def->chkDab, def->chkHon, def->chkPish})
                flagsShown << QString::number(b->isChecked());
            typeText(def->edCenterCode, QStringLiteral("12"));
            typeText(def->edCenterName, QStringLiteral("هنرستان شهيد بهشتي"));
            typeText(def->edWebSite, QStringLiteral("www.school.ir"));
            // Ticking Hon and choosing score type button 1 yield the 1 in the Hon and ScoreType
            // positions of the expected row.
            def->chkHon->click();
            def->rgScoreType->button(1)->click();
            MessageDlgScript::Scope answers;
            // With no answers scripted, the scope only collects the saved message that F2 shows.
            key(def->edCenterName, Qt::Key_F2);
            messages = answers.texts();
            def->close();
        });
        key(list->DBGrid1, Qt::Key_Insert);
        QVERIFY(focusOnCode);
        QCOMPARE(flagsShown, QStringList({"0", "0", "0", "0", "0"}));
        QCOMPARE(messages, QStringList{saved});
        QCOMPARE(list->listQuery()->rowCount(), before + 1);
        QCOMPARE(column(QStringLiteral("SELECT concat_ws('|', rtrim(CenterCode), WebSite, Ebt, Rah, Dab, Hon, Pish, ScoreType) "
                                       "FROM Ans_Center WHERE CenterName = 'هنرستان شهيد بهشتي'")),
                 QStringList{QStringLiteral("12|www.school.ir|0|0|0|1|0|1")});

        // Edit it, cancel with Esc (the window stays), then close: nothing asked, nothing changed.
        QVERIFY(list->listQuery()->locate(QStringLiteral("CenterName"), QStringLiteral("هنرستان شهيد بهشتي")));
        // Ends true only if the window is visible after Esc and again after the first close is
        // answered with Cancel.
        bool stayedOpen = false;
        QString nameAfterEsc;
        QStringList closeMessages;
        whenShown<TFrmAnsCenterDef>([&](TFrmAnsCenterDef *def) {
            retype(def->edCenterName, QStringLiteral("نام ديگر"));
            // Esc discards the edit but keeps the window, so the name reverts to the stored one.
            key(def->edCenterName, Qt::Key_Escape);
            stayedOpen = def->isVisible();
            nameAfterEsc = def->edCenterName->text();
            // A second change, given up on closing.
            retype(def->edModirName, QStringLiteral("رضايي"));
            // The first close is answered Cancel and keeps the window; the second is answered Ok
            // and closes it, so the unsaved question appears twice and ModirName stays NULL, shown
            // as '-'.
            MessageDlgScript::Scope answers({mrCancel, mrOk});
            def->close();
            stayedOpen = stayedOpen && def->isVisible();
            def->close();
            closeMessages = answers.texts();
        });
        // F12 opens the definition window on the located row instead of a new record.
        key(list->DBGrid1, Qt::Key_F12);
        QVERIFY(stayedOpen);
        QCOMPARE(nameAfterEsc, QStringLiteral("هنرستان شهيد بهشتي"));
        QCOMPARE(closeMessages, QStringList({unsaved, unsaved}));
        QCOMPARE(column(QStringLiteral("SELECT CenterName || '|' || COALESCE(ModirName, '-') FROM Ans_Center "
                                       "WHERE rtrim(CenterCode) = '12'")),
                 QStringList{QStringLiteral("هنرستان شهيد بهشتي|-")});

        // Opened with F12 and closed untouched: nothing to ask.
        QStringList untouchedMessages{QStringLiteral("-")};
        whenShown<TFrmAnsCenterDef>([&](TFrmAnsCenterDef *def) {
            // The Cancel answer is only consumed if a question is asked; none is expected.
            MessageDlgScript::Scope answers({mrCancel});
            def->close();
            untouchedMessages = answers.texts();
        });
        key(list->DBGrid1, Qt::Key_F12);
        // The list was seeded with "-" so a callback that never ran fails this comparison with an
        // empty list.
        QCOMPARE(untouchedMessages, QStringList());

        // The export holds the list's columns and the new school.
        ShellOpen::Recorder opened;
        // The recorder collects the paths handed to ShellOpen; the export must hand over exactly
        // one file, read back here.
        list->Html1->trigger();
        QCOMPARE(opened.paths().size(), 1);
        QFile f(opened.paths().first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains(QStringLiteral("ليست مراكز آموزشي")));
        QVERIFY(html.contains(QStringLiteral("<th>كد مركز</th>")));
        QVERIFY(html.contains(QStringLiteral("هنرستان شهيد بهشتي")));

        // Deletion may come after close returns, so QTRY_VERIFY polls until the pointer is null.
        QVERIFY(list->close());
        QTRY_VERIFY(list.isNull());
        // Closing the list must deactivate the shared qrCenter query.
        QVERIFY(!DMAnsMain->qrCenter->isActive());
        // A new list reopens its query, so finding the school proves it came back from the
        // database.
        list = new TFrmAnsCenterList;
        showWindow(list.data());
        QVERIFY(list->listQuery()->locate(QStringLiteral("CenterName"), QStringLiteral("هنرستان شهيد بهشتي")));
        list->close();
    }

    void schoolDelete_data()
    {
        // uses is an insert with an :id placeholder for the temporary school; empty means nothing
        // refers to it.
        QTest::addColumn<QString>("uses");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        // Shown by the window's own check before any confirmation, so these rows expect only this
        // text.
        const QString kept = QStringLiteral("به علت ثبت سال تحصيلي، شاخه، آزمون يا عضو در اين مركز قادر به حذف آن نمي باشيد!");
        QTest::newRow("unused") << QString() << QStringList{askDelete} << true;
        QTest::newRow("has a year") << "INSERT INTO Ans_Year (Center_Ref, xYear) VALUES (:id, '1400')" << QStringList{kept} << false;
        QTest::newRow("has a branch") << "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (:id, 'نظري')" << QStringList{kept} << false;
        QTest::newRow("has a member") << "INSERT INTO Ans_Student (Center_Ref, Code, PersonType) VALUES (:id, 9001, 1)" << QStringList{kept} << false;
        // Public sound files are outside that check, so the confirmation is asked and then the
        // database refuses the delete.
        QTest::newRow("database refuses: public messages")
            << "INSERT INTO Ans_PublicSoundFile (Center_Ref, PublicFileName) VALUES (:id, 'Public')"
            << QStringList{askDelete, refusedByDb} << false;
    }
    void schoolDelete()
    {
        QFETCH(QString, uses);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        // A fresh school for each data row keeps the rows independent of each other.
        const int id = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه موقت') RETURNING Center_Id"));
        if (!uses.isEmpty()) {
            QSqlQuery q;
            q.prepare(uses);
            q.bindValue(QStringLiteral(":id"), id);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QPointer<TFrmAnsCenterList> list = new TFrmAnsCenterList;
        showWindow(list.data());
        mark(list, QStringLiteral("Center_Id"), QString::number(id));
        QCOMPARE(list->gridModel()->markedCount(), 1);
        {
            // One Ok answers the delete confirmation raised by Ctrl+D on the marked row.
            MessageDlgScript::Scope answers({mrOk});
            key(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(), messages);
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Center WHERE Center_Id = ?"), {id}).toInt(), deleted ? 0 : 1);
        // The list must drop the row only when the database deleted it.
        QCOMPARE(list->listQuery()->locate(QStringLiteral("Center_Id"), id), !deleted);
        list->close();
        // Removes the dependent rows and then the school so later rows and slots start clean;
        // RETURNING 1 lets each DELETE go through scalar.
        for (const char *t : {"Ans_Year", "Ans_Shakhe", "Ans_Student", "Ans_PublicSoundFile"})
            scalar(QStringLiteral("DELETE FROM %1 WHERE Center_Ref = ? RETURNING 1").arg(QLatin1String(t)), {id});
        scalar(QStringLiteral("DELETE FROM Ans_Center WHERE Center_Id = ? RETURNING 1"), {id});
    }

    // A new year opens in the server's year; the four-digit rule; one active
    // year per school; the half-year added with "..." is offered at once.
    void yearDefinition()
    {
        // A second school with its own active 1399 shows that the active flag moves only within
        // one school.
        const int other = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('ب') RETURNING Center_Id"));
        QVERIFY(scalar(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (?, '1399', 1), (?, '1399', 1) RETURNING 1"),
                       {school, other}).isValid());
        // The year list shows the years of the current qrCenterList row, so it is positioned on
        // the login school; hence one row, not two.
        DMAnsMain->qrCenterList->open();
        QVERIFY(DMAnsMain->qrCenterList->locate(QStringLiteral("Center_Id"), school));
        QPointer<TFrmAnsYearList> list = new TFrmAnsYearList;
        showWindow(list.data());
        shoot(list, QStringLiteral("FrmAnsYearList"));
        QCOMPARE(list->listQuery()->rowCount(), 1);
        // The active year is painted lime.
        QTableView *grid = list->DBGrid1;
        // Column 1 holds xYear.
        QCOMPARE(list->gridModel()->data(list->gridModel()->index(0, 1)).toString(), QStringLiteral("1399"));
        // Clearing the selection keeps highlight colour off the cell; the pixel three points
        // inside its corner must be the active colour.
        grid->clearSelection();
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(list->gridModel()->index(0, 1));
        QCOMPARE(QColor(shot.pixel(cell.left() + 3, cell.top() + 3)), TFrmAnsYearList::ActiveColor());

        const QString serverYear = TFrmAnsYearDef::CurrentJalaliYear();
        // The server year must equal the four characters starting at index 1 of DateToJalaliStr
        // for the current time.
        QCOMPARE(serverYear, DateToJalaliStr(QDateTime::currentDateTime()).mid(1, 4));
        QString shownYear, nextYear;
        // activeTicked starts true so a callback that never ran fails the unticked check.
        bool activeTicked = true, activeAfterF7 = false;
        QString yearAfterF7;
        QStringList refusal, saveMessages, termsOffered;
        whenShown<TFrmAnsYearDef>([&](TFrmAnsYearDef *def) {
            shoot(def, QStringLiteral("FrmAnsYearDef"));
            shownYear = def->KvpEditBox1->text();
            nextYear = def->KvpEditBox2->text();
            activeTicked = def->chkActiveYear->isChecked();
            {
                // "89" and a click on the save button: the message once, nothing saved.
                MessageDlgScript::Scope answers;
                // Two digits break the four-digit rule; the save button is clicked with the mouse
                // rather than F2, and the refusal must appear once.
                retype(def->KvpEditBox1, QStringLiteral("89"));
                QTest::mouseClick(def->BtnSave, Qt::LeftButton);
                refusal = answers.texts();
            }
            retype(def->KvpEditBox1, QStringLiteral("1402"));
            def->chkActiveYear->click();
            // A new half-year through "...", offered by the combo at once.
            whenShown<TFrmAnsTermDef>([&](TFrmAnsTermDef *termDef) {
                typeText(termDef->edTerm, QStringLiteral("تابستان"));
                MessageDlgScript::Scope answers;
                key(termDef->edTerm, Qt::Key_F2);
                termDef->close();
            });
            def->btnNewTerm->click();
            for (int i = 0; i < def->cbTerm->count(); ++i)
                termsOffered << def->cbTerm->itemText(i);
            def->cbTerm->setCurrentIndex(def->cbTerm->findText(QStringLiteral("تابستان")));
            {
                MessageDlgScript::Scope answers;
                key(def->KvpEditBox1, Qt::Key_F2);
                saveMessages = answers.texts();
            }
            // F7 starts the next year in the server's year again, not active.
            key(def->edDesc, Qt::Key_F7);
            yearAfterF7 = def->KvpEditBox1->text();
            activeAfterF7 = def->chkActiveYear->isChecked();
            // Esc drops that new record so the close asks nothing.
            key(def->edDesc, Qt::Key_Escape);
            def->close();
        });
        key(grid, Qt::Key_Insert);
        QCOMPARE(shownYear, serverYear);
        QCOMPARE(nextYear, QString::number(serverYear.toInt() + 1));
        QVERIFY(!activeTicked);
        QCOMPARE(refusal, QStringList{QStringLiteral("سال تحصيلي را چهار رقمي وارد نماييد.")});
        QVERIFY(termsOffered.contains(QStringLiteral("تابستان")));
        QCOMPARE(saveMessages, QStringList{saved});
        QCOMPARE(yearAfterF7, serverYear);
        QVERIFY(!activeAfterF7);
        // One active year per school: the new one took the flag from 1399 of
        // this school only.
        QCOMPARE(column(QStringLiteral("SELECT xYear || ':' || COALESCE(ActiveYear, 0) || ':' || COALESCE(Term_Ref, '') "
                                       "FROM Ans_Year WHERE Center_Ref = ? ORDER BY xYear"), {school}),
                 QStringList({QStringLiteral("1399:0:"), QStringLiteral("1402:1:تابستان")}));
        QCOMPARE(scalar(QStringLiteral("SELECT ActiveYear FROM Ans_Year WHERE Center_Ref = ?"), {other}).toInt(), 1);
        QCOMPARE(list->listQuery()->rowCount(), 2);
        QCOMPARE(list->listQuery()->value(0, QStringLiteral("ActiveDesc")).toString(), QStringLiteral("سال فعال"));

        // Making 1399 active again through the window moves the flag back.
        QVERIFY(list->listQuery()->locate(QStringLiteral("xYear"), QStringLiteral("1399")));
        whenShown<TFrmAnsYearDef>([&](TFrmAnsYearDef *def) {
            shownYear = def->KvpEditBox1->text();
            // Ticks active on 1399, which yearDefinition left at 0.
            def->chkActiveYear->click();
            MessageDlgScript::Scope answers;
            key(def->chkActiveYear, Qt::Key_F2);
            def->close();
        });
        key(grid, Qt::Key_F12);
        QCOMPARE(shownYear, QStringLiteral("1399"));
        QCOMPARE(column(QStringLiteral("SELECT xYear FROM Ans_Year WHERE Center_Ref = ? AND ActiveYear = 1"), {school}),
                 QStringList{QStringLiteral("1399")});
        QVERIFY(list->close());
    }

    // A year with tuition groups is refused by the database; a free year goes;
    // the list does not close while the school has no active year.
    void yearDeleteAndActiveYearCheck()
    {
        // Clears every year, including those of the other school left by yearDefinition.
        scalar(QStringLiteral("DELETE FROM Ans_Year RETURNING 1"));
        const int y1 = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (?, '1400', 0) RETURNING XYear_Id"), {school});
        const int y2 = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (?, '1401', 0) RETURNING XYear_Id"), {school});
        // A tuition group referencing y1 makes the database refuse to delete 1400.
        QVERIFY(scalar(QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('شهريه', ?) RETURNING 1"), {y1}).isValid());
        DMAnsMain->qrCenterList->open();
        QVERIFY(DMAnsMain->qrCenterList->locate(QStringLiteral("Center_Id"), school));
        QPointer<TFrmAnsYearList> list = new TFrmAnsYearList;
        showWindow(list.data());
        // Both years are marked; one Ok answers the single confirmation, then the refusal for 1400
        // follows.
        list->gridModel()->markAll();
        {
            MessageDlgScript::Scope answers({mrOk});
            key(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(), QStringList({askDelete, refusedByDb}));
        }
        // Marked in list order (1401 first): 1401 went, 1400 with its tuition group stayed.
        QCOMPARE(column(QStringLiteral("SELECT XYear_Id FROM Ans_Year")), QStringList{QString::number(y1)});
        // y2 is only inserted, never read afterwards.
        Q_UNUSED(y2);
        {
            MessageDlgScript::Scope answers({mrOk});
            // With no active year left the list refuses to close, shows a warning titled as
            // checked below, and Ok dismisses it.
            QVERIFY(!list->close());
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("سال فعال در سيستم تعيين نشده است")});
            QCOMPARE(answers.messages().first().title, QStringLiteral("هشدار"));
            QVERIFY(list->isVisible());
        }
        // Giving the remaining year the flag lets the close succeed.
        scalar(QStringLiteral("UPDATE Ans_Year SET ActiveYear = 1 RETURNING 1"));
        QVERIFY(list->close());
        QTRY_VERIFY(list.isNull());
    }

    void halfYears()
    {
        // A year carrying the first half-year, so that term cannot be deleted.
        scalar(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, Term_Ref) VALUES (?, '1403', 'نيم سال اول') RETURNING 1"), {school});
        QPointer<TFrmAnsTermList> list = new TFrmAnsTermList;
        showWindow(list.data());
        shoot(list, QStringLiteral("FrmAnsTermList"));
        bool focused = false;
        whenShown<TFrmAnsTermDef>([&](TFrmAnsTermDef *def) {
            shoot(def, QStringLiteral("FrmAnsTermDef"));
            focused = def->focusWidget() == def->edTerm;
            typeText(def->edTerm, QStringLiteral("نيم سال سوم"));
            MessageDlgScript::Scope answers;
            key(def->edTerm, Qt::Key_F2);
            def->close();
        });
        key(list->DBGrid1, Qt::Key_Insert);
        QVERIFY(focused);
        QVERIFY(column(QStringLiteral("SELECT Term FROM Ans_Term")).contains(QStringLiteral("نيم سال سوم")));

        // A half-year that a year carries is kept; a free one goes.
        mark(list, QStringLiteral("Term"), QStringLiteral("نيم سال اول"));
        {
            // This text comes from the window's own check; no confirmation is asked.
            MessageDlgScript::Scope answers({mrOk});
            key(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(),
                     QStringList{QStringLiteral("به علت ثبت اين نيم سال در سالهاي تحصيلي قادر به حذف آن نمي باشيد!")});
        }
        // Clears the earlier mark so only the third half-year is deleted.
        list->gridModel()->clearMarks();
        mark(list, QStringLiteral("Term"), QStringLiteral("نيم سال سوم"));
        {
            MessageDlgScript::Scope answers({mrOk});
            key(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(), QStringList{askDelete});
        }
        const QStringList left = column(QStringLiteral("SELECT Term FROM Ans_Term"));
        QVERIFY(left.contains(QStringLiteral("نيم سال اول")));
        QVERIFY(!left.contains(QStringLiteral("نيم سال سوم")));
        list->close();
    }
};

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstSchoolWindows)
#include "tst_schoolwindows.moc"
