/*
 * Lists qrReshteList rows in a grid with a tick column, under a combo over qrShakheList. Insert
 * and edit both open TFrmAnsReshteDef through RunDefinition with qrShakheList passed along; they
 * differ only in the insert flag. Delete is refused while any marked row still has Ans_Paye rows
 * pointing at it. Show opens the school list, and close shuts it only when this window opened it.
 */
#include "FrmAnsReshteList.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsReshteDef.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QPointer>

TFrmAnsReshteList::TFrmAnsReshteList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsReshteList"));
    setWindowTitle(QStringLiteral("ليست رشته هاي تحصيلي"));
    resize(520, 420);
    setListQuery(DMAnsMain->qrReshteList);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("ReshteName")},
                   {QStringLiteral("انتخاب"), QStringLiteral("رشته تحصيلي")}, {6, 40});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Reshte"), QStringLiteral("WHERE Reshte_Id = :Ar_Reshte_Ref")});
    KeyFieldName = QStringLiteral("Reshte_Id");
    HelpPage = QStringLiteral("Paye_Reshte.html");
    cbShakhe = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("شاخه تحصيلي :"), DMAnsMain->qrShakheList,
                                          QStringLiteral("Shakhe_Id"), QStringLiteral("ShakheName"));
}

void TFrmAnsReshteList::FormShow()
{
    // The result of OpenSchoolList is kept so that FormClose calls CloseStructure only when this
    // call returned true.
    m_openedCenters = OpenSchoolList();
    // The combo reads qrShakheList, so that dataset is opened here, before the base FormShow runs,
    // if it is not open already.
    if (!DMAnsMain->qrShakheList->isActive())
        DMAnsMain->qrShakheList->open();
    TFrmList::FormShow();
}

void TFrmAnsReshteList::FormClose()
{
    TFrmList::FormClose();
    if (m_openedCenters)
        CloseStructure();
}

void TFrmAnsReshteList::openDefinition(bool insert)
{
    // A major belongs to a branch.
    RunDefinition<TFrmAnsReshteDef>(insert, DMAnsMain->qrShakheList);
}

void TFrmAnsReshteList::NInsertClick()
{
    openDefinition(true);
}

void TFrmAnsReshteList::NEditClick()
{
    openDefinition(false);
}

void TFrmAnsReshteList::NDeleteClick()
{
    // An empty key field name skips the usage check and goes straight to the base delete.
    if (!KeyFieldName.trimmed().isEmpty()
        && MarkedRowsInUse(this, {QStringLiteral("SELECT 1 FROM Ans_Paye WHERE Reshte_Ref = :Ar_Ref")})) {
        MessageDlgPersian(QString(),
                          QStringLiteral("به علت ثبت پايه تحصيلي در اين رشته قادر به حذف آن نمي باشيد!"),
                          mbOK, mtWarning);
        return;
    }
    TFrmList::NDeleteClick();
}
