/*
 * Lists the groups held in qrGroupUser and opens the group editor for a new or the current row.
 */
#include "FrmAnsAcsGroupUserList.h"

#include "AnsMainDM.h"
#include "FrmAnsAcsGroupUserDef.h"
#include "SqlCommand.h"

TFrmAnsAcsGroupUserList::TFrmAnsAcsGroupUserList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsAcsGroupUserList"));
    setWindowTitle(QStringLiteral("ليست گروه كاربري"));
    HelpPage = QStringLiteral("Access_GroupUser.html");
    resize(480, 420);
    setListQuery(DMAnsMain->qrGroupUser);
    // The three lists pair up by position: Selected gets width 8 and UserLogName width 42.
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("UserLogName")},
                   {QStringLiteral("عمليات"), QStringLiteral("نام گروه كاربري")}, {8, 42});
    // Each deletion runs the Acs_DelGroup database routine with the Ar_Group_Ref parameter.
    cmOneDel->setSql({QStringLiteral("SELECT Acs_DelGroup(:Ar_Group_Ref)")});
    KeyFieldName = QStringLiteral("User_Id");
}

void TFrmAnsAcsGroupUserList::NInsertClick()
{
    RunDefinition<TFrmAnsAcsGroupUserDef>(true);
}

void TFrmAnsAcsGroupUserList::NEditClick()
{
    RunDefinition<TFrmAnsAcsGroupUserDef>(false);
}
