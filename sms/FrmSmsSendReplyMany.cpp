/*
 * Builds a dialog that sends one reply text to many numbers. ReplyTo fills the hidden lbPhone list
 * with the given numbers and runs the dialog modally. FormShow sorts that list, copies each
 * distinct number into the hidden lbPhoneMain and shows both counts. BtnSendClick composes the
 * text and queues one row per distinct usable number inside one transaction.
 */
#include "FrmSmsSendReplyMany.h"

#include "DMSmsMain.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "KvpBusy.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace {
// Label written on each row this dialog queues.
const QString ReplyLabel = QStringLiteral("جواب پيام");
}

TFrmSmsSendReplyMany::TFrmSmsSendReplyMany(QWidget *parent)
    : TSmsSenderDialog(parent)
{
    setObjectName(QStringLiteral("FrmSmsSendReplyMany"));
    setWindowTitle(QStringLiteral("ارسال جواب گروهي"));
    // With WA_DeleteOnClose the dialog deletes itself once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Neither list is shown; lbPhone holds the raw numbers and lbPhoneMain the distinct ones that
    // BtnSendClick reads.
    lbPhone = new QListWidget(this);
    lbPhone->setObjectName(QStringLiteral("lbPhone"));
    lbPhone->setSortingEnabled(true);
    lbPhone->hide();
    lbPhoneMain = new QListWidget(this);
    lbPhoneMain->setObjectName(QStringLiteral("lbPhoneMain"));
    lbPhoneMain->hide();

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbFilter = new QLabel(this);
    lbFilter->setObjectName(QStringLiteral("lbFilter"));
    form->addRow(QStringLiteral("تعداد كل شماره ها :"), lbTotal);
    form->addRow(QStringLiteral("تعداد شماره ها بدون تكرار :"), lbFilter);
    auto *when = NewSendMomentRow(this, DateEdit1, TimeEdit1);
    when->addStretch();
    form->addRow(QStringLiteral("ارسال پيام در زمان :"), when);
    form->addRow(NewDefaultTextRow(this, CheckBox2, QStringLiteral("پيام پيش فرض"), QStringLiteral("CheckBox2"),
                                   DBLookupComboBox1));
    MemoBody = NewSmsMemo(this, QStringLiteral("MemoBody"));
    layout->addWidget(MemoBody, 1);
    auto *length = new QHBoxLayout;
    length->addWidget(new QLabel(QStringLiteral("طول پيام:"), this));
    tlSMSCoding = NewSmsLengthLabel(MemoBody, this);
    length->addWidget(tlSMSCoding, 1);
    layout->addLayout(length);
    m_defaults = new TSmsDefaultText(CheckBox2, DBLookupComboBox1, MemoBody, false, this);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    layout->addWidget(Gauge1);
    addSendButton(layout);
    connect(BtnSend, &QPushButton::clicked, this, &TFrmSmsSendReplyMany::BtnSendClick);
    resize(480, 460);
}

TFrmSmsSendReplyMany::~TFrmSmsSendReplyMany() = default;

void TFrmSmsSendReplyMany::ReplyTo(const QStringList &numbers, QWidget *parent)
{
    // The busy box covers the parent while the numbers are loaded into a new dialog.
    TKvpBusy busy(parent);
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setMessage1(QStringLiteral("در حال تنظيم شماره ها ..."));
    busy.setMinDuration(0);
    busy.show();
    // Numbers must be added before exec(), because FormShow, run on showing, reads lbPhone to
    // build the distinct list.
    QPointer<TFrmSmsSendReplyMany> reply = new TFrmSmsSendReplyMany(parent);
    for (const QString &number : numbers)
        reply->lbPhone->addItem(number);
    busy.close();
    reply->exec();
}

void TFrmSmsSendReplyMany::FormShow()
{
    TSmsSenderDialog::FormShow();
    lbTotal->setText(QString::number(lbPhone->count()));
    TKvpBusy busy(this);
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setMinDuration(0);
    busy.show();
    lbPhone->sortItems();
    lbPhoneMain->clear();
    // The i > 0 test keeps the first number even if it equals last's starting value.
    QString last;
    for (int i = 0; i < lbPhone->count(); ++i) {
        const QString number = lbPhone->item(i)->text();
        // The list is sorted, so an equal number can only follow its twin.
        if (i > 0 && number == last)
            continue;
        lbPhoneMain->addItem(number);
        last = number;
    }
    busy.close();
    // For example 0912, 0935, 0912 sort to 0912, 0912, 0935 and give two entries, so lbTotal shows
    // 3 and lbFilter 2.
    lbFilter->setText(QString::number(lbPhoneMain->count()));
    tlSMSCoding->setText(SmsLengthText(MemoBody->toPlainText()));
}

void TFrmSmsSendReplyMany::BtnSendClick()
{
    const QDateTime when = CheckedSendMoment(DateEdit1, TimeEdit1);
    if (!when.isValid())
        return;
    if (MemoBody->toPlainText().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), SmsText::NoBody, mbOK, mtWarning);
        return;
    }
    MemoBody->setPlainText(m_composer.compose(MemoBody->toPlainText()));
    // Composing can leave an empty text, so the body is checked again after it.
    if (MemoBody->toPlainText().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), SmsText::NoBody, mbOK, mtWarning);
        return;
    }
    if (MessageDlgPersian(QString(), QStringLiteral("ارسال گروهي پيام ها را تاييد مي كنيد ؟"), mbOK | mbCancel,
                          mtConfirmation)
        != mrOk)
        return;

    TSmsQueueRow row;
    row.Label = ReplyLabel;
    row.Msg = MemoBody->toPlainText().trimmed();
    row.AutoSendDate = when;
    row.LenSms = SmsLengthInfo(row.Msg).trimmed();
    // The bar counts distinct numbers and advances one for each number tried.
    Gauge1->setRange(0, lbPhoneMain->count());
    Gauge1->setValue(0);
    // All numbers or none: a retry after a failure then sends each once.
    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    bool ok = true;
    // The loop stops at the first failed queue; qrDuplicate counts as success, so a number already
    // queued is passed over without ending the batch.
    for (int i = 0; i < lbPhoneMain->count() && ok; ++i) {
        Gauge1->setValue(i + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QString phone = TDMSmsMain::NormalizePhone(lbPhoneMain->item(i)->text());
        if (phone.isEmpty())
            continue;   // no number a message could reach
        row.Phone = phone;
        ok = DMSmsMain->QueueSms(row, drPhoneAndTime) != qrFailed;
    }
    // A failure rolls back every row queued so far in this run and resets the bar.
    if (!ok || !db.commit()) {
        db.rollback();
        Gauge1->setValue(0);
        MessageDlgPersian(QString(), SmsText::Failed, mbOK, mtError);
        return;
    }
    MessageDlgPersian(QString(), SmsText::Queued, mbOK, mtInformation);
}
