#pragma once
#include "SmsSendTools.h"

class QListWidget;
class QProgressBar;

// One reply to the numbers the sent and received reports hand over: each
// distinct number gets one row, and a number already queued for the same
// moment is skipped, so sending again after a failure queues no twin.
//
//   auto *w = qobject_cast<TFrmSmsSendReplyMany *>(CreateFormByClass("TFrmSmsSendReplyMany", this));
//   w->lbPhone->clear();
//   for (...) w->lbPhone->addItem(number);
//   w->exec();   // frees itself
class TFrmSmsSendReplyMany : public TSmsSenderDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsSendReplyMany(QWidget *parent = nullptr);
    ~TFrmSmsSendReplyMany() override;

    QListWidget *lbPhone = nullptr;       // handed over, sorted
    QListWidget *lbPhoneMain = nullptr;   // the distinct numbers
    QLabel *lbTotal = nullptr;
    QLabel *lbFilter = nullptr;
    QProgressBar *Gauge1 = nullptr;

    void FormShow() override;
    void BtnSendClick();

    // The reports' reply: the window made over the numbers (behind the busy
    // box) and shown modal; it frees itself.
    static void ReplyTo(const QStringList &numbers, QWidget *parent);
};
