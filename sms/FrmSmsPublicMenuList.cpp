/*
 * Lists the public reply codes from the shared qrMsgPublic query in a three-column grid, deletes
 * one row by its Code_Id, and opens the definition form either for a new code or for the current
 * one.
 */
#include "FrmSmsPublicMenuList.h"

#include "DMSmsMain.h"
#include "FrmSmsPublicMenuDef.h"
#include "SqlCommand.h"

TFrmSmsPublicMenuList::TFrmSmsPublicMenuList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmSmsPublicMenuList"));
    setWindowTitle(QStringLiteral("ليست منشي عمومي"));
    resize(720, 460);
    setListQuery(DMSmsMain->qrMsgPublic);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("Code_Id"), QStringLiteral("Msg")},
                   {QStringLiteral("عمليات"), QStringLiteral("كد منو"), QStringLiteral("متن دريافتي")}, {6, 14, 60});
    cmOneDel->setSql({QStringLiteral("Delete Sms_MsgPublic Where Code_Id = :Ar_Code_Ref")});
    KeyFieldName = QStringLiteral("Code_Id");
    HelpPage = QStringLiteral("SMS_AutoPublic.html");
}

void TFrmSmsPublicMenuList::NInsertClick()
{
    // The flag is true for an insert and false for an edit; the two handlers differ only in it.
    RunDefinition<TFrmSmsPublicMenuDef>(true);
}

void TFrmSmsPublicMenuList::NEditClick()
{
    RunDefinition<TFrmSmsPublicMenuDef>(false);
}
