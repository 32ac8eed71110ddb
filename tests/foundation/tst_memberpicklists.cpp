/*
 * Drives the student and staff pick-list windows through their search boxes and checks which rows
 * the central data module's shared member queries hold afterwards. initTestCase builds the test
 * database, creates both data modules, registers the foundation windows and inserts the centres,
 * classes, students and staff that every later test reads. The ids hash keeps each student's key
 * for later lookups. Each search test types key by key, compares the sorted Family column, then
 * closes the window and checks that the query is inactive again with its designed SQL text back.
 * Slots run in declaration order over shared rows, so doubleClickOpensDetails deletes the extra
 * row it adds.
 */
#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FoundationWindows.h"
#include "FrmListPrs.h"
#include "FrmListStd.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// The student and staff pick lists over the central data module's member
// queries. One school with a grade "سوم" and classes "الف" and "ب" holds
// students whose family names carry the two forms of yeh and keh and the
// characters that break SQL or LIKE (quote, backslash, % and _), beside
// look-alikes that only a wildcard would match; a second school, a
// discharged student and staff that are disabled or SMS-only are never
// listed. Staff codes 12, 120, 312, 1234 and 100000.
class TstMemberPickLists : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Center_Id of the two centres; school becomes the login centre, and no expected list contains
    // a row of other.
    int school = 0, other = 0;
    QHash<QString, int> ids;   // family -> Student_Id

    // Sends each character as its own key click carrying Qt::Key_unknown and the character as
    // text, so the box sees one change per typed character rather than a single setText. For
    // example, "کریم" gives four events. Empty text sends nothing.
    static void typeText(QWidget *w, const QString &text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Binds the values positionally in list order and returns the first column of the first result
    // row, which is the RETURNING id. If exec fails or no row comes back, it prints the SQL and
    // the error and returns 0, so a broken insert shows up as a zero id rather than stopping the
    // test.
    static int insert(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q;
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return 0;
        }
        return q.value(0).toInt();
    }
    // Sorts the families so that the comparison does not depend on the query's row order. That is
    // why every expected list is written in code-point order: "O'Brien" comes before "back\slash"
    // ('O' is below 'b'), and Arabic keh U+0643 sorts before Persian keh U+06A9.
    static QStringList families(TDataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, QStringLiteral("Family")).toString();
        out.sort();
        return out;
    }
    // Marks every row of the window's list query whose Family equals the text exactly, by row
    // index through the grid model. A family that is not listed marks nothing.
    static void mark(TMemberPickList *w, const QString &family)
    {
        TDataSet *ds = w->listQuery();
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, QStringLiteral("Family")).toString() == family)
                w->gridModel()->setMarked(r, true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        // Both modules are created only after the database exists, and they are parented to the
        // test object so they live until it is destroyed.
        new TDMMain(this);
        new TDMAnsMain(this);
        registerFoundationWindows();
        school = insert(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('البرز') RETURNING Center_Id"));
        other = insert(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دماوند') RETURNING Center_Id"));
        LoginContext().CenterId = school;
        // Each call builds a fresh branch, field, grade and class chain for the given centre and
        // returns the grade and class ids. This lets the other centre get its own chain with the
        // same names.
        auto classOf = [](int center, const QString &paye, const QString &name) {
            const int sh = insert(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {center});
            const int re = insert(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
            const int pa = insert(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, ?) RETURNING Paye_Id"), {re, paye});
            return QPair<int, int>(pa, insert(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, ?) RETURNING Class_Id"), {pa, name}));
        };
        const auto [paye, alef] = classOf(school, QStringLiteral("سوم"), QStringLiteral("الف"));
        // A second class under the same grade, so the grade search "سو" matches the students of
        // both classes.
        const int be = insert(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'ب') RETURNING Class_Id"), {paye});
        const int elsewhere = classOf(other, QStringLiteral("سوم"), QStringLiteral("الف")).second;
        // Code is ids.size() + 1, so codes follow insertion order and the first student, كريمي,
        // gets code 1. An empty out binds a null QVariant so OutPutDate stays NULL; a date marks
        // the student as discharged.
        auto student = [&](const QString &family, int cls, int center, const QString &out = QString()) {
            ids.insert(family, insert(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_Ref, Center_Ref, OutPutDate)"
                                                     " VALUES (0, ?, 'دانش', ?, ?, ?, ?::timestamp) RETURNING Student_Id"),
                                      {ids.size() + 1, family, cls, center, out.isEmpty() ? QVariant() : QVariant(out)}));
        };
        student(QStringLiteral("كريمي"), alef, school);     // Arabic keh and yeh
        student(QStringLiteral("کریمی"), be, school);       // Persian keh and yeh
        student(QStringLiteral("O'Brien"), alef, school);
        student(QStringLiteral("back\\slash"), alef, school);
        student(QStringLiteral("صد%درصد"), alef, school);
        student(QStringLiteral("صد5درصد"), alef, school);
        student(QStringLiteral("زير_خط"), be, school);
        student(QStringLiteral("زيرXخط"), be, school);
        student(QStringLiteral("كريمي دماوند"), elsewhere, other);
        // Discharged but in the school's class الف: this row and the other centre's student are
        // absent from every expected student list.
        student(QStringLiteral("كريمي ترخيص"), alef, school, QStringLiteral("2024-01-01"));
        // Staff rows use PersonType 1 and default to enabled with no SMS flag; the returned id is
        // not kept.
        auto staff = [&](double code, const QString &family, const QString &job, int disable = 0, int sms = 0) {
            insert(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, JobName_Ref, Center_Ref, Disable, SMSFlag)"
                                  " VALUES (1, ?, 'همكار', ?, ?, ?, ?, ?) RETURNING Student_Id"),
                   {code, family, job, school, disable, sms});
        };
        staff(12, QStringLiteral("كريمي"), QStringLiteral("دبير"));
        staff(120, QStringLiteral("احمدي"), QStringLiteral("مدير"));
        staff(312, QStringLiteral("O'Neil"), QStringLiteral("دبير"));
        staff(1234, QStringLiteral("رحيمي"), QStringLiteral("معاون"));
        staff(100000, QStringLiteral("صد_هزار"), QStringLiteral("دبير"));
        // Disabled and SMS-only staff also start with "كري", so the prefix search rows below show
        // that they are filtered out and not merely unmatched.
        staff(77, QStringLiteral("كريمي غيرفعال"), QStringLiteral("دبير"), 1);
        staff(78, QStringLiteral("كريمي پيامك"), QStringLiteral("دبير"), 0, 1);
    }

    // registerFoundationWindows registers the student list class but not the staff one, so only
    // TFrmListStd can be opened by class name.
    void studentListIsRegisteredStaffListIsNot()
    {
        QVERIFY(IsWindowClassRegistered(QStringLiteral("TFrmListStd")));
        QVERIFY(!IsWindowClassRegistered(QStringLiteral("TFrmListPrs")));
    }

    void studentSearch_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // The eight active students of the school, excluding the other centre's and the discharged
        // student, in the order families() sorts them.
        const QStringList everyone = {QStringLiteral("O'Brien"), QStringLiteral("back\\slash"), QStringLiteral("زيرXخط"),
                                      QStringLiteral("زير_خط"), QStringLiteral("صد%درصد"), QStringLiteral("صد5درصد"),
                                      QStringLiteral("كريمي"), QStringLiteral("کریمی")};
        QTest::newRow("nothing typed: the school's active students") << "SrchFamily" << "" << everyone;
        QTest::newRow("blanks add no term") << "SrchFamily" << "   " << everyone;
        QTest::newRow("Arabic keh and yeh find both spellings") << "SrchFamily" << "كريم"
                                                                << QStringList{QStringLiteral("كريمي"), QStringLiteral("کریمی")};
        QTest::newRow("Persian keh and yeh find both spellings") << "SrchFamily" << "کریم"
                                                                 << QStringList{QStringLiteral("كريمي"), QStringLiteral("کریمی")};
        QTest::newRow("contains: letters inside the name") << "SrchFamily" << "ريم"
                                                           << QStringList{QStringLiteral("كريمي"), QStringLiteral("کریمی")};
        QTest::newRow("a quote is searched literally") << "SrchFamily" << "'" << QStringList{QStringLiteral("O'Brien")};
        QTest::newRow("a backslash is searched literally") << "SrchFamily" << "\\" << QStringList{QStringLiteral("back\\slash")};
        // The look-alike "صد5درصد" would also match if % acted as a LIKE wildcard, so only the
        // literal percent row may come back.
        QTest::newRow("percent is not a wildcard") << "SrchFamily" << "%" << QStringList{QStringLiteral("صد%درصد")};
        // "ر_خ" as a LIKE pattern would also match "زيرXخط"; the single result shows that the
        // underscore is matched literally.
        QTest::newRow("underscore is not a wildcard") << "SrchFamily" << "ر_خ" << QStringList{QStringLiteral("زير_خط")};
        QTest::newRow("latin letters in either case") << "SrchFamily" << "o'b" << QStringList{QStringLiteral("O'Brien")};
        QTest::newRow("class name") << "SrchClass" << "ب"
                                    << QStringList{QStringLiteral("زيرXخط"), QStringLiteral("زير_خط"), QStringLiteral("کریمی")};
        // Both classes sit under grade سوم, so a grade search returns everyone.
        QTest::newRow("grade name") << "SrchPaye" << "سو" << everyone;
        QTest::newRow("name that nobody has") << "SrchName" << "رضا" << QStringList{};
    }
    void studentSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QPointer<TFrmListStd> w = new TFrmListStd;
        const QStringList designed = DMAnsMain->qrStudent->sql();
        w->show();
        auto *edit = w->findChild<TKvpEditBox *>(box);
        QVERIFY(edit);
        // Collects any message dialog raised while typing instead of showing it; the next check
        // fails and prints their texts if any appeared.
        MessageDlgScript::Scope answers;
        typeText(edit, typed);
        QVERIFY2(answers.texts().isEmpty(), qPrintable(answers.texts().join(u'\n')));
        QVERIFY(DMAnsMain->qrStudent->isActive());
        QCOMPARE(families(DMAnsMain->qrStudent), expected);
        // The window frees itself after closing, so QTRY_VERIFY waits for the QPointer to turn
        // null before checking that the queries were deactivated.
        w->close();
        QTRY_VERIFY(w.isNull());
        QVERIFY(!DMAnsMain->qrStudent->isActive());
        QCOMPARE(DMAnsMain->qrStudent->sql(), designed);
        QVERIFY(!DMAnsMain->qrCenterList->isActive());
    }

    void studentBoxesCombineWithAnd()
    {
        QPointer<TFrmListStd> w = new TFrmListStd;
        w->show();
        // "ي" alone matches كريمي, کریمی (Persian yeh folded), زير_خط and زيرXخط. Class ب holds
        // کریمی, زير_خط and زيرXخط, so the AND of both boxes leaves those three.
        typeText(w->SrchFamily, QStringLiteral("ي"));
        typeText(w->SrchClass, QStringLiteral("ب"));
        QCOMPARE(families(DMAnsMain->qrStudent), QStringList({QStringLiteral("زيرXخط"), QStringLiteral("زير_خط"), QStringLiteral("کریمی")}));
        // Clearing both boxes drops both terms, bringing back all eight active students.
        w->SrchFamily->clear();
        w->SrchClass->clear();
        QCOMPARE(DMAnsMain->qrStudent->rowCount(), 8);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void staffSearch_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing typed: enabled staff only") << "SrchFamily" << ""
            << QStringList{QStringLiteral("O'Neil"), QStringLiteral("احمدي"), QStringLiteral("رحيمي"),
                           QStringLiteral("صد_هزار"), QStringLiteral("كريمي")};
        QTest::newRow("prefix with the other keh and yeh") << "SrchFamily" << "کری" << QStringList{QStringLiteral("كريمي")};
        // Staff search is by prefix, unlike the student list's contains search, so letters inside
        // a family name find no one.
        QTest::newRow("inside the name finds nothing") << "SrchFamily" << "ريم" << QStringList{};
        // Codes 12, 120 and 1234 start with "12"; 312 only contains it, so O'Neil is left out.
        QTest::newRow("12 as prefix of the code") << "SrchCode" << "12"
            << QStringList{QStringLiteral("احمدي"), QStringLiteral("رحيمي"), QStringLiteral("كريمي")};
        QTest::newRow("a whole code with zeros") << "SrchCode" << "100000" << QStringList{QStringLiteral("صد_هزار")};
        // A quote in the numeric code box matches nothing and must not raise a message.
        QTest::newRow("quote in the code box") << "SrchCode" << "'" << QStringList{};
        QTest::newRow("quote in the family box") << "SrchFamily" << "O'" << QStringList{QStringLiteral("O'Neil")};
        QTest::newRow("underscore is literal") << "SrchFamily" << "صد_" << QStringList{QStringLiteral("صد_هزار")};
        // "مد" is a prefix of مدير only, so just احمدي comes back.
        QTest::newRow("job prefix") << "SrchJob" << "مد" << QStringList{QStringLiteral("احمدي")};
    }
    void staffSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QPointer<TFrmListPrs> w = new TFrmListPrs;
        // Saved before showing and compared after closing, as in studentSearch.
        const QStringList designed = DMAnsMain->qrTeacherList->sql();
        w->show();
        MessageDlgScript::Scope answers;
        typeText(w->findChild<TKvpEditBox *>(box), typed);
        QVERIFY2(answers.texts().isEmpty(), qPrintable(answers.texts().join(u'\n')));
        QCOMPARE(families(DMAnsMain->qrTeacherList), expected);
        w->close();
        QTRY_VERIFY(w.isNull());
        QVERIFY(!DMAnsMain->qrTeacherList->isActive());
        QCOMPARE(DMAnsMain->qrTeacherList->sql(), designed);
    }

    // The marked rows come in the order they were marked, and the printing
    // query holds exactly those members; marks and select-all are cleared.
    void printSelection()
    {
        QPointer<TFrmListStd> w = new TFrmListStd;
        w->show();
        // With nothing marked, PrintSelectionQuery returns false and leaves the printing query
        // closed.
        QVERIFY(!w->PrintSelectionQuery());   // nothing marked
        QVERIFY(!w->ownQuery()->isActive());
        mark(w, QStringLiteral("O'Brien"));
        mark(w, QStringLiteral("كريمي"));
        // MarkedIds lists ids in marking order, O'Brien then كريمي, not in grid row order.
        // families() below sorts, so only this line checks the order.
        QCOMPARE(w->MarkedIds(), QList<int>({ids.value(QStringLiteral("O'Brien")), ids.value(QStringLiteral("كريمي"))}));
        // Checked before printing so the next lines can show that printing unchecks it.
        w->cbSelectAll->setChecked(true);
        QVERIFY(w->PrintSelectionQuery());
        QCOMPARE(families(w->ownQuery()), QStringList({QStringLiteral("O'Brien"), QStringLiteral("كريمي")}));
        QVERIFY(w->ownQuery()->hasField(QStringLiteral("BirthDate_Shamsi")));
        QCOMPARE(w->gridModel()->markedCount(), 0);
        QVERIFY(!w->cbSelectAll->isChecked());
        // A second print starts again from the designed text.
        mark(w, QStringLiteral("زير_خط"));
        QVERIFY(w->PrintSelectionQuery());
        // Only the newly marked row: the earlier marks were cleared by the first print.
        QCOMPARE(families(w->ownQuery()), QStringList({QStringLiteral("زير_خط")}));
        // Clicking select-all marks every row of the unfiltered list, which is the eight active
        // students.
        w->cbSelectAll->click();
        QCOMPARE(w->gridModel()->markedCount(), 8);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // Double click on a student shows his details by the registered class,
    // found by his id (a staff member holds the same code); the staff list
    // has no details window.
    void doubleClickOpensDetails()
    {
        // A staff row with Code 1, the same code the first student كريمي received, so a details
        // window that looked up by code could show the wrong person.
        const int sameCode = insert(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Center_Ref)"
                                                   " VALUES (1, 1, 'همكار', 'هم كد', ?) RETURNING Student_Id"),
                                    {school});
        QString shownCode, shownId;
        int opened = 0;
        // Registers a factory under the details class name that builds a dialog with lbCode and
        // lbStudentId labels. A zero-delay timer then records their text, counts the opening and
        // accepts, so the modal open returns without input. It is registered only after the first
        // double click, which must fail to find the class.
        auto registerProbe = [&] {
            RegisterWindowClass(QStringLiteral("TFrmAnsClassingExtra"), [&](QWidget *owner) -> QWidget * {
                auto *d = new QDialog(owner);
                auto *code = new QLabel(d);
                code->setObjectName(QStringLiteral("lbCode"));
                auto *id = new QLabel(d);
                id->setObjectName(QStringLiteral("lbStudentId"));
                QTimer::singleShot(0, d, [d, code, id, &shownCode, &shownId, &opened] {
                    ++opened;
                    shownCode = code->text();
                    shownId = id->text();
                    d->accept();
                });
                return d;
            });
        };
        // Double-clicks the centre of row 0, column 1 in the DBGStd grid's viewport.
        auto doubleClickFirstRow = [](TMemberPickList *w) {
            QTableView *grid = w->DBGStd;
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(grid->model()->index(0, 1)).center());
        };

        QPointer<TFrmListStd> students = new TFrmListStd;
        students->show();
        QVERIFY(QTest::qWaitForWindowExposed(students));
        // The contains search leaves the Arabic and Persian spellings of كريمي. The discharged and
        // other-centre namesakes are excluded.
        typeText(students->SrchFamily, QStringLiteral("كريمي"));
        TDataSet *list = students->listQuery();
        QVERIFY(list->locate(QStringLiteral("Student_Id"), ids.value(QStringLiteral("كريمي"))));
        {
            MessageDlgScript::Scope answers;
            doubleClickFirstRow(students);
            // Before the class is registered, the double click raises this message and nothing
            // opens.
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("Class not Found!")});
        }
        registerProbe();
        // Moves the current record back to row 0 so that it matches the row about to be
        // double-clicked.
        list->locate(QStringLiteral("Student_Id"), list->value(0, QStringLiteral("Student_Id")));
        doubleClickFirstRow(students);
        QCOMPARE(opened, 1);
        // The dialog got row 0's id, and its code as formatted by MemberCodeText.
        QCOMPARE(shownId, list->value(0, QStringLiteral("Student_Id")).toString());
        QCOMPARE(shownCode, MemberCodeText(list->value(0, QStringLiteral("Code"))));
        students->close();
        QTRY_VERIFY(students.isNull());

        // The staff list opens no details window and raises no message, so opened stays 1.
        QPointer<TFrmListPrs> staff = new TFrmListPrs;
        staff->show();
        QVERIFY(QTest::qWaitForWindowExposed(staff));
        {
            MessageDlgScript::Scope answers;
            doubleClickFirstRow(staff);
            QCOMPARE(answers.texts(), QStringList());
        }
        QCOMPARE(opened, 1);
        staff->close();
        QTRY_VERIFY(staff.isNull());
        // Removes the extra staff row so the shared data is back to what initTestCase inserted.
        TestSupport::exec(QStringLiteral("DELETE FROM Ans_Student WHERE Student_Id = %1").arg(sameCode));
    }
};

QTEST_MAIN(TstMemberPickLists)
#include "tst_memberpicklists.moc"
