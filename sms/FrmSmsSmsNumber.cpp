/*
 * Lists the dedicated line and holds the table to at most one row. The constructor adds a masked
 * password column to the shared qrSmsNumber, sets the grid columns and the one-row delete
 * statement. FormShow warns and deletes every row but the lowest number when it finds two or more.
 * NInsertClick refuses a new row while one exists, and both insert and edit open
 * TFrmSmsSmsNumberDef.
 */
#include "FrmSmsSmsNumber.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmSmsSmsNumberDef.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"

#include <QCheckBox>

namespace {
// The same warning is shown by FormShow and NInsertClick.
const QString MoreThanOneLine = QStringLiteral("بيشتر از يك شماره اختصاصي نمي توانيد داشته باشيد !");
}

TFrmSmsSmsNumber::TFrmSmsSmsNumber(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmSmsSmsNumber"));
    setWindowTitle(QStringLiteral("شماره اختصاصي"));
    resize(600, 360);
    TDataSet *qr = DMAnsMain->qrSmsNumber;
    // The account's password stays as typed for the SMS server; the grid
    // only shows that there is one.
    if (!qr->hasField(QStringLiteral("PasswordShown")))
        qr->addCalculatedField(QStringLiteral("PasswordShown"), [](const TDataSet &ds, int row) {
            // The grid shows one star per character of the stored password; for example, a
            // 5-character password shows as "*****".
            return QVariant(QString(ds.value(row, QStringLiteral("Password")).toString().size(), QLatin1Char('*')));
        });
    setListQuery(qr);
    // Widths 6, 20, 20 and 16 go to the four columns in the order given.
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("SMSNumber"), QStringLiteral("UserName"),
                    QStringLiteral("PasswordShown")},
                   {QStringLiteral("انتخاب"), QStringLiteral("شماره"), QStringLiteral("نام كاربري"),
                    QStringLiteral("كلمه عبور")},
                   {6, 20, 20, 16});
    // A single-row delete matches on the number, the same field set as KeyFieldName below.
    cmOneDel->setSql({QStringLiteral("Delete Sms_SmsNumber Where SmsNumber = :Ar_SMSNumber_Ref")});
    KeyFieldName = QStringLiteral("SMSNumber");
    HelpPage = QStringLiteral("SMS_SMSNumber.html");
}

void TFrmSmsSmsNumber::FormShow()
{
    TFrmList::FormShow();
    TDataSet *qr = listQuery();
    // When two or more rows exist, all but the lowest number are deleted. The requery then runs
    // even if the delete fails, so the grid always shows what the table now holds.
    if (qr->isActive() && qr->rowCount() >= 2) {
        MessageDlgPersian(QString(), MoreThanOneLine, mbOK, mtWarning);
        // The first line (the lowest number) stays.
        TSqlCommand cm;
        cm.setSql({QStringLiteral("DELETE FROM Sms_SmsNumber"),
                   QStringLiteral(" WHERE SMSNumber <> (SELECT min(SMSNumber) FROM Sms_SmsNumber)")});
        if (!cm.execute())
            MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        qr->requery();
    }
    // The select-all tick is cleared after the list has been read.
    cbSelectAll->setChecked(false);
}

void TFrmSmsSmsNumber::NInsertClick()
{
    TDataSet *qr = listQuery();
    // Even one existing row blocks a new one; RunDefinition(true) opens the definition for a new
    // row, false for the current one.
    if (qr->isActive() && qr->rowCount() >= 1) {
        MessageDlgPersian(QString(), MoreThanOneLine, mbOK, mtWarning);
        return;
    }
    RunDefinition<TFrmSmsSmsNumberDef>(true);
}

void TFrmSmsSmsNumber::NEditClick()
{
    RunDefinition<TFrmSmsSmsNumberDef>(false);
}
