/*
 * Lists the classes of DMAnsMain->qrClassList under three level combos for branch, major and
 * grade. Each combo has a "..." button that opens that level's definition through NewLevelRow. On
 * show the school list is opened with OpenSchoolList, and the result decides whether close calls
 * CloseStructure. The four exam-name columns are hidden. Insert and edit pass qrPayeList to
 * RunDefinition. Delete is refused when any marked class has a student row.
 */
#include "FrmAnsClassList.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsClassDef.h"
#include "FrmAnsPayeDef.h"
#include "FrmAnsReshteDef.h"
#include "FrmAnsShakheDef.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QPushButton>
#include <QTableView>

TFrmAnsClassList::TFrmAnsClassList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsClassList"));
    setWindowTitle(QStringLiteral("ليست كلاس ها"));
    resize(860, 460);
    setListQuery(DMAnsMain->qrClassList);
    // The widths follow the field order; the last four columns are hidden on every show.
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("ClassName"), QStringLiteral("AzmoonName1"),
                    QStringLiteral("AzmoonName2"), QStringLiteral("AzmoonName3"), QStringLiteral("AzmoonName4")},
                   {QStringLiteral("عمليات"), QStringLiteral("نام كلاس"), QStringLiteral("آزمون فعال اول"),
                    QStringLiteral("آزمون فعال دوم"), QStringLiteral("آزمون فعال سوم"),
                    QStringLiteral("آزمون فعال چهارم")},
                   {6, 47, 20, 20, 20, 20});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Class"), QStringLiteral("WHERE Class_Id = :Ar_Class_Ref")});
    KeyFieldName = QStringLiteral("Class_Id");
    HelpPage = QStringLiteral("Paye_Class.html");
    // addToPanel also fills in the button pointer, so the connects below must come after these
    // calls.
    cbShakhe = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("شاخه تحصيلي :"), DMAnsMain->qrShakheList,
                                          QStringLiteral("Shakhe_Id"), QStringLiteral("ShakheName"), &btnNewShakhe);
    cbReshte = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("رشته تحصيلي :"), DMAnsMain->qrReshteList,
                                          QStringLiteral("Reshte_Id"), QStringLiteral("ReshteName"), &btnNewReshte);
    cbPaye = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("پايه تحصيلي :"), DMAnsMain->qrPayeList,
                                        QStringLiteral("Paye_Id"), QStringLiteral("PayeName"), &btnNewPaye);
    // Each "..." button opens the definition of its level for a new row in that level's list.
    connect(btnNewShakhe, &QPushButton::clicked, this,
            [this] { NewLevelRow<TFrmAnsShakheDef>(this, DMAnsMain->qrShakheList); });
    connect(btnNewReshte, &QPushButton::clicked, this,
            [this] { NewLevelRow<TFrmAnsReshteDef>(this, DMAnsMain->qrReshteList); });
    connect(btnNewPaye, &QPushButton::clicked, this,
            [this] { NewLevelRow<TFrmAnsPayeDef>(this, DMAnsMain->qrPayeList); });
}

void TFrmAnsClassList::FormShow()
{
    // The result is kept so that FormClose calls CloseStructure only when it was true.
    m_openedCenters = OpenSchoolList();
    TFrmList::FormShow();
    // The announced exams are the announced-exams window's business.
    TDataSetModel *model = gridModel();
    // Columns are found by field name, so reordering setGridColumns does not break the hiding.
    for (int i = 1; i <= 4; ++i)
        DBGrid1->setColumnHidden(model->columnOfField(QStringLiteral("AzmoonName%1").arg(i)), true);
}

void TFrmAnsClassList::FormClose()
{
    // The base close runs before the structure is closed.
    TFrmList::FormClose();
    if (m_openedCenters)
        CloseStructure();
}

void TFrmAnsClassList::openDefinition(bool insert)
{
    // A class belongs to a grade: with no grade there is nothing to add to.
    RunDefinition<TFrmAnsClassDef>(insert, DMAnsMain->qrPayeList);
}

void TFrmAnsClassList::NInsertClick()
{
    openDefinition(true);
}

void TFrmAnsClassList::NEditClick()
{
    openDefinition(false);
}

// An empty KeyFieldName skips the probe. Otherwise the single probe on Ans_Student runs for the
// marked rows, and a hit stops the delete before the base delete is reached.
void TFrmAnsClassList::NDeleteClick()
{
    // Members refer to their class with no foreign key: a class that has
    // any (active or discharged, student or staff) is not deleted, and when
    // one of the marked classes has members none is.
    if (!KeyFieldName.trimmed().isEmpty()
        && MarkedRowsInUse(this, {QStringLiteral("SELECT 1 FROM Ans_Student WHERE Class_Ref = :Ar_Ref")})) {
        MessageDlgPersian(QString(),
                          QStringLiteral("به علت ثبت دانش آموز در اين كلاس قادر به حذف آن نمي باشيد!"), mbOK,
                          mtWarning);
        return;
    }
    TFrmList::NDeleteClick();
}
