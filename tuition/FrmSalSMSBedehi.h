#pragma once
#include <QDateTime>
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDateEdit;
class TTimeEdit;

// The debt reminder: one text to the parents (or the students) of the
// students the debtors list hands over, each with his own name and debt
// filled in from this station's debtors list, queued for the SMS server as
// one sending: everything or, on an error, nothing.
class TFrmSalSMSBedehi : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSalSMSBedehi(QWidget *parent = nullptr);
    ~TFrmSalSMSBedehi() override;

    QList<int> Students;   // handed over by the debtors list

    struct Result {
        bool ok = false;
        int queued = 0;
        int skipped = 0;   // students without the chosen number
        int group = 0;     // the sending's Sms_SMSGroup row
        QString error;
    };
    // Queues the reminders; `choice` is the recipient box's index (0 the
    // active parent, 1 the student, 2 the father, 3 the mother). Needs this
    // connection's debtors list (TFrmSalBedehi::BuildDebtorList).
    static Result SendDebtSms(const QList<int> &students, const QString &body, int choice, const QDateTime &when);
    // The text of one student: "*ن*", "*ف*" and "*ر*" filled wherever they occur.
    static QString FillBody(const QString &body, const QString &name, const QString &family, const QString &debt);
    // The send moment typed, invalid when the date or the time is no date or time.
    QDateTime SendMoment() const;

    void BtnSendClick();
    void CheckBox2Click();

    QPlainTextEdit *MemoBody;
    QLabel *tlSMSCoding;
    QCheckBox *CheckBox2;
    QComboBox *cbDefault, *cbChoice;
    TDateEdit *DateEdit1;
    TTimeEdit *TimeEdit1;
    QProgressBar *Gauge1;
    QPushButton *BtnSend;

private:
    QString m_remembered;
};
