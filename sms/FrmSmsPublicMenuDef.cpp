/*
 * Edits one auto-reply entry of DMSmsMain->qrMsgPublic: a code a sender texts, a name, the message
 * text and a flag, all bound through a TDataBinder. A label under the message shows SmsLengthText
 * of the text. FormShow records the code the row already has in m_savedCode, and BtnNewClick
 * clears it. BtnSaveClick uses that code to look for another row holding the same code before the
 * base save, then stores the code just saved.
 */
#include "FrmSmsPublicMenuDef.h"

#include "DMSmsMain.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "KvpDBMemo.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"
#include "SmsSendTools.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSqlQuery>

TFrmSmsPublicMenuDef::TFrmSmsPublicMenuDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmSmsPublicMenuDef"));
    setWindowTitle(QStringLiteral("تنظيم منشي عمومي"));
    HelpPage = QStringLiteral("SMS_AutoPublic.html");
    setControlQuery(DMSmsMain->qrMsgPublic);
    m_binder = new TDataBinder(DMSmsMain->qrMsgPublic, this);
    auto *form = new QFormLayout(ClientPanel);
    edCode = new TKvpDBEdit(ClientPanel);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setMaxLength(13);
    edName = new TKvpDBEdit(ClientPanel);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(50);
    mmMsg = new TKvpDBMemo(ClientPanel);
    SetRightToLeftMemo(mmMsg);
    mmMsg->setObjectName(QStringLiteral("mmMsg"));
    lbLength = new QLabel(ClientPanel);
    cbxFlag = new QCheckBox(QStringLiteral("ارسال فقط به شماره هاي ثبت شده در نرم افزار"), ClientPanel);
    cbxFlag->setObjectName(QStringLiteral("cbxFlag"));
    form->addRow(QStringLiteral("كد منو :"), edCode);
    form->addRow(QStringLiteral("نام :"), edName);
    form->addRow(QStringLiteral("متن پيام :"), mmMsg);
    form->addRow(QString(), lbLength);
    form->addRow(QString(), cbxFlag);
    auto *note = new QLabel(QStringLiteral("فرستنده با ارسال كد منو، متن پيام را دريافت مي كند."), ClientPanel);
    note->setWordWrap(true);
    form->addRow(note);
    m_binder->bind(edCode, QStringLiteral("Code_Id"));
    m_binder->bind(edName, QStringLiteral("NameE"));
    m_binder->bind(mmMsg, QStringLiteral("Msg"));
    m_binder->bind(cbxFlag, QStringLiteral("xFlag"));
    // The label follows each edit; FormShow sets it for the text the row opens with.
    connect(mmMsg, &TKvpDBMemo::textEdited, this, [this] { lbLength->setText(SmsLengthText(mmMsg->text())); });
    resize(540, 360);
}

void TFrmSmsPublicMenuDef::FormShow()
{
    TFrmListMain::FormShow();
    // The code the row has in the database (none for a new row).
    TDataSet *qr = controlQuery();
    m_savedCode = qr->isActive() && qr->currentRow() >= 0 && qr->state() != TDataSet::Insert
                      ? qr->value(QStringLiteral("Code_Id")).toString().trimmed()
                      : QString();
    lbLength->setText(SmsLengthText(mmMsg->text()));
    edCode->setFocus();
}

bool TFrmSmsPublicMenuDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    if (qr->isActive() && qr->currentRow() >= 0) {
        // The code is trimmed before checking, so a code of only blanks counts as missing.
        const QString code = edCode->text().trimmed();
        if (code.isEmpty()) {
            MessageDlgPersian(QString(), QStringLiteral("كد منو را وارد نماييد!"), mbOK, mtWarning);
            edCode->setFocus();
            return false;
        }
        // A code is unique as answering compares it, without case and
        // trailing blanks ("AB" and "ab" would be one code to a sender): a
        // code another row holds so is said plainly instead of as the
        // server's key error. The row's own saved code is no clash.
        QSqlQuery q;
        // Both sides are lowered and the stored code is right-trimmed, so "AB " in the table
        // matches an entered "ab".
        q.prepare(QStringLiteral("SELECT 1 FROM Sms_MsgPublic WHERE lower(rtrim(Code_Id)) = lower(:code)"
                                 " AND rtrim(Code_Id) IS DISTINCT FROM :saved"));
        q.bindValue(QStringLiteral(":code"), code);
        q.bindValue(QStringLiteral(":saved"), m_savedCode);
        // If the query fails to run, no clash is reported and saving goes on to the base save.
        if (q.exec() && q.next()) {
            MessageDlgPersian(QString(), QStringLiteral("اين كد منو قبلا تعريف شده است !"), mbOK, mtWarning);
            edCode->setFocus();
            return false;
        }
    }
    const bool saved = TFrmListMain::BtnSaveClick();
    // Only a successful save updates m_savedCode, so saving the same row again does not treat its
    // own code as a clash.
    if (saved)
        m_savedCode = edCode->text().trimmed();
    return saved;
}

void TFrmSmsPublicMenuDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    // A new row has no code in the database yet, so any existing row with the entered code is a
    // clash.
    m_savedCode.clear();
    edCode->setFocus();
}
