/*
 * Defines the dedicated line: its number, operator account, comment and black-list line. It edits
 * the same qrSmsNumber that the list window shows, through a TDataBinder. Three fixed notes about
 * the line are shown under the fields. BtnSaveClick refuses to save while the query holds two or
 * more rows, then leaves the save to the base class.
 */
#include "FrmSmsSmsNumberDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"

#include <QFormLayout>
#include <QLabel>

TFrmSmsSmsNumberDef::TFrmSmsSmsNumberDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmSmsSmsNumberDef"));
    setWindowTitle(QStringLiteral("تعريف شماره اختصاصي"));
    HelpPage = QStringLiteral("SMS_SMSNumber.html");
    setControlQuery(DMAnsMain->qrSmsNumber);
    m_binder = new TDataBinder(DMAnsMain->qrSmsNumber, this);
    auto *form = new QFormLayout(ClientPanel);
    // The helper makes an edit box on ClientPanel, gives it its object name and caps its length.
    auto edit = [this](const char *name, int length) {
        auto *e = new TKvpDBEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        return e;
    };
    edSMSNumber = edit("edSMSNumber", 50);
    // The name is capped at 11 characters. Though hidden, the box is still bound below, so the
    // row's stored value is carried through a save.
    edSMSName = edit("edSMSName", 11);
    edSMSName->hide();   // the brand name is kept, not typed
    edUserName = edit("edUserName", 50);
    edPassword = edit("edPassword", 50);
    edComment = edit("edComment", 100);
    edBlackList = edit("edBlackList", 50);
    // Number, account and black-list line are Latin text, so they run left to right; the comment
    // box keeps the form's direction.
    for (TKvpDBEdit *e : {edSMSNumber, edUserName, edPassword, edBlackList})
        e->setLayoutDirection(Qt::LeftToRight);
    form->addRow(QStringLiteral("شماره :"), edSMSNumber);
    form->addRow(QStringLiteral("نام كاربري :"), edUserName);
    form->addRow(QStringLiteral("كلمه عبور :"), edPassword);
    form->addRow(QStringLiteral("توضيحات :"), edComment);
    form->addRow(QStringLiteral("شماره خط بلک ليست :"), edBlackList);
    // Each note is a word-wrapped label taking a full-width row under the fields; the notes are
    // bound to no field.
    for (const QString &text :
         {QStringLiteral("شماره فوق قابليت دريافت ندارد"),
          QStringLiteral("ارسال تبليغات از شماره فوق ممنوع بوده و در صورت انجام شماره اصلي شما بدون اطلاع قبلي قطع خواهد شد"),
          QStringLiteral("فقط به موبايل هايي که دريافت پيامک تبليغاتي خود را غير فعال نموده اند از اين شماره ارسال مي گردد")}) {
        auto *note = new QLabel(text, ClientPanel);
        note->setWordWrap(true);
        form->addRow(note);
    }
    // Each box is tied to the qrSmsNumber field named beside it; the black-list box writes
    // SMSNumber_BlackList.
    m_binder->bind(edSMSNumber, QStringLiteral("SMSNumber"));
    m_binder->bind(edSMSName, QStringLiteral("SMSName"));
    m_binder->bind(edUserName, QStringLiteral("UserName"));
    m_binder->bind(edPassword, QStringLiteral("Password"));
    m_binder->bind(edComment, QStringLiteral("Comment"));
    m_binder->bind(edBlackList, QStringLiteral("SMSNumber_BlackList"));
    resize(520, 360);
}

void TFrmSmsSmsNumberDef::FormShow()
{
    TFrmListMain::FormShow();
    // The cursor starts in the number box.
    edSMSNumber->setFocus();
}

bool TFrmSmsSmsNumberDef::BtnSaveClick()
{
    // The rows counted include a new row not saved yet.
    if (controlQuery()->isActive() && controlQuery()->rowCount() >= 2) {
        MessageDlgPersian(QString(), QStringLiteral("بيشتر از يك شماره اختصاصي نمي توانيد داشته باشيد !"), mbOK,
                          mtWarning);
        return false;
    }
    return TFrmListMain::BtnSaveClick();
}
