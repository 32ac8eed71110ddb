/*
 * Lists qrShakheList rows in a grid with a tick column; single deletes go through cmOneDel, keyed
 * on Shakhe_Id. Insert and edit both open TFrmAnsShakheDef through RunDefinition and differ only
 * in the insert flag. A delete is refused while any marked row still has Ans_Reshte rows referring
 * to it. Show opens the school list, and close shuts it only when this window opened it.
 */
#include "FrmAnsShakheList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsShakheDef.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QPointer>

TFrmAnsShakheList::TFrmAnsShakheList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsShakheList"));
    setWindowTitle(QStringLiteral("ورود اطلاعات شاخه هاي تحصيلي"));
    resize(460, 400);
    setListQuery(DMAnsMain->qrShakheList);
    setGridColumns({QStringLiteral("selected"), QStringLiteral("ShakheName")},
                   {QStringLiteral("عمليات"), QStringLiteral("شاخه تحصيلي")}, {6, 40});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Shakhe"), QStringLiteral("WHERE Shakhe_Id = :Ar_Shakhe_Ref")});
    KeyFieldName = QStringLiteral("Shakhe_Id");
    HelpPage = QStringLiteral("Paye_Shakhe.html");
}

void TFrmAnsShakheList::FormShow()
{
    // The result is remembered so that FormClose calls CloseStructure only when this call to
    // OpenSchoolList returned true.
    m_openedCenters = OpenSchoolList();
    TFrmList::FormShow();
}

void TFrmAnsShakheList::FormClose()
{
    TFrmList::FormClose();
    if (m_openedCenters)
        CloseStructure();
}

void TFrmAnsShakheList::openDefinition(bool insert)
{
    // No parent dataset is passed here; the Shakhe row gets its Center_Ref from the login in the
    // editor's own save.
    RunDefinition<TFrmAnsShakheDef>(insert);
}

void TFrmAnsShakheList::NInsertClick()
{
    openDefinition(true);
}

void TFrmAnsShakheList::NEditClick()
{
    openDefinition(false);
}

void TFrmAnsShakheList::NDeleteClick()
{
    // Majors hang under their branch with no foreign key: a branch that
    // still has majors is kept rather than leaving them without a parent.
    if (!KeyFieldName.trimmed().isEmpty()
        && MarkedRowsInUse(this, {QStringLiteral("SELECT 1 FROM Ans_Reshte WHERE Shakhe_Ref = :Ar_Ref")})) {
        MessageDlgPersian(QString(),
                          QStringLiteral("به علت ثبت رشته تحصيلي در اين شاخه قادر به حذف آن نمي باشيد!"),
                          mbOK, mtWarning);
        return;
    }
    TFrmList::NDeleteClick();
}
