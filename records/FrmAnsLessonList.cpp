/*
 * Lists the lessons of the grade chosen in the branch, major and grade combos above the grid,
 * narrowed by the start of a lesson's code or name, and opens the lesson assignment window for
 * that grade on insert or edit. The lesson query's Ar_Paye_Ref parameter follows the grade list
 * through gradeMoved, which runs on each scroll or close of the grade list but acts only while
 * m_search holds the lesson query. FormShow hands the query to m_search before opening the school
 * structure, and FormClose gives it back before closing the structure, so closing grades no longer
 * triggers searches. Deleting first asks the database whether each marked lesson is still in use
 * and refuses the whole deletion if any is.
 */
#include "FrmAnsLessonList.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsLessonDef.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSqlQuery>
#include <QTableView>

TFrmAnsLessonList::TFrmAnsLessonList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsLessonList"));
    setWindowTitle(QStringLiteral("ليست دروس به تفكيك پايه"));
    HelpPage = QStringLiteral("Paye_LessonTakhsis.html");
    KeyFieldName = QStringLiteral("Lesson_Id");
    resize(760, 520);
    setListQuery(DMAnsMain->qrLesson);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("LessonCodeAmoozesh_Ref"), QStringLiteral("LessonName"),
                    QStringLiteral("KarnameRow")},
                   {QStringLiteral("عمليات"), QStringLiteral("كد درس"), QStringLiteral("نام درس"),
                    QStringLiteral("رديف كارنامه")},
                   {6, 16, 30, 12});
    // The single-row delete names the lesson by Lesson_Id, the same field set as KeyFieldName
    // above.
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Lesson"), QStringLiteral("WHERE Lesson_Id = :Ar_Lesson_Ref")});

    // The grade is chosen above the list, down the school's structure.
    auto *levels = new QWidget(this);
    levels->setObjectName(QStringLiteral("pnlLevels"));
    auto *row = new QHBoxLayout(levels);
    row->setContentsMargins(4, 2, 4, 2);
    row->addStretch();
    cbShakhe = TAnsLevelCombo::addToPanel(levels, QStringLiteral("شاخه تحصيلي :"), DMAnsMain->qrShakheList,
                                          QStringLiteral("Shakhe_Id"), QStringLiteral("ShakheName"));
    cbReshte = TAnsLevelCombo::addToPanel(levels, QStringLiteral("رشته تحصيلي :"), DMAnsMain->qrReshteList,
                                          QStringLiteral("Reshte_Id"), QStringLiteral("ReshteName"));
    cbPaye = TAnsLevelCombo::addToPanel(levels, QStringLiteral("پايه تحصيلي :"), DMAnsMain->qrPayeList,
                                        QStringLiteral("Paye_Id"), QStringLiteral("PayeName"));
    // The level panel goes to the top only when the form's layout is a box layout; otherwise it is
    // not inserted.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(0, levels);

    // Both boxes call SrchCodeChange, so typing in either rebuilds the filter from the texts of
    // both.
    SrchCode = addSearchBox(QStringLiteral("SrchCode"), QStringLiteral("كد درس"), 1, [this] { SrchCodeChange(); });
    SrchName = addSearchBox(QStringLiteral("SrchName"), QStringLiteral("نام درس"), 2, [this] { SrchCodeChange(); });

    connect(DMAnsMain->qrPayeList, &TDataSet::afterScroll, this, &TFrmAnsLessonList::gradeMoved);
    // On a close the parameter is reset to 0 instead of keeping the last grade's id.
    connect(DMAnsMain->qrPayeList, &TDataSet::afterClose, this, &TFrmAnsLessonList::gradeMoved);
}

void TFrmAnsLessonList::gradeMoved()
{
    // Before FormShow keeps the query and after FormClose restores it, grade moves are ignored, so
    // qrLesson is only touched while this form holds it.
    if (!m_search.isKept())
        return;
    TDataSet *grades = DMAnsMain->qrPayeList;
    // A grade counts only when the grade list is open and has a current row; otherwise the lessons
    // are searched with grade 0.
    const bool any = grades->isActive() && grades->currentRow() >= 0;
    DMAnsMain->qrLesson->setParam(QStringLiteral("Ar_Paye_Ref"), any ? grades->value(QStringLiteral("Paye_Id")) : QVariant(0));
    SrchCodeChange();
}

void TFrmAnsLessonList::FormShow()
{
    // The query is kept before the school list opens, so the grade moves from its cascade already
    // reach gradeMoved.
    m_search.keep(DMAnsMain->qrLesson);
    DMAnsMain->qrLesson->close();
    // The school list's cascade brings the first grade, which opens its lessons.
    m_openedCenters = OpenSchoolList();
    // Also called directly, so the parameter is set even when opening the school list brings no
    // grade scroll.
    gradeMoved();
    TFrmList::FormShow();
}

void TFrmAnsLessonList::FormClose()
{
    TFrmList::FormClose();
    if (!m_search.isKept())
        return;
    // Given back first, so the grades closing below search no more.
    m_search.restore();
    if (m_openedCenters)
        CloseStructure();
}

void TFrmAnsLessonList::SrchCodeChange()
{
    TSearchTerms terms;
    terms.like(SrchCode->text(), QStringLiteral("LessonCodeAmoozesh_Ref"), lmStartsWith, false);
    terms.like(SrchName->text(), QStringLiteral("LessonName"), lmStartsWith, true);
    // The single condition from terms.condition() is handed to m_search for the lesson query.
    m_search.search({terms.condition()});
}

void TFrmAnsLessonList::openAssignment()
{
    // The lessons belong to a grade: with no grade there is nothing to give.
    TDataSet *grades = DMAnsMain->qrPayeList;
    if (!grades->isActive() || grades->currentRow() < 0)
        return;
    // QPointer becomes null if the dialog is deleted while it runs.
    QPointer<TFrmAnsLessonDef> def = new TFrmAnsLessonDef(this);
    def->Tag = 1;
    def->setWindowTitle(QStringLiteral("پايه ") + grades->value(QStringLiteral("PayeName")).toString().trimmed());
    def->exec();
    // Searched again after the dialog closes, so lessons added or removed there show in the list.
    SrchCodeChange();
}

void TFrmAnsLessonList::NInsertClick()
{
    openAssignment();
}

void TFrmAnsLessonList::NEditClick()
{
    openAssignment();
}

void TFrmAnsLessonList::NDeleteClick()
{
    // Score entry and report cards read a class's lessons from its grade.
    TDataSet *qr = listQuery();
    QStringList used;
    // Each marked row is checked with its own grade, lesson code and the login year.
    for (int row : gridModel()->markedRows()) {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT Ans_GradeLessonInUse(?::integer, ?::text, ?::integer)"));
        q.addBindValue(qr->value(row, QStringLiteral("Paye_Ref")));
        q.addBindValue(qr->value(row, QStringLiteral("LessonCodeAmoozesh_Ref")).toString());
        q.addBindValue(LoginContext().YearId);
        // A failed query or a missing result row counts as in use, just like a true answer, so in
        // doubt nothing is deleted.
        if (!q.exec() || !q.next() || q.value(0).toBool())
            used << qr->value(row, QStringLiteral("LessonName")).toString().trimmed();
    }
    // Every lesson found in use is named in one warning and none of the marked rows is deleted;
    // for example, with three rows marked and one in use, the warning names that one and all three
    // remain.
    if (!used.isEmpty()) {
        MessageDlgPersian(QString(), TFrmAnsLessonDef::InUseMessage(used), mbOK, mtWarning);
        return;
    }
    TFrmList::NDeleteClick();
}
