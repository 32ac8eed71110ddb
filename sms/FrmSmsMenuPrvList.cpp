/*
 * Lists the private reply menu items of DMSmsMain->qrMenuPrvList with selection, code and name
 * columns. Deleting one row runs a DELETE keyed on MenuCode. Insert and edit both open
 * TFrmSmsMenuPrvDef and differ only in the flag passed to RunDefinition.
 */
#include "FrmSmsMenuPrvList.h"

#include "DMSmsMain.h"
#include "FrmSmsMenuPrvDef.h"
#include "SqlCommand.h"

TFrmSmsMenuPrvList::TFrmSmsMenuPrvList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmSmsMenuPrvList"));
    setWindowTitle(QStringLiteral("ليست منشي خصوصي"));
    resize(560, 440);
    setListQuery(DMSmsMain->qrMenuPrvList);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("MenuCode"), QStringLiteral("MenuName")},
                   {QStringLiteral("انتخاب"), QStringLiteral("کد"), QStringLiteral("نام")}, {6, 8, 40});
    cmOneDel->setSql({QStringLiteral("Delete Sms_MenuPrv Where MenuCode = :Ar_MenuCode_Ref")});
    KeyFieldName = QStringLiteral("MenuCode");
    HelpPage = QStringLiteral("SMS_AutoPrivate.html");
}

void TFrmSmsMenuPrvList::NInsertClick()
{
    RunDefinition<TFrmSmsMenuPrvDef>(true);
}

void TFrmSmsMenuPrvList::NEditClick()
{
    RunDefinition<TFrmSmsMenuPrvDef>(false);
}
