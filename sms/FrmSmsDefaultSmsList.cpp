/*
 * Lists the default texts of the shared query in a grid of three columns: a selection mark, the
 * title and the text. For a new row or the current one it opens the definition form.
 */
#include "FrmSmsDefaultSmsList.h"

#include "DMSmsMain.h"
#include "FrmSmsDefaultSmsDef.h"
#include "SqlCommand.h"

TFrmSmsDefaultSmsList::TFrmSmsDefaultSmsList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmSmsDefaultSmsList"));
    setWindowTitle(QStringLiteral("ليست پيام هاي کوتاه پيش فرض"));
    resize(720, 460);
    setListQuery(DMSmsMain->qrSmsDefault);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("SmsName"), QStringLiteral("SmsText")},
                   {QStringLiteral("انتخاب"), QStringLiteral("عنوان پيام کوتاه"), QStringLiteral("متن پيام کوتاه")},
                   {6, 24, 60});
    // Deleting one row removes the Sms_DefaultSms record whose Sms_ID matches :Ar_RecSms_Ref, and
    // KeyFieldName is set to that same id field.
    cmOneDel->setSql({QStringLiteral("Delete Sms_DefaultSms Where Sms_ID = :Ar_RecSms_Ref")});
    KeyFieldName = QStringLiteral("Sms_ID");
    HelpPage = QStringLiteral("SMS_Pishfarz.html");
}

void TFrmSmsDefaultSmsList::NInsertClick()
{
    RunDefinition<TFrmSmsDefaultSmsDef>(true);
}

void TFrmSmsDefaultSmsList::NEditClick()
{
    RunDefinition<TFrmSmsDefaultSmsDef>(false);
}
