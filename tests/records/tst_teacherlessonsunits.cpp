/*
 * Drives the teacher-lesson list and definition windows and the student unit list and definition
 * windows against a database seeded once in initTestCase, checking the rows written to
 * Ans_TeacherLesson and Ans_StdVahed and the messages shown. Pickers are answered through pickOn,
 * whose connection each caller drops right after the button handler that opens the picker returns.
 * failOnVahed installs a trigger that raises for one student's rows, so a slot can show that a
 * multi-student action changes nothing when one student fails; cleanup drops it after every slot.
 * addAndDeleteUnits relies on the L100 and L120 units that assignGradeUnits leaves for sara.
 */
#include "AnsLevelCombo.h"
#include "DataSetModel.h"
#include "FrmAnsStdVahedDef.h"
#include "FrmAnsStdVahedList.h"
#include "FrmAnsTeacherLessonDef.h"
#include "FrmAnsTeacherLessonList.h"
#include "MessageDlgPersian.h"
#include "QrSelector.h"
#include "RecordsFixture.h"
#include "SelectorFrm.h"
#include "StationCommand.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace RecordsFixture;

// Teachers' lessons and students' course units on a real database. The
// login's school has grade "اول" with classes "الف" and "ب" and the grade
// lessons L100 and L120; the catalogue adds L300. Staff: two teachers and a
// disabled member; students Sara and Reza in "الف", Nima in "ب".
class TstTeacherLessonsUnits : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Becomes TMPDIR so files written to the temporary folder go with it.
    QTemporaryDir tmp;
    // Ids of the seeded center, active year, classes, staff (ahmadi, rahimi, disabled) and
    // students.
    int school = 0, year = 0, alef = 0, be = 0, ahmadi = 0, rahimi = 0, disabled = 0;
    int sara = 0, reza = 0, nima = 0;

    // Expected message texts after a save and after a finished batch action.
    const QString saved = QStringLiteral("اطلاعات با موفقيت ذخيره شد.");
    const QString finished = QStringLiteral("عمليات با موفقيت خاتمه يافت.");

    // Runs a picker: moves its dataset to the row whose field holds the
    // value and presses OK (or Cancel when value is empty).
    QMetaObject::Connection pickOn(TQrSelector *sel, const QString &field, const QString &value, QStringList *offered = nullptr)
    {
        return connect(sel, &TQrSelector::shown, this, [sel, field, value, offered](TSelectorFrm *form) {
            // Queued with zero delay so the clicks run from the event loop the picker is shown in,
            // not inside the shown emission.
            QTimer::singleShot(0, form, [sel, form, field, value, offered] {
                TDataSet *ds = sel->Query;
                if (offered)
                    for (int r = 0; r < ds->rowCount(); ++r)
                        *offered << ds->value(r, QStringLiteral("Family")).toString();
                // If no row matches, Cancel is pressed, so an unknown value ends like an empty
                // one.
                if (value.isEmpty() || !ds->locate(field, value, TDataSet::PartialKey)) {
                    form->BitBtn1->click();
                    return;
                }
                form->BBTOK->click();
            });
        });
    }
    // Trims the padding off lesson codes and sorts them; a student without units gives an empty
    // list.
    static QStringList units(int student)
    {
        return column(QStringLiteral("SELECT rtrim(LessonCodeAmoozesh_Ref) FROM Ans_StdVahed WHERE Student_Ref = ?"
                                     " ORDER BY 1"), {student});
    }
    // Marks the list row of the given Student_Id; a student not listed marks nothing.
    void mark(TFrmAnsStdVahedList *w, int student)
    {
        TDataSet *ds = w->listQuery();
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, QStringLiteral("Student_Id")).toInt() == student)
                w->gridModel()->setMarked(r, true);
    }
    // when is "INSERT" or "DELETE". COALESCE takes the student from NEW on insert and from OLD on
    // delete. Only the function is replaced, so the trigger must be dropped before it is created
    // again.
    static void failOnVahed(int student, const char *when)
    {
        TestSupport::exec(QStringLiteral("CREATE OR REPLACE FUNCTION tst_fail() RETURNS trigger LANGUAGE plpgsql AS $$"
                                         " BEGIN IF COALESCE(NEW.Student_Ref, OLD.Student_Ref) = %1 THEN RAISE EXCEPTION 'refused';"
                                         " END IF; RETURN COALESCE(NEW, OLD); END $$").arg(student));
        TestSupport::exec(QStringLiteral("CREATE TRIGGER tst_fail BEFORE %1 ON Ans_StdVahed FOR EACH ROW EXECUTE FUNCTION tst_fail()")
                              .arg(QLatin1String(when)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        startStation(this);
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('البرز') RETURNING Center_Id"));
        LoginContext().CenterId = school;
        // The active year; units written by the windows are expected to carry this xYear_Ref.
        year = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (?, '1403', 1) RETURNING XYear_Id"), {school});
        LoginContext().YearId = year;
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {school});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
        const int paye = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re});
        alef = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {paye});
        be = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'ب') RETURNING Class_Id"), {paye});
        // Three catalogue lessons, but only L100 and L120 are tied to the grade, so assigning
        // grade units gives exactly those two and L300 must be added by hand.
        TestSupport::exec(QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES"
                                         " ('L100', 'رياضي', 3), ('L120', 'فيزيك', 2), ('L300', 'ورزش', 1)"));
        TestSupport::exec(QStringLiteral("INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref) VALUES ('L100', %1), ('L120', %1)").arg(paye));
        // Code is 100 + 7 × name length + class id; "احمدي" has five letters and no class, giving
        // 135. A class id of 0 is stored as NULL.
        auto member = [&](int type, const QString &family, int cls, int disable = 0) {
            return insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_Ref, Center_Ref, Disable)"
                                           " VALUES (?, ?, 'عضو', ?, ?, ?, ?) RETURNING Student_Id"),
                            {type, 100 + family.size() * 7 + cls, family, cls ? QVariant(cls) : QVariant(), school, disable});
        };
        ahmadi = member(1, QStringLiteral("احمدي"), 0);
        rahimi = member(1, QStringLiteral("رحيمي"), 0);
        disabled = member(1, QStringLiteral("غيرفعال"), 0, 1);
        sara = member(0, QStringLiteral("سارايي"), alef);
        reza = member(0, QStringLiteral("رضايي"), alef);
        nima = member(0, QStringLiteral("نيمايي"), be);
    }

    void cleanup()
    {
        TestSupport::exec(QStringLiteral("DROP TRIGGER IF EXISTS tst_fail ON Ans_StdVahed"));
        closeAllQueries();
    }

    void commandOpensTheUnitList()
    {
        const TStationCommand *cmd = FindStationCommand(QStringLiteral("ActAnsPayeSelVahed"));
        QVERIFY(cmd);
        QCOMPARE(cmd->WindowClass(), QStringLiteral("TFrmAnsStdVahedList"));
        // The unit-list command must open its window as a modal one.
        QCOMPARE(cmd->kind, TStationCommand::Modal);
        for (const char *name : {"TFrmAnsTeacherLessonList", "TFrmAnsTeacherLessonDef", "TFrmAnsStdVahedList", "TFrmAnsStdVahedDef"})
            QVERIFY2(IsWindowClassRegistered(QLatin1String(name)), name);
    }

    // A lesson and a teacher are both needed; one teacher once for a
    // lesson of a class, a second teacher allowed; a disabled member is
    // never offered.
    void teacherLessons()
    {
        QPointer<TFrmAnsTeacherLessonList> list = showWindow(new TFrmAnsTeacherLessonList);
        shoot(list, QStringLiteral("FrmAnsTeacherLessonList"));
        QVERIFY(DMAnsMain->TeacherLessonFormOpen);
        QVERIFY(DMAnsMain->qrTeacherLesson->isActive());
        // The list starts on the first class, alef.
        QCOMPARE(DMAnsMain->qrTeacherLesson->param(QStringLiteral("Ar_Class_Ref")).toInt(), alef);

        // The dialog callback first saves with nothing picked, which must give the choice message.
        // It then picks the lesson and the teacher and saves again. messages receives every text,
        // and leave answers whatever closing asks.
        auto addRow = [&](const QString &lesson, const QString &teacher, QStringList *messages, QStringList *offered = nullptr) {
            whenShown<TFrmAnsTeacherLessonDef>([&, lesson, teacher, messages, offered](TFrmAnsTeacherLessonDef *def) {
                shoot(def, QStringLiteral("FrmAnsTeacherLessonDef"));
                MessageDlgScript::Scope answers({mrOk});
                def->BtnSaveClick();
                auto c1 = pickOn(def->qsLessonList, QStringLiteral("LessonCodeAmoozesh_Ref"), lesson);
                def->btnLessonClick();
                disconnect(c1);
                auto c2 = pickOn(def->qsTeacherList, QStringLiteral("Family"), teacher, offered);
                def->btnTeacherClick();
                disconnect(c2);
                def->BtnSaveClick();
                *messages = answers.texts();
                MessageDlgScript::Scope leave({mrOk});
                def->close();
            });
            list->NInsertClick();
        };
        QStringList messages, offered;
        addRow(QStringLiteral("L120"), QStringLiteral("احمدي"), &messages, &offered);
        // The empty save's complaint, then the saved message.
        QCOMPARE(messages, QStringList({QStringLiteral("درس و استاد را انتخاب نماييد."), saved}));
        QVERIFY(offered.contains(QStringLiteral("رحيمي")));
        QVERIFY(!offered.contains(QStringLiteral("غيرفعال")));
        // The same teacher for the same lesson and class is refused with a second message.
        addRow(QStringLiteral("L120"), QStringLiteral("احمدي"), &messages);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1], QStringLiteral("اين استاد براي اين درس در اين كلاس قبلا ثبت شده است."));
        // A second teacher for that lesson is accepted.
        addRow(QStringLiteral("L120"), QStringLiteral("رحيمي"), &messages);
        QCOMPARE(messages.last(), saved);
        QCOMPARE(column(QStringLiteral("SELECT rtrim(LessonCodeAmoozesh_Ref) || ' ' || Student_Ref || ' ' || Class_Ref"
                                       " FROM Ans_TeacherLesson ORDER BY TeacherLesson_Id")),
                 QStringList({QStringLiteral("L120 %1 %2").arg(ahmadi).arg(alef), QStringLiteral("L120 %1 %2").arg(rahimi).arg(alef)}));
        QCOMPARE(DMAnsMain->qrTeacherLesson->rowCount(), 2);

        // The other class has none.
        list->dblClassList->choose(1);
        QCOMPARE(DMAnsMain->qrTeacherLesson->rowCount(), 0);
        list->close();
        QTRY_VERIFY(list.isNull());
        QVERIFY(!DMAnsMain->TeacherLessonFormOpen);
        QVERIFY(!DMAnsMain->qrTeacherLesson->isActive());
        // Removes the teacher rows so later slots start without them.
        TestSupport::exec(QStringLiteral("DELETE FROM Ans_TeacherLesson"));
    }

    void assignGradeUnits()
    {
        QPointer<TFrmAnsStdVahedList> w = new TFrmAnsStdVahedList;
        showWindow(w.data());
        shoot(w, QStringLiteral("FrmAnsStdVahedList"));
        QVERIFY(DMAnsMain->StdVahedFormOpen);
        {
            MessageDlgScript::Scope answers;
            // With nothing ticked, assigning raises no message box.
            w->BtnAssignClick();   // nothing ticked: nothing asked
            QVERIFY(answers.texts().isEmpty());
        }
        // A failure for the second student gives neither of them a unit.
        failOnVahed(reza, "INSERT");
        mark(w, sara);
        mark(w, reza);
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnAssignClick();
            QCOMPARE(answers.messages().size(), 2);
        }
        QCOMPARE(units(sara), QStringList{});
        QCOMPARE(w->gridModel()->markedCount(), 2);
        TestSupport::exec(QStringLiteral("DROP TRIGGER tst_fail ON Ans_StdVahed"));
        // The first pass reuses the two marks that the failure left; a success clears marks, so
        // the second pass marks again to show that repeating adds nothing.
        for (int i = 0; i < 2; ++i) {
            if (i == 1) {
                mark(w, sara);
                mark(w, reza);
            }
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnAssignClick();
            QCOMPARE(answers.texts().last(), finished);
        }
        // Twice gives nothing more.
        QCOMPARE(units(sara), QStringList({QStringLiteral("L100"), QStringLiteral("L120")}));
        QCOMPARE(units(reza), QStringList({QStringLiteral("L100"), QStringLiteral("L120")}));
        QCOMPARE(units(nima), QStringList{});
        // Each unit carries the active year and the student's class.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdVahed WHERE Student_Ref = ? AND xYear_Ref = ? AND Class_Ref = ?"),
                        {sara, year, alef}).toInt(), 2);
        QCOMPARE(w->gridModel()->markedCount(), 0);

        // The units follow the current student.
        TDataSet *students = w->listQuery();
        QVERIFY(students->locate(QStringLiteral("Student_Id"), nima));
        QCOMPARE(DMAnsMain->qrStdVahed->rowCount(), 0);
        QVERIFY(students->locate(QStringLiteral("Student_Id"), sara));
        QCOMPARE(DMAnsMain->qrStdVahed->rowCount(), 2);
        w->close();
        QTRY_VERIFY(w.isNull());
        QVERIFY(!DMAnsMain->StdVahedFormOpen);
    }

    void addAndDeleteUnits()
    {
        QPointer<TFrmAnsStdVahedList> w = new TFrmAnsStdVahedList;
        showWindow(w.data());
        TDataSet *students = w->listQuery();
        QVERIFY(students->locate(QStringLiteral("Student_Id"), sara));
        // Picks the lesson by its catalogue code, saves with no scripted answer and returns the
        // texts shown.
        auto add = [&](const QString &lesson) {
            QStringList messages;
            whenShown<TFrmAnsStdVahedDef>([&](TFrmAnsStdVahedDef *def) {
                shoot(def, QStringLiteral("FrmAnsStdVahedDef"));
                auto c = pickOn(def->qsLessonList, QStringLiteral("LessonCodeAmoozesh"), lesson);
                def->btnLessonClick();
                disconnect(c);
                MessageDlgScript::Scope answers;
                def->BtnSaveClick();
                messages = answers.texts();
                MessageDlgScript::Scope leave({mrOk});
                def->close();
            });
            w->BtnAddClick();
            return messages;
        };
        QCOMPARE(add(QStringLiteral("L300")), QStringList{saved});
        QCOMPARE(units(sara), QStringList({QStringLiteral("L100"), QStringLiteral("L120"), QStringLiteral("L300")}));
        // Adding L300 a second time is refused, and sara still has three units.
        QCOMPARE(add(QStringLiteral("L300")).value(0), QStringLiteral("اين درس قبلا براي دانش آموز در اين سال و كلاس انتخاب شده است."));
        QCOMPARE(units(sara).size(), 3);
        // qrStdVahed's lesson-column query must be exactly this one statement.
        QCOMPARE(DMAnsMain->qrLessonColList->sql(), QStringList{QStringLiteral("SELECT * FROM vwLessonColList")});

        // A score of this year in any class keeps the unit.
        TestSupport::exec(QStringLiteral("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Class_Ref, Num)"
                                         " VALUES (%1, %2, 'L100', %3, 18)").arg(sara).arg(year).arg(be));
        TDataSet *qr = DMAnsMain->qrStdVahed;
        // Locating makes L100 the current row, the one BtnDeleteClick acts on.
        QVERIFY(qr->locate(QStringLiteral("LessonCodeAmoozesh_Ref"), QStringLiteral("L100"), TDataSet::PartialKey));
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnDeleteClick();
            QCOMPARE(answers.texts().last(), QStringLiteral("به دليل ثبت نمره قادر به حذف واحد نمي باشيد."));
        }
        QVERIFY(qr->locate(QStringLiteral("LessonCodeAmoozesh_Ref"), QStringLiteral("L120"), TDataSet::PartialKey));
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnDeleteClick();
            QCOMPARE(answers.texts().last(), QStringLiteral("درس انتخاب شده حذف شد."));
        }
        QCOMPARE(units(sara), QStringList({QStringLiteral("L100"), QStringLiteral("L300")}));

        // Deleting all units of the marked students: one change, scores or not.
        failOnVahed(sara, "DELETE");
        TestSupport::exec(QStringLiteral("INSERT INTO Ans_StdVahed (Student_Ref, LessonCodeAmoozesh_Ref, xYear_Ref, Class_Ref)"
                                         " VALUES (%1, 'L100', %2, %3)").arg(nima).arg(year).arg(be));
        mark(w, nima);
        mark(w, sara);
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnDeleteAllClick();
        }
        QCOMPARE(units(nima), QStringList{QStringLiteral("L100")});
        QCOMPARE(units(sara).size(), 2);
        TestSupport::exec(QStringLiteral("DROP TRIGGER tst_fail ON Ans_StdVahed"));
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            // Without the trigger both students lose all their units, including sara's scored
            // L100.
            w->BtnDeleteAllClick();
            QCOMPARE(answers.texts().last(), finished);
        }
        QCOMPARE(units(nima), QStringList{});
        QCOMPARE(units(sara), QStringList{});
        w->close();
        QTRY_VERIFY(w.isNull());
        // Removes the score so no later run inherits it.
        TestSupport::exec(QStringLiteral("DELETE FROM Ans_Score"));
    }
};

QTEST_MAIN(TstTeacherLessonsUnits)
#include "tst_teacherlessonsunits.moc"
