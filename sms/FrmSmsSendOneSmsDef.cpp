/*
 * Builds a dialog that queues one message to one phone number. PickMember opens a selector over
 * the shared member query filtered by person type, then remembers the picked member's id and fills
 * the name and the chosen number; the number can also be typed in. BtnSendClick checks the number,
 * the moment and the text, composes the text, asks for confirmation and queues a single row under
 * the phone-and-time duplicate rule.
 */
#include "FrmSmsSendOneSmsDef.h"

#include "DBRadioGroup.h"
#include "DMSmsMain.h"
#include "KvpEditBox.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "MessageDlgPersian.h"
#include "QrSelector.h"
#include "SelectorFrm.h"
#include "QueryText.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Label written on each row this dialog queues.
const QString OneLabel = QStringLiteral("ارسال انفرادي");
}

TFrmSmsSendOneSmsDef::TFrmSmsSendOneSmsDef(QWidget *parent)
    : TSmsSenderDialog(parent)
{
    setObjectName(QStringLiteral("FrmSmsSendOneSmsDef"));
    setWindowTitle(QStringLiteral("ارسال انفرادي"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    RadioGroup2 = new TDBRadioGroup(QString(), {QStringLiteral("دانش آموز"), QStringLiteral("پرسنل")}, 2, this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->SetItemIndex(0);
    // Index 0 takes the member's own number, 1 the father's and 2 the mother's; it applies only to
    // students and is hidden while personnel is chosen.
    RadioGroup1 = new TDBRadioGroup(QStringLiteral("انتخاب همراه"),
                                    {QStringLiteral("خودش "), QStringLiteral("پدر"), QStringLiteral("مادر")}, 3, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItemIndex(0);
    form->addRow(RadioGroup2);
    form->addRow(RadioGroup1);
    connect(RadioGroup2, &TDBRadioGroup::ItemIndexChanged, this,
            [this](int index) { RadioGroup1->setVisible(index == 0); });

    auto *pickRow = new QHBoxLayout;
    BtnPick = new QPushButton(QStringLiteral("..."), this);
    BtnPick->setObjectName(QStringLiteral("BtnPick"));
    BtnPick->setAutoDefault(false);
    EdtName = new TKvpEditBox(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    EdtName->setReadOnly(true);
    pickRow->addWidget(EdtName, 1);
    pickRow->addWidget(BtnPick);
    form->addRow(QStringLiteral("انتخاب از ليست :"), pickRow);
    NumericEdit1 = new TKvpEditBox(this);
    NumericEdit1->setObjectName(QStringLiteral("NumericEdit1"));
    NumericEdit1->setLayoutDirection(Qt::LeftToRight);
    // Leaves room for a number written in any form; NormalizePhone decides at send time whether it
    // is usable.
    NumericEdit1->setMaxLength(20);
    form->addRow(QStringLiteral("تلفن همراه :"), NumericEdit1);

    auto *when = NewSendMomentRow(this, DateEdit1, TimeEdit1);
    when->addStretch();
    form->addRow(QStringLiteral("ارسال پيام در زمان :"), when);

    cbTypeSend = new QComboBox(this);
    cbTypeSend->setObjectName(QStringLiteral("cbTypeSend"));
    cbTypeSend->addItems({QStringLiteral("ارسال هشدار"), QStringLiteral("ذخيره در حافظه تلفن همراه"),
                          QStringLiteral("ذخيره در حافظه سيم کارت"), QStringLiteral("ذخيره در نرم افزار گوشي")});
    // The index of these four items is stored as Flash on the row; the default is index 1.
    cbTypeSend->setCurrentIndex(1);
    form->addRow(QStringLiteral("نحوه ارسال :"), cbTypeSend);

    form->addRow(NewDefaultTextRow(this, CheckBox2, QStringLiteral("پيام پيش فرض"), QStringLiteral("CheckBox2"),
                                   DBLookupComboBox1));

    MemoBody = NewSmsMemo(this, QStringLiteral("MemoBody"));
    tlSMSCoding = NewSmsLengthLabel(MemoBody, this);
    layout->addWidget(MemoBody, 1);
    layout->addWidget(tlSMSCoding);
    m_defaults = new TSmsDefaultText(CheckBox2, DBLookupComboBox1, MemoBody, true, this);

    addSendButton(layout);
    connect(BtnSend, &QPushButton::clicked, this, &TFrmSmsSendOneSmsDef::BtnSendClick);
    connect(BtnPick, &QPushButton::clicked, this, &TFrmSmsSendOneSmsDef::PickMember);

    AddHelpKey(this, QStringLiteral("SMS_SendOne.html"));
    resize(520, 560);
}

TFrmSmsSendOneSmsDef::~TFrmSmsSendOneSmsDef() = default;

void TFrmSmsSendOneSmsDef::FormShow()
{
    // A fresh showing forgets any member picked before, so a typed number is queued without a
    // StudentRef.
    m_memberId = 0;
    TSmsSenderDialog::FormShow();
    tlSMSCoding->setText(SmsLengthText(MemoBody->toPlainText()));
}

void TFrmSmsSendOneSmsDef::PickMember()
{
    TDataSet *members = DMSmsMain->qrMemberList;
    members->close();
    // The member query is reset to m_memberSql when that is set; otherwise it keeps its current
    // text.
    members->setSql(m_memberSql.isEmpty() ? members->sql() : m_memberSql);
    // RadioGroup2's index is the PersonType filtered on, 0 for students and 1 for personnel; -1 is
    // raised to 0.
    const int personType = qMax(0, RadioGroup2->ItemIndex());
    AddWhereCondition(members, QStringLiteral("(PersonType = %1)").arg(personType), QStringLiteral("AND"));
    TQrSelector picker(this);
    picker.Query = members;
    picker.Title = QStringLiteral("انتخاب از ليست");
    picker.PrimeryKeyField = QStringLiteral("Student_ID");
    if (personType == 0)
        picker.setColumns({QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("FatherName"),
                           QStringLiteral("Mobile"), QStringLiteral("FatherMobile"), QStringLiteral("ModerMobile")},
                          {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("نام پدر"),
                           QStringLiteral("همراه"), QStringLiteral("همراه پدر"), QStringLiteral("همراه مادر")});
    else
        picker.setColumns({QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("FatherName"),
                           QStringLiteral("Mobile")},
                          {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("نام پدر"),
                           QStringLiteral("همراه")});
    // Cancelling the selector, or a selector that leaves no current row, changes neither the
    // member nor the fields.
    if (!picker.Execute() || members->currentRow() < 0)
        return;
    m_memberId = members->value(QStringLiteral("Student_ID")).toInt();
    EdtName->setText(members->value(QStringLiteral("Name")).toString().trimmed() + QLatin1Char(' ')
                     + members->value(QStringLiteral("Family")).toString().trimmed());
    // Personnel numbers are read only from Mobile; for students RadioGroup1's index picks the
    // column, and any index other than 1 or 2 falls back to the member's own.
    const char *field = "Mobile";
    if (personType == 0) {
        const int kind = RadioGroup1->ItemIndex();
        field = kind == 1 ? "FatherMobile" : kind == 2 ? "ModerMobile" : "Mobile";
    }
    NumericEdit1->setText(members->value(QString::fromLatin1(field)).toString().trimmed());
}

void TFrmSmsSendOneSmsDef::BtnSendClick()
{
    // NormalizePhone returns empty for input that cannot be used as a number, which stops the send
    // before any other check.
    const QString phone = DMSmsMain->NormalizePhone(NumericEdit1->text());
    if (phone.isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("شماره تلفن همراه را به درستي وارد نماييد!"), mbOK, mtWarning);
        NumericEdit1->setFocus();
        return;
    }
    const QDateTime when = CheckedSendMoment(DateEdit1, TimeEdit1);
    if (!when.isValid())
        return;
    if (MemoBody->toPlainText().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), SmsText::NoBody, mbOK, mtWarning);
        MemoBody->setFocus();
        return;
    }
    // The composed text is written back into the memo, so the confirmation is asked against the
    // text that will be queued.
    MemoBody->setPlainText(m_composer.compose(MemoBody->toPlainText()));
    if (MessageDlgPersian(QString(), QStringLiteral("پيام ارسال شود؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;

    TSmsQueueRow row;
    // With no member picked the row carries a null StudentRef.
    row.StudentRef = m_memberId > 0 ? QVariant(m_memberId) : QVariant();
    row.Label = OneLabel;
    row.Msg = MemoBody->toPlainText().trimmed();
    row.Phone = phone;
    row.AutoSendDate = when;
    row.Flash = qMax(0, cbTypeSend->currentIndex());
    // LenSms holds the trimmed length description of the final text.
    row.LenSms = SmsLengthInfo(row.Msg).trimmed();
    QString error;
    // qrDuplicate, returned when the row counts as already queued under drPhoneAndTime, shows an
    // "already sent" warning; any result other than qrQueued or qrDuplicate is reported as a
    // failure.
    switch (DMSmsMain->QueueSms(row, drPhoneAndTime, &error)) {
    case qrDuplicate:
        MessageDlgPersian(QString(), QStringLiteral("پيام به سرور ارسال شده است"), mbOK, mtWarning);
        break;
    case qrQueued:
        MessageDlgPersian(QString(), SmsText::Queued, mbOK, mtInformation);
        break;
    default:
        MessageDlgPersian(QString(), SmsText::Failed, mbOK, mtError);
        break;
    }
}
