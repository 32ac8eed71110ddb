// Evaluation levels and check lists: the two database functions that name a
// score's level and a total's verdict, the level and item definition windows
// (codes, ranges) and the deletion of items with their scores. Fixture: one
// school teaching the upper secondary level, lessons L100 and L200 of it and
// L900 of the primary level only; levels are added per test.
#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsCheckListLessonDef.h"
#include "FrmAnsCheckListLessonList.h"
#include "FrmAnsLessonColList.h"
#include "FrmAnsScoreTypeDef.h"
#include "DataSetModel.h"
#include "KvpDBEdit.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ScoresWindows.h"
#include "TestDatabase.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

namespace {
// The text RetScoreDesc and RetScoreSumDesc return when no range holds the value, and also the
// result for a NULL score.
const QString Undefined = QStringLiteral("تعريف نشده");
// The message of a successful save; in levelDefinition, a row that expects it also expects
// BtnSaveClick to return true and the row to be written.
const QString SavedMessage = QStringLiteral("اطلاعات با موفقيت ذخيره شد.");

// Prepares the statement, binds the values in order and returns the first column of the first row.
// A failed statement only logs a warning and returns an invalid QVariant, so the caller's toInt()
// gives 0 and the later compare fails instead of the run stopping. It also reads back the ids of
// INSERT ... RETURNING.
QVariant scalar(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

// Runs unprepared SQL and only warns on error; the checks that follow catch any row that is
// missing.
void exec(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql))
        qWarning() << sql << q.lastError().text();
}
}

class TstEvaluationLevels : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Ids of the fixture's school and student, filled in by initTestCase and 0 until then.
    int school = 0, student = 0;

    // Replaces every level with three ranges: 0–10, 10–15 and 15–20. Neighbours share a bound, and
    // the retScoreDesc rows show that a shared bound belongs to the upper range: 10 gives the
    // second level, while 20 still gives the third. Each test that needs levels calls this first,
    // so rows left by an earlier test never count.
    void threeLevels()
    {
        exec(QStringLiteral("DELETE FROM Ans_ScoreType"));
        exec(QStringLiteral("INSERT INTO Ans_ScoreType (ScoreName, ScoreCode, ScoreValueAz, ScoreValueTa) VALUES "
                            "('ضعيف', 'ST1', 0, 10), ('متوسط', 'ST2', 10, 15), ('خوب', 'ST3', 15, 20)"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Everything after this uses the test database, so a failed create stops the run here.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        // Both data modules are parented to the test object and live for the whole run; the
        // windows below reach their queries through DMAnsMain.
        new TDMMain(this);
        new TDMAnsMain(this);
        registerScoresWindows();
        // RETURNING hands back the new Center_Id. Dab 1 matches the lessons inserted with Dab 1
        // and not L900, which has only Ebt set.
        school = scalar(QStringLiteral("INSERT INTO Ans_Center (CenterName, Dab) VALUES ('البرز', 1) RETURNING Center_Id")).toInt();
        TLoginContext &ctx = LoginContext();
        // Every window opened below works for this school and user.
        ctx.CenterId = school;
        ctx.UserId = 100100;
        // L1234567890 belongs to the school's level, but an item code built from it does not fit
        // the code column; itemDefinition relies on that.
        exec(QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Dab, Ebt) VALUES "
                            "('L100', 'رياضي', 1, 0), ('L200', 'فيزيك', 1, 0), ('L900', 'هنر', 0, 1), "
                            "('L1234567890', 'طولاني', 1, 0)"));
        // The one student who owns the scores in deleteItemsWithScores.
        student = scalar(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Family, Center_Ref) VALUES (0, 1, 'رضايي', ?) "
                                        "RETURNING Student_Id"), {school}).toInt();
    }

    void retScoreDesc_data()
    {
        QTest::addColumn<QVariant>("score");
        QTest::addColumn<QString>("level");
        QTest::newRow("9.99 in the first range") << QVariant(9.99) << QStringLiteral("ضعيف");
        QTest::newRow("10 starts the second") << QVariant(10.0) << QStringLiteral("متوسط");
        QTest::newRow("20, the top of the last range") << QVariant(20.0) << QStringLiteral("خوب");
        QTest::newRow("25 above every range") << QVariant(25.0) << Undefined;
        QTest::newRow("-1 below") << QVariant(-1.0) << Undefined;
        // A double-typed QVariant with no value binds as SQL NULL rather than as an unbound
        // parameter.
        QTest::newRow("NULL") << QVariant(QMetaType::fromType<double>()) << Undefined;
    }
    void retScoreDesc()
    {
        QFETCH(QVariant, score);
        QFETCH(QString, level);
        threeLevels();
        // The levels are rebuilt for each data row, so every row starts from the same three
        // ranges.
        QCOMPARE(scalar(QStringLiteral("SELECT RetScoreDesc(?)"), {score}).toString(), level);
    }

    // Rows stored before ranges were checked may overlap: the range with the
    // lowest lower bound names the score instead of the report failing.
    void retScoreDescOverlap()
    {
        threeLevels();
        // The range 12–18 overlaps the second and third levels. Score 16 lies in 15–20 and 12–18,
        // and the lower bound 12 wins. Score 13 lies in 10–15 and 12–18, and 10 wins, so the old
        // row does not name it.
        exec(QStringLiteral("INSERT INTO Ans_ScoreType (ScoreName, ScoreCode, ScoreValueAz, ScoreValueTa) VALUES ('قديمي', 'ST9', 12, 18)"));
        QCOMPARE(scalar(QStringLiteral("SELECT RetScoreDesc(16)")).toString(), QStringLiteral("قديمي"));
        QCOMPARE(scalar(QStringLiteral("SELECT RetScoreDesc(13)")).toString(), QStringLiteral("متوسط"));
    }

    void retScoreSumDesc_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("verdict");
        // No verdict rows are inserted here; the ranges come from the test database. As the rows
        // show: below 59 fails, 59 through 64 is conditional, 64.5 falls between rows, and 65
        // through 1000 passes.
        QTest::newRow("58.5") << 58.5 << QStringLiteral("Failed");
        QTest::newRow("59") << 59.0 << QStringLiteral("Conditional");
        QTest::newRow("64, top of the second row") << 64.0 << QStringLiteral("Conditional");
        QTest::newRow("64.5 in the gap") << 64.5 << Undefined;
        QTest::newRow("65") << 65.0 << QStringLiteral("Pass");
        QTest::newRow("1000") << 1000.0 << QStringLiteral("Pass");
        QTest::newRow("1000.5") << 1000.5 << Undefined;
    }
    void retScoreSumDesc()
    {
        QFETCH(double, score);
        QFETCH(QString, verdict);
        QCOMPARE(scalar(QStringLiteral("SELECT RetScoreSumDesc(?)"), {score}).toString(), verdict);
    }

    // A new level's code is the highest number + 1; empty and overlapping
    // ranges are refused and nothing is written.
    void levelDefinition_data()
    {
        QTest::addColumn<QVariant>("az");
        QTest::addColumn<QVariant>("ta");
        QTest::addColumn<QString>("message");
        // 20–21 touches the third level only at its bound 20, so it counts as free. An equal lower
        // and upper bound, or a NULL upper bound, is refused as a wrong range.
        QTest::newRow("free range") << QVariant(20.0) << QVariant(21.0) << SavedMessage;
        QTest::newRow("empty range") << QVariant(12.0) << QVariant(12.0) << QStringLiteral("محدوده نمره نادرست است");
        QTest::newRow("no upper bound") << QVariant(12.0) << QVariant() << QStringLiteral("محدوده نمره نادرست است");
        // An overlap is refused with a message that names the overlapped level in guillemets.
        QTest::newRow("overlaps the second") << QVariant(14.0) << QVariant(16.0) << QStringLiteral("«متوسط»");
    }
    void levelDefinition()
    {
        QFETCH(QVariant, az);
        QFETCH(QVariant, ta);
        QFETCH(QString, message);
        threeLevels();
        // With ST2 swapped for ST7, three rows remain and the highest code number is 7. The
        // expected ST8 shows the code is the highest number + 1, not the row count + 1, which
        // would give ST4.
        exec(QStringLiteral("DELETE FROM Ans_ScoreType WHERE ScoreCode = 'ST2'"));
        exec(QStringLiteral("INSERT INTO Ans_ScoreType (ScoreName, ScoreCode, ScoreValueAz, ScoreValueTa) VALUES ('متوسط', 'ST7', 10, 15)"));
        // Collects every message dialog the window shows, so each row can check the last one.
        MessageDlgScript::Scope answers;
        auto *w = new TFrmAnsScoreTypeDef;
        w->show();
        TDataSet *qr = DMAnsMain->qrScoreType;
        QVERIFY(qr->isActive());
        // The window opens with a new row already proposed, and its sound file name is taken from
        // the new code.
        QCOMPARE(qr->value(QStringLiteral("ScoreCode")).toString().trimmed(), QStringLiteral("ST8"));
        QVERIFY(w->lbFileName->text().endsWith(QStringLiteral("ST8.Wav"), Qt::CaseInsensitive));
        qr->setValue(QStringLiteral("ScoreName"), QStringLiteral("عالي"));
        qr->setValue(QStringLiteral("ScoreValueAz"), az);
        // An invalid ta becomes a typed NULL, so the field is really cleared and is not handed an
        // invalid variant.
        qr->setValue(QStringLiteral("ScoreValueTa"), ta.isValid() ? ta : QVariant(QMetaType::fromType<double>()));
        const bool saved = w->BtnSaveClick();
        QCOMPARE(saved, message == SavedMessage);
        QVERIFY2(answers.messages().last().message.contains(message), qPrintable(answers.messages().last().message));
        // After a refusal this count shows that nothing was written.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_ScoreType WHERE ScoreName = 'عالي'")).toInt(), saved ? 1 : 0);
        // qrScoreType belongs to the shared data module and outlives the window, so its edit is
        // cancelled and it is closed by hand.
        qr->cancel();
        w->close();
        qr->close();
    }

    // A new item's code follows the lesson's highest number; a code longer
    // than the column is refused naming the lesson.
    void itemDefinition()
    {
        // The existing C_L200_2 makes C_L200_3 the next code for L200.
        exec(QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListCode, CheckListName) VALUES "
                            "('L200', 'C_L200_2', 'الف')"));
        MessageDlgScript::Scope answers;
        auto *w = new TFrmAnsCheckListLessonDef;
        w->setEditedItem(0);
        w->show();
        // Only the lessons of the school's levels are offered.
        QStringList offered;
        // The item data holds the lesson code padded with blanks, hence the trim.
        for (int i = 0; i < w->cbLesson->count(); ++i)
            offered << w->cbLesson->itemData(i).toString().trimmed();
        QVERIFY(!offered.contains(QStringLiteral("L900")));
        const int l200 = offered.indexOf(QStringLiteral("L200"));
        QVERIFY(l200 >= 0);
        w->cbLesson->setCurrentIndex(l200);
        // The handler is called by hand after the index changes; it builds the code for the chosen
        // lesson.
        w->cbLessonClick();
        QCOMPARE(w->edCode->text(), QStringLiteral("C_L200_3"));
        TDataSet *qr = DMAnsMain->qrCheckListDef;
        qr->setValue(QStringLiteral("CheckListName"), QStringLiteral("حركت"));
        QVERIFY(w->BtnSaveClick());
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_CheckList WHERE CheckListCode = 'C_L200_3' "
                                       "AND LessonCodeAmoozesh_Ref = 'L200' AND Disable = 0")).toInt(), 1);

        // A second item, this time on the lesson whose code makes the item code too long.
        w->BtnNewClick();
        w->cbLesson->setCurrentIndex(offered.indexOf(QStringLiteral("L1234567890")));
        w->cbLessonClick();
        qr->setValue(QStringLiteral("CheckListName"), QStringLiteral("بلند"));
        QVERIFY(!w->BtnSaveClick());
        // The refusal names the lesson, not its code.
        QVERIFY(answers.messages().last().message.contains(QStringLiteral("«طولاني»")));
        qr->cancel();
        w->close();
    }

    // Deleting items deletes their scores in every year with them; typed
    // search text stays text.
    void deleteItemsWithScores()
    {
        // The doubled quote stores K'1. The search text on the list then holds a quote and must
        // still match as plain text.
        const int a = scalar(QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListCode, CheckListName, CheckListCode_Sazman) "
                                            "VALUES ('L100', 'C_L100_1', 'جمع', 'K''1') RETURNING CheckList_Id")).toInt();
        const int b = scalar(QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListCode, CheckListName) "
                                            "VALUES ('L100', 'C_L100_2', 'تفريق') RETURNING CheckList_Id")).toInt();
        // Item a gets two scores and b gets one, so after a is deleted, exactly b's score should
        // remain.
        for (int item : {a, a, b})
            scalar(QStringLiteral("INSERT INTO Ans_Score (Student_Ref, LessonCodeAmoozesh_Ref, CheckList_Ref, ScoreName) "
                                  "VALUES (?, 'L100', ?, 'خوب') RETURNING 1"), {student, item});
        MessageDlgScript::Scope answers({mrYes, mrOk});
        auto *list = new TFrmAnsCheckListLessonList;
        list->show();
        // Gives the list time to load its query before searching.
        QTest::qWait(20);
        list->SrchSazman->setText(QStringLiteral("K'1"));
        TDataSet *qr = DMAnsMain->qrCheckList;
        // Only item a has an organisation code, so the filter leaves one row.
        QCOMPARE(qr->rowCount(), 1);
        // Clearing the search brings back both items, so a can be found and marked by its id.
        list->SrchSazman->clear();
        QVERIFY(qr->locate(QStringLiteral("CheckList_Id"), a));
        // NDeleteClick deletes the marked rows, not the current one.
        list->gridModel()->setMarked(qr->currentRow(), true);
        list->NDeleteClick();
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_CheckList WHERE CheckList_Id = ?"), {a}).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Score WHERE CheckList_Ref = ?"), {a}).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Score WHERE CheckList_Ref = ?"), {b}).toInt(), 1);
        list->close();
    }

    // The catalogue as a picker hands back the lesson current when it closes
    // and leaves the shared catalogue query as it found it.
    void lessonPicker()
    {
        TDataSet *qr = DMAnsMain->qrLessonColList;
        // The SQL as designed, to compare after the picker has used the query.
        const QStringList designed = qr->sql();
        // PickLesson returns only once the picker closes, so the choice is made from a timer that
        // fires while the picker is visible: it makes L200 current and closes the window.
        QTimer::singleShot(50, [qr] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *list = qobject_cast<TFrmAnsLessonColList *>(w); list && list->isVisible()) {
                    for (int r = 0; r < qr->rowCount(); ++r)
                        if (qr->value(r, QStringLiteral("LessonCodeAmoozesh")).toString().trimmed() == QStringLiteral("L200"))
                            qr->setCurrentRow(r);
                    list->close();
                }
        });
        QCOMPARE(TFrmAnsLessonColList::PickLesson(nullptr), QStringLiteral("L200"));
        // After picking, the shared query is closed and its SQL restored.
        QVERIFY(!qr->isActive());
        QCOMPARE(qr->sql(), designed);
    }

    // Every command of these windows opens its class, right to left; with
    // TELVARINO_SHOT_DIR set a picture of each is kept for a look by eye.
    void windowsOpenByClass_data()
    {
        QTest::addColumn<QString>("className");
        for (const char *name : {"TFrmAnsScoreTypeList", "TFrmAnsCheckListLessonList", "TFrmAnsGetFileScore",
                                 "TFrmAnsCheckListGetFile", "TFrmAnsLessonColGetFile", "TFrmAnsRepExcellScore"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void windowsOpenByClass()
    {
        QFETCH(QString, className);
        // Looks the name up among the windows registered by registerScoresWindows in initTestCase;
        // an unknown name gives null, which the next check catches.
        QWidget *w = CreateFormByClass(className, nullptr);
        QVERIFY(w);
        w->show();
        QTest::qWait(30);
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        // A picture is kept only when the variable names a folder.
        if (const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR"); !dir.isEmpty())
            w->grab().save(QDir(dir).filePath(className + QStringLiteral(".png")));
        w->close();
        // The window has no parent, so the test deletes it.
        delete w;
    }
};

QTEST_MAIN(TstEvaluationLevels)
#include "tst_evaluationlevels.moc"
