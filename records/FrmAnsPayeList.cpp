/*
 * Lists the grades of the major chosen in the branch and major combos above the grid; the button
 * beside each combo adds a branch or a major through its own definition form. On show the school
 * structure is opened, and on close it is closed only if this form opened it. Insert and edit open
 * the grade form through RunDefinition with the major list. A deletion is refused when any marked
 * grade still has classes or lessons.
 */
#include "FrmAnsPayeList.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsPayeDef.h"
#include "FrmAnsReshteDef.h"
#include "FrmAnsShakheDef.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QPushButton>

TFrmAnsPayeList::TFrmAnsPayeList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsPayeList"));
    setWindowTitle(QStringLiteral("ليست پايه هاي تحصيلي"));
    resize(640, 440);
    setListQuery(DMAnsMain->qrPayeList);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("PayeName")},
                   {QStringLiteral("عمليات"), QStringLiteral("پايه تحصيلي")}, {6, 40});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Paye"), QStringLiteral("WHERE Paye_Id = :Ar_Paye_Ref")});
    KeyFieldName = QStringLiteral("Paye_Id");
    HelpPage = QStringLiteral("Paye_Paye.html");
    cbShakhe = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("شاخه تحصيلي :"), DMAnsMain->qrShakheList,
                                          QStringLiteral("Shakhe_Id"), QStringLiteral("ShakheName"), &btnNewShakhe);
    cbReshte = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("رشته تحصيلي :"), DMAnsMain->qrReshteList,
                                          QStringLiteral("Reshte_Id"), QStringLiteral("ReshteName"), &btnNewReshte);
    // Each new row goes through NewLevelRow with its own definition form and the level list it
    // belongs to.
    connect(btnNewShakhe, &QPushButton::clicked, this,
            [this] { NewLevelRow<TFrmAnsShakheDef>(this, DMAnsMain->qrShakheList); });
    connect(btnNewReshte, &QPushButton::clicked, this,
            [this] { NewLevelRow<TFrmAnsReshteDef>(this, DMAnsMain->qrReshteList); });
}

void TFrmAnsPayeList::FormShow()
{
    m_openedCenters = OpenSchoolList();
    TFrmList::FormShow();
}

void TFrmAnsPayeList::FormClose()
{
    TFrmList::FormClose();
    // Only a structure this form opened is closed, so one that another form opened stays open.
    if (m_openedCenters)
        CloseStructure();
}

void TFrmAnsPayeList::openDefinition(bool insert)
{
    // A grade belongs to a major: with no major there is nothing to add to.
    RunDefinition<TFrmAnsPayeDef>(insert, DMAnsMain->qrReshteList);
}

void TFrmAnsPayeList::NInsertClick()
{
    openDefinition(true);
}

void TFrmAnsPayeList::NEditClick()
{
    openDefinition(false);
}

void TFrmAnsPayeList::NDeleteClick()
{
    // Classes and the grade's lessons hang under it with no foreign key.
    if (!KeyFieldName.trimmed().isEmpty()
        && MarkedRowsInUse(this, {QStringLiteral("SELECT 1 FROM Ans_Class WHERE Paye_Ref = :Ar_Ref"),
                                  QStringLiteral("SELECT 1 FROM Ans_Lesson WHERE Paye_Ref = :Ar_Ref")})) {
        MessageDlgPersian(QString(),
                          QStringLiteral("به علت ثبت كلاس يا درس در اين پايه قادر به حذف آن نمي باشيد!"),
                          mbOK, mtWarning);
        return;
    }
    // With no grade in use, the base deletion runs.
    TFrmList::NDeleteClick();
}
