#pragma once
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>

class TDataSet;
class TSqlCommand;

// Which of a member's numbers a message goes to. The values are those the
// database's number routines and the group wizard's recipients table use.
enum TSmsNumberKind { nkMother = 0, nkFather = 1, nkOwn = 2, nkActiveParent = 3 };

// A member's number for one kind: the trimmed number (empty when the member
// has none) and the ActiveYet the queue row records (0 mother, 1 father, 2 the
// member's own; NULL when there is no number).
struct TSmsNumberChoice {
    QString Number;
    QVariant ActiveYet;
    bool isEmpty() const { return Number.isEmpty(); }
};

// One queue row as a sender hands it to TDMSmsMain::QueueSms. User_Ref is
// always the login context's UserId; TryNo, statuses and delivery columns are
// the SMS server's.
struct TSmsQueueRow {
    QVariant StudentRef;            // NULL: a number that belongs to no member
    QString Label;                  // GrpSmsName_Ref
    QString Msg;
    QString Phone;
    QDateTime AutoSendDate;
    int SendPriority = 1;
    int TryMax = 2;
    int IsNeedDelivery = 1;
    int Flash = 1;
    QVariant ActiveYet;             // NULL unless the writer chose by kind
    QVariant LenSms;                // length information, single message and reply only
    QVariant SMSNumber;             // the line; NULL for every window of the SMS menu
    QVariant SMSGroupRef;           // the sending's Sms_SMSGroup row when the text is the same for all
};

// How a sender recognises a row it queued before: the same number at the
// same send moment (single message, reply), or the same member under the
// same label at the same moment (report cards, staff birthdays), for student
// birthdays also to the same parent.
enum TSmsDuplicateRule { drNone, drPhoneAndTime, drMemberLabelTime, drMemberLabelTimeActiveYet };

enum TSmsQueueResult { qrQueued, qrDuplicate, qrNoNumber, qrFailed };

// TDMSmsMain: the SMS data module. One instance, DMSmsMain, lives as long as
// the main window; its queries run on the station's one connection and stay
// closed until a window opens them.
//
//   qrSetup             the first row of Sms_Setup (lowest Setup_Id)
//   qrDefaultSms        every default text, for the senders' lookups
//   qrMemberList        active members with their three numbers (the single
//                       message's picker)
//   qrSmsNumberList     the dedicated line
//   QrFindUserSys       the user registered for this station
//   sp_SendSMSGroup     the group wizard's sending
//   qrElection          contests and polls
//   qrMenuPrvList       the private reply menu; qrMsgPublic the public codes
//   qrSmsDefault        the default texts' list
//
// Every sender queues through QueueSms, chooses a member's number through
// ChooseNumber and reads a row's state through StatusCode, so the rules live
// here once:
//
//   TSmsQueueRow row;
//   row.Phone = number; row.Msg = text; row.AutoSendDate = when;
//   row.Label = QStringLiteral("ارسال انفرادي");
//   if (DMSmsMain->QueueSms(row, drPhoneAndTime) == qrDuplicate) ...
class TDMSmsMain : public QObject
{
    Q_OBJECT
public:
    explicit TDMSmsMain(QObject *parent = nullptr);
    ~TDMSmsMain() override;

    TDataSet *qrSetup, *qrDefaultSms, *qrMemberList, *qrSmsNumberList, *QrFindUserSys;
    TDataSet *qrElection, *qrMenuPrvList, *qrSmsDefault, *qrMsgPublic;
    TSqlCommand *sp_SendSMSGroup;

    // --- the queue writer ----------------------------------------------------------
    // Writes one row in one statement unless the rule finds its twin. A row
    // without a number or send moment is refused (qrNoNumber, qrFailed).
    // Callers that queue many rows wrap the calls in one transaction.
    TSmsQueueResult QueueSms(const TSmsQueueRow &row, TSmsDuplicateRule rule, QString *error = nullptr);
    // Many rows through one prepared statement, for the senders that queue
    // a whole school at once; rows without a number are passed over (the
    // caller counts them). The number written, -1 at the first failure
    // (the caller's transaction then takes all of them back).
    int QueueSmsRows(const QList<TSmsQueueRow> &rows, TSmsDuplicateRule rule, QString *error = nullptr);
    // The statement QueueSms runs for a rule (exposed for the benchmarks and
    // for writers that run it as one set-based statement).
    static QStringList QueueSql(TSmsDuplicateRule rule);

    // --- numbers -------------------------------------------------------------------
    static TSmsNumberChoice ChooseNumber(TSmsNumberKind kind, const QVariant &mobile,
                                         const QVariant &fatherMobile, const QVariant &moderMobile,
                                         const QVariant &activeYet);
    // A typed number as the queue keeps it: blanks dropped, Persian and
    // Arabic-Indic digits made 0-9, the leading 0 kept. Empty when the text is
    // no number: anything but digits and one leading "+", or over 20
    // characters.
    static QString NormalizePhone(const QString &typed);
    static bool IsValidPhone(const QString &typed);

    // --- a row's state as the reports show it -----------------------------------------
    // 0-12 the server's code (anything else reads 2), 13 held, 14 expired: a
    // waiting row whose send day lies two or more days before today with
    // attempts left (this wins over held).
    static int StatusCode(const QVariant &sendFeedBack, const QVariant &isValid, const QDateTime &autoSendDate,
                          const QVariant &tryNo, const QVariant &tryMax, const QDate &today);
    static QString StatusFilterText(int status);
    static QString StatusHint(int status);
    // The status picture beside the program ("pSysImage/SmsStatus/NN.png").
    static QString StatusPictureName(int status);

    // The user the queue rows are written for: the login context's UserId.
    static int QueueUserId();

private:
    TDataSet *query(const char *name, const QStringList &lines);
};

extern TDMSmsMain *DMSmsMain;
