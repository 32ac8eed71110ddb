#pragma once
#include <QDialog>

#include "SmsSendTools.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDateEdit;
class TTimeEdit;

// One reply to the numbers the sent and received reports hand over: each
// distinct number gets one row, and a number already queued for the same
// moment is skipped, so sending again after a failure queues no twin.
//
//   auto *w = qobject_cast<TFrmSmsSendReplyMany *>(CreateFormByClass("TFrmSmsSendReplyMany", this));
//   w->lbPhone->clear();
//   for (...) w->lbPhone->addItem(number);
//   w->exec();   // frees itself
class TFrmSmsSendReplyMany : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsSendReplyMany(QWidget *parent = nullptr);
    ~TFrmSmsSendReplyMany() override;

    QListWidget *lbPhone = nullptr;       // handed over, sorted
    QListWidget *lbPhoneMain = nullptr;   // the distinct numbers
    QPlainTextEdit *MemoBody = nullptr;
    QLabel *tlSMSCoding = nullptr;
    TDateEdit *DateEdit1 = nullptr;
    TTimeEdit *TimeEdit1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    QLabel *lbTotal = nullptr;
    QLabel *lbFilter = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QPushButton *BtnSend = nullptr;

    void FormShow();
    void BtnSendClick();

    // The reports' reply: the window made over the numbers (behind the busy
    // box) and shown modal; it frees itself.
    static void ReplyTo(const QStringList &numbers, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QStringList m_memberSql;
    TSmsDefaultText *m_defaults = nullptr;
    TSmsComposer m_composer;
};
