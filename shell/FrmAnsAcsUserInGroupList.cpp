/*
 * Lists memberships from DMAnsMain->qrUserInGrp in a three-column grid with deleting turned off.
 * Both insert and edit open the assignment dialog modally, then refresh the list once it closes.
 */
#include "FrmAnsAcsUserInGroupList.h"

#include "AnsMainDM.h"
#include "FrmAnsAcsUserInGroupDef.h"

#include <QAction>
#include <QPointer>

TFrmAnsAcsUserInGroupList::TFrmAnsAcsUserInGroupList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsAcsUserInGroupList"));
    setWindowTitle(QStringLiteral("ليست كاربران و گروه كاربري"));
    HelpPage = QStringLiteral("Access_GroupUser.html");
    resize(520, 440);
    setListQuery(DMAnsMain->qrUserInGrp);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("GroupName"), QStringLiteral("Name")},
                   {QStringLiteral("عمليات"), QStringLiteral("نام گروه كاربري"), QStringLiteral("نام و نام خانوادگي")},
                   {7, 22, 23});
    NDelete->setEnabled(false);
}

void TFrmAnsAcsUserInGroupList::NInsertClick()
{
    QPointer<TFrmAnsAcsUserInGroupDef> def = new TFrmAnsAcsUserInGroupDef(this);
    def->exec();
    // The QPointer turns null if the dialog was destroyed while it ran, so in that case this
    // delete does nothing.
    delete def;
    NRefreshClick();
}

void TFrmAnsAcsUserInGroupList::NEditClick()
{
    NInsertClick();
}
