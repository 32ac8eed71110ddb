/*
 * Lists the teacher-per-lesson rows of one class and keeps them in step with the class chosen in
 * the school-structure combos above the grid. The class list's scroll and close signals drive
 * classMoved, which reopens qrTeacherLesson with the current Class_Id or leaves it closed.
 * FormShow and FormClose bracket the shared datasets. m_shown gates the reloads and makes closing
 * run once. m_openedCenters records whether this form opened the school structure and so must
 * close it.
 */
#include "FrmAnsTeacherLessonList.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsTeacherLessonDef.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QBoxLayout>
#include <QHBoxLayout>

TFrmAnsTeacherLessonList::TFrmAnsTeacherLessonList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsTeacherLessonList"));
    setWindowTitle(QStringLiteral("ليست استاد هر درس"));
    HelpPage = QStringLiteral("Paye_TeacherClass.html");
    KeyFieldName = QStringLiteral("TeacherLesson_Id");
    resize(760, 520);
    setListQuery(DMAnsMain->qrTeacherLesson);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("LessonCodeAmoozesh_Ref"), QStringLiteral("LessonName"),
                    QStringLiteral("TeacherName")},
                   {QStringLiteral("عمليات"), QStringLiteral("کد درس"), QStringLiteral("نـام درس"),
                    QStringLiteral("نـام دبيـــر")},
                   {6, 16, 30, 30});
    // Single deletes remove the Ans_TeacherLesson row whose id is given as Ar_TeacherLesson_Ref.
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_TeacherLesson"),
                      QStringLiteral("WHERE TeacherLesson_Id = :Ar_TeacherLesson_Ref")});

    auto *levels = new QWidget(this);
    levels->setObjectName(QStringLiteral("pnlLevels"));
    auto *row = new QHBoxLayout(levels);
    row->setContentsMargins(4, 2, 4, 2);
    row->addStretch();
    TDMAnsMain *dm = DMAnsMain;
    dblShakheList = TAnsLevelCombo::addToPanel(levels, QStringLiteral("شاخه تحصيلي :"), dm->qrShakheList,
                                               QStringLiteral("Shakhe_Id"), QStringLiteral("ShakheName"));
    dblReshteList = TAnsLevelCombo::addToPanel(levels, QStringLiteral("رشته تحصيلي :"), dm->qrReshteList,
                                               QStringLiteral("Reshte_Id"), QStringLiteral("ReshteName"));
    dblPayeList = TAnsLevelCombo::addToPanel(levels, QStringLiteral("پايه تحصيلي :"), dm->qrPayeList,
                                             QStringLiteral("Paye_Id"), QStringLiteral("PayeName"));
    dblClassList = TAnsLevelCombo::addToPanel(levels, QStringLiteral("كلاس :"), dm->qrClassList,
                                              QStringLiteral("Class_Id"), QStringLiteral("ClassName"));
    dblShakheList->setObjectName(QStringLiteral("dblShakheList"));
    dblReshteList->setObjectName(QStringLiteral("dblReshteList"));
    dblPayeList->setObjectName(QStringLiteral("dblPayeList"));
    dblClassList->setObjectName(QStringLiteral("dblClassList"));
    // The level panel goes above everything else only when the form's layout is a box layout;
    // otherwise it is parented but not placed.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(0, levels);

    // Moving to another class, or closing the class list, reloads or empties the lesson rows.
    connect(dm->qrClassList, &TDataSet::afterScroll, this, &TFrmAnsTeacherLessonList::classMoved);
    connect(dm->qrClassList, &TDataSet::afterClose, this, &TFrmAnsTeacherLessonList::classMoved);
}

TFrmAnsTeacherLessonList::~TFrmAnsTeacherLessonList()
{
    // When the window is destroyed without FormClose having run, the shared datasets are still
    // closed here.
    if (m_shown)
        FormClose();
}

void TFrmAnsTeacherLessonList::classMoved()
{
    // The signals also arrive while the form is not shown; the shared query is then left alone.
    if (!m_shown)
        return;
    TDataSet *classes = DMAnsMain->qrClassList;
    TDataSet *qr = DMAnsMain->qrTeacherLesson;
    qr->close();
    // With no current class the rows stay closed, so the grid is empty instead of showing another
    // class's rows.
    if (classes->isActive() && classes->currentRow() >= 0) {
        qr->setParam(QStringLiteral("Ar_Class_Ref"), classes->value(QStringLiteral("Class_Id")));
        qr->open();
    }
}

void TFrmAnsTeacherLessonList::FormShow()
{
    // Set first so the reloads fired by OpenSchoolList's cascade are not ignored by classMoved.
    m_shown = true;
    DMAnsMain->TeacherLessonFormOpen = true;
    // The school list's cascade brings the first class, which opens its rows.
    m_openedCenters = OpenSchoolList();
    // When OpenSchoolList returns false, no cascade is counted on and the current class's rows are
    // opened here.
    if (!m_openedCenters)
        classMoved();
    TFrmList::FormShow();
}

void TFrmAnsTeacherLessonList::FormClose()
{
    TFrmList::FormClose();
    // A second call, such as from the destructor after a normal close, stops here.
    if (!m_shown)
        return;
    m_shown = false;
    TDMAnsMain *dm = DMAnsMain;
    dm->TeacherLessonFormOpen = false;
    // The structure is closed only if this form's FormShow opened it, so a structure opened
    // elsewhere stays open.
    if (m_openedCenters)
        CloseStructure();
    // The pickers' lists and the lesson rows are closed, so the next opening starts from fresh
    // queries.
    for (TDataSet *ds : {dm->qrLessonList, dm->qrTeacherList, dm->qrTeacherLesson})
        ds->close();
}

void TFrmAnsTeacherLessonList::NInsertClick()
{
    // A teacher's lesson belongs to a class: with no class there is nothing to add to.
    RunDefinition<TFrmAnsTeacherLessonDef>(true, DMAnsMain->qrClassList);
}

void TFrmAnsTeacherLessonList::NEditClick()
{
    // Editing passes the class list too, as insert does.
    RunDefinition<TFrmAnsTeacherLessonDef>(false, DMAnsMain->qrClassList);
}
