/*
 * Tests the announced-exams list window and its per-class definition window against a test
 * database. initTestCase builds two schools, each with its own grade chain, four classes and four
 * exams, and logs in to the first school. init rewrites every class's four exam slots before each
 * test, so edits made by one test never reach the next. Helpers write and read the Azmoon_Ref1..4
 * columns directly, open the list located on a class, and move the grid's current cell to a named
 * field. MessageDlgScript::Scope supplies the dialog answers, and each test checks the prompts
 * shown and then the slots as stored.
 */
#include "../records/RecordsFixture.h"
#include "DataSetModel.h"
#include "FrmAnsActiveAzmoonDef.h"
#include "FrmAnsActiveAzmoonList.h"
#include "IvrWindows.h"
#include "MessageDlgPersian.h"
#include "SelectorFrm.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace RecordsFixture;

// The announced exams of classes 101, 102 and 103 of one grade, and of class
// 901 of a second school. Each test starts from: 101 announces E1, E2, E3 and
// nothing fourth; 102 and 103 announce E3 in every slot; 901 announces EB
// in every slot.
class TstAnnouncedExams : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Ids filled once by initTestCase and shared by every test; the QVERIFY at the end of
    // initTestCase checks that no class or exam id stayed zero.
    int schoolA = 0, schoolB = 0;
    int c101 = 0, c102 = 0, c103 = 0, c901 = 0;
    int e1 = 0, e2 = 0, e3 = 0, eb = 0;

    // Each call inserts a fresh Shakhe, Reshte and Paye chain under the center and returns the
    // Paye id, which addClass needs as its parent, so the two schools never share a grade.
    int grade(int center)
    {
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {center});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
        return insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'دهم') RETURNING Paye_Id"), {re});
    }
    static int addClass(int paye, const QString &name)
    {
        return insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, ?) RETURNING Class_Id"), {paye, name});
    }
    static int addExam(int center, const QString &code, const QString &name)
    {
        return insertId(QStringLiteral("INSERT INTO Ans_Azmoon (Center_Ref, AzmoonCode, AzmoonName) VALUES (?, ?, ?) RETURNING Azmoon_Id"),
                        {center, code, name});
    }
    // Binds refs in order to Azmoon_Ref1..4 and then the class id, so refs must hold exactly four
    // values. A failed exec is recorded by QVERIFY2 but returns only from this helper, not from
    // the calling test.
    static void setSlots(int cls, const QVariantList &refs)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("UPDATE Ans_Class SET Azmoon_Ref1 = ?, Azmoon_Ref2 = ?, Azmoon_Ref3 = ?, Azmoon_Ref4 = ? WHERE Class_Id = ?"));
        for (const QVariant &v : refs)
            q.addBindValue(v);
        q.addBindValue(cls);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // NULL slots read back as 0, so an empty slot matches a 0 in the expected lists; a class that
    // is not found gives an empty list.
    static QList<int> slotsOf(int cls)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT COALESCE(Azmoon_Ref1, 0), COALESCE(Azmoon_Ref2, 0), COALESCE(Azmoon_Ref3, 0),"
                                 " COALESCE(Azmoon_Ref4, 0) FROM Ans_Class WHERE Class_Id = ?"));
        q.addBindValue(cls);
        QList<int> out;
        if (q.exec() && q.next())
            for (int i = 0; i < 4; ++i)
                out << q.value(i).toInt();
        return out;
    }
    // The caller owns the returned window and deletes it. If the class is not listed this only
    // warns, so the test fails later on its comparisons rather than here.
    TFrmAnsActiveAzmoonList *openList(int cls)
    {
        auto *w = new TFrmAnsActiveAzmoonList;
        w->show();
        if (!w->listQuery()->locate(QStringLiteral("Class_Id"), cls))
            qWarning("class not listed");
        return w;
    }
    // Sets the grid's current cell to the query's current row and the column of the given field;
    // NDeleteClick uses that column to decide which slot to clear.
    static void focus(TFrmAnsActiveAzmoonList *w, const QString &field)
    {
        w->DBGrid1->setCurrentIndex(w->gridModel()->index(w->listQuery()->currentRow(), w->gridModel()->columnOfField(field)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        startStation(this);
        registerIvrWindows();
        schoolA = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('الف') RETURNING Center_Id"));
        schoolB = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('ب') RETURNING Center_Id"));
        // Making schoolA the logged-in school is what keeps class 901 and exam EB out of the list,
        // the copy and the picker.
        LoginContext().CenterId = schoolA;
        const int gradeA = grade(schoolA);
        c101 = addClass(gradeA, QStringLiteral("101"));
        c102 = addClass(gradeA, QStringLiteral("102"));
        c103 = addClass(gradeA, QStringLiteral("103"));
        c901 = addClass(grade(schoolB), QStringLiteral("901"));
        e1 = addExam(schoolA, QStringLiteral("1"), QStringLiteral("مهر"));
        e2 = addExam(schoolA, QStringLiteral("2"), QStringLiteral("آبان"));
        e3 = addExam(schoolA, QStringLiteral("3"), QStringLiteral("آذر"));
        eb = addExam(schoolB, QStringLiteral("1"), QStringLiteral("ديگر"));
        QVERIFY(c101 && c102 && c103 && c901 && e1 && e2 && e3 && eb);
    }
    void init()
    {
        // A null int QVariant writes SQL NULL into the fourth slot, which slotsOf then reads as 0.
        setSlots(c101, {e1, e2, e3, QVariant(QMetaType::fromType<int>())});
        setSlots(c102, {e3, e3, e3, e3});
        setSlots(c103, {e3, e3, e3, e3});
        setSlots(c901, {eb, eb, eb, eb});
    }

    void listShowsTheSlots()
    {
        auto *w = openList(c101);
        // Three rows means only schoolA's classes 101, 102 and 103 are listed; 901 belongs to the
        // other school.
        QCOMPARE(w->listQuery()->rowCount(), 3);
        QCOMPARE(w->listQuery()->value(QStringLiteral("AzmoonName2")).toString(), QStringLiteral("آبان"));
        QVERIFY(!w->NInsert->isVisible());
        shoot(w, QStringLiteral("announced_exams"));
        w->close();
        delete w;
    }

    // Focusing AzmoonName3 on class 101 clears slot 3 only, giving {e1, e2, 0, 0}. A column that
    // is not a slot leaves all four unchanged, although the prompt is still shown.
    void deleteClearsOnlyTheFocusedSlot_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("third slot") << "AzmoonName3" << QList<int>{e1, e2, 0, 0};
        QTest::newRow("first slot") << "AzmoonName1" << QList<int>{0, e2, e3, 0};
        QTest::newRow("class name column") << "ClassName" << QList<int>{e1, e2, e3, 0};
    }
    void deleteClearsOnlyTheFocusedSlot()
    {
        QFETCH(QString, column);
        QFETCH(QList<int>, after);
        // One OK answer for the single confirmation; texts() records every prompt shown, so an
        // extra or missing dialog fails the comparison.
        MessageDlgScript::Scope answers({mrOk});
        auto *w = openList(c101);
        focus(w, column);
        w->NDeleteClick();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("آزمون جاري براي كلاس جاري غير فعال گردد؟")});
        QCOMPARE(slotsOf(c101), after);
        w->close();
        delete w;
    }

    // The copy reaches the other classes of the school, empty fourth slot
    // included, and never the other school's class.
    void copyStaysInItsSchool()
    {
        // Two answers: one for the confirmation and one for the success message that follows the
        // copy.
        MessageDlgScript::Scope answers({mrOk, mrOk});
        auto *w = openList(c101);
        w->NCopyToCenterClick();
        QCOMPARE(answers.texts(), (QStringList{QStringLiteral("آيا عمل خود را تاييد مي نماييد ؟"),
                                               QStringLiteral("عمليات کپي با موفقيت انجام شد")}));
        // Class 101 itself keeps its slots unchanged; 102 and 103 take all four of them, so the
        // null fourth slot overwrites their e3.
        for (int cls : {c101, c102, c103})
            QCOMPARE(slotsOf(cls), (QList<int>{e1, e2, e3, 0}));
        QCOMPARE(slotsOf(c901), (QList<int>{eb, eb, eb, eb}));
        // The list query is refreshed after the copy: class 103's row now shows e1's name in the
        // first slot.
        QVERIFY(w->listQuery()->locate(QStringLiteral("Class_Id"), c103));
        QCOMPARE(w->listQuery()->value(QStringLiteral("AzmoonName1")).toString(), QStringLiteral("مهر"));
        w->close();
        delete w;
    }

    void cancelledCopyChangesNothing()
    {
        // Cancelling the first prompt must stop the copy, so class 102 still holds e3 in every
        // slot.
        MessageDlgScript::Scope answers({mrCancel});
        auto *w = openList(c101);
        w->NCopyToCenterClick();
        QCOMPARE(slotsOf(c102), (QList<int>{e3, e3, e3, e3}));
        w->close();
        delete w;
    }

    // One exam in two slots; the picker offers the school's exams only.
    void definitionPicksExams()
    {
        MessageDlgScript::Scope answers;
        auto *w = openList(c101);
        QStringList offered;
        // QPointer lets the test check the pointer before deleting, since the window is a child of
        // w.
        QPointer<TFrmAnsActiveAzmoonDef> def = new TFrmAnsActiveAzmoonDef(w);
        def->Tag = 1;
        // Replaces the interactive picker: it records every exam name offered, clearing the list
        // on each call so only the last call's list remains, and reports whether e2 could be
        // located.
        def->ExamPicker = [&](TDataSet *exams) {
            offered.clear();
            for (int r = 0; r < exams->rowCount(); ++r)
                offered << exams->value(r, QStringLiteral("AzmoonName")).toString();
            return exams->locate(QStringLiteral("Azmoon_Id"), e2);
        };
        def->show();
        QCOMPARE(def->edClassName->text(), QStringLiteral("101"));
        QCOMPARE(def->edSlots.at(0)->text(), QStringLiteral("مهر"));
        // Both clicks pick e2, once into slot 1 and once into slot 4, which gives one exam in two
        // slots.
        QTest::mouseClick(def->pickButtons.at(0), Qt::LeftButton);
        QTest::mouseClick(def->pickButtons.at(3), Qt::LeftButton);
        offered.sort();
        // Only the three exams of schoolA are offered; EB of the other school is not.
        QCOMPARE(offered, (QStringList{QStringLiteral("آبان"), QStringLiteral("آذر"), QStringLiteral("مهر")}));
        QCOMPARE(def->edSlots.at(3)->text(), QStringLiteral("آبان"));
        QVERIFY(def->BtnSaveClick());
        shoot(def, QStringLiteral("announced_exam_def"));
        def->close();
        delete def.data();
        // After saving, slots 1 and 4 hold e2 while slots 2 and 3 keep e2 and e3.
        QCOMPARE(slotsOf(c101), (QList<int>{e2, e2, e3, e2}));
        w->close();
        delete w;
    }

    // Through the record picker itself; the exam list's text is as designed afterwards.
    void recordPickerChoosesTheExam()
    {
        MessageDlgScript::Scope answers;
        auto *w = openList(c102);
        // The shared exam query's SQL is captured before the picker runs and compared at the end,
        // so any filter the picker adds must be removed again.
        const QStringList designed = DMAnsMain->qrAzmoonList->sql();
        QPointer<TFrmAnsActiveAzmoonDef> def = new TFrmAnsActiveAzmoonDef(w);
        def->Tag = 1;
        def->show();
        // With no ExamPicker set the real TSelectorFrm opens; this callback locates e1 in the
        // shared query and presses OK.
        whenShown<TSelectorFrm>([this](TSelectorFrm *picker) {
            DMAnsMain->qrAzmoonList->locate(QStringLiteral("Azmoon_Id"), e1);
            picker->BBTOK->click();
        });
        // Button 2 fills the third slot of class 102, so only that slot changes from e3 to e1.
        QTest::mouseClick(def->pickButtons.at(2), Qt::LeftButton);
        QCOMPARE(def->edSlots.at(2)->text(), QStringLiteral("مهر"));
        QVERIFY(def->BtnSaveClick());
        def->close();
        delete def.data();
        QCOMPARE(slotsOf(c102), (QList<int>{e3, e3, e1, e3}));
        QCOMPARE(DMAnsMain->qrAzmoonList->sql(), designed);
        w->close();
        delete w;
    }
};

QTEST_MAIN(TstAnnouncedExams)
#include "tst_announcedexams.moc"
