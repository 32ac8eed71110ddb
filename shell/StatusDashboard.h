#pragma once
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QGroupBox;
class TStatusCircle;

// TStatusDashboard: the main window's left column of server states: whether
// the IVR server and the SMS server run (two coloured circles), the calls the
// IVR server logged on the station's start-up date, how the SMS queue and the
// received messages stand, and the SMS credit. The servers are programs of
// their own that report only through the database; the dashboard only reads.
//
// Every 5 seconds (TimerRefresh, started with Start() once the main window is
// first shown, stopped by the shutdown) Refresh() reads everything in one
// statement. Nothing is shown before the first refresh. A refresh that fails
// for any reason is ignored without a message:
//   - the statement fails (connection lost, a table missing) or Sms_SmsNumber
//     holds more than one row: the SMS labels go blank, the call count and
//     the circles keep what they showed;
//   - the date in the date label is not a date: the SMS labels refresh, the
//     call count goes blank, the circles keep their colours;
//   - a server state that is not a whole number stops the refresh there: the
//     counts are new, the circle of that server and of the servers after it
//     (the IVR server comes first) keep their colours.
//   - another session holds a table the statement reads: the refresh waits
//     at most LockTimeoutMs for it and then changes nothing shown.
// A refresh never disturbs the connection's transaction: outside one the
// statement runs on its own; inside one (a long operation that lets the
// timer fire) it runs under a savepoint that is rolled back when it fails.
//
// Double clicking the call count runs the call report command, double
// clicking the unread count the received-SMS report command, each only while
// that command is enabled; clicking the credit opens the credit charge page.
class TStatusDashboard : public QWidget
{
    Q_OBJECT
public:
    explicit TStatusDashboard(QWidget *parent = nullptr);
    ~TStatusDashboard() override;

    // The label holding the start-up date as Jalali text (the main window's
    // LBDate); its trimmed text is read on every refresh.
    void setDateLabel(QLabel *label) { m_dateLabel = label; }
    // The commands of the two double clicks (ActAnsTelRepCall, ActSmsRepRec).
    void setCallReportAction(QAction *action) { m_callReport = action; }
    void setReceivedReportAction(QAction *action) { m_receivedReport = action; }
    // The connection read (default: the station's connection).
    void setDatabase(const QSqlDatabase &db);

    // The longest a refresh waits for a lock another session holds.
    static constexpr int LockTimeoutMs = 500;

    QTimer *TimerRefresh;   // 5000 ms, off until Start()
    void Start();
    void Stop();

    // One refresh; true when every value was read and both circles were set.
    bool Refresh();

    // The values of the last refresh that read them (not shown: the
    // messages scheduled for after tomorrow).
    int CountDarNext() const { return m_countDarNext; }
    QString SMSNumber() const { return m_smsNumber; }
    QString UserName() const { return m_userName; }

    // The SMS credit charge page for a dedicated number and its user name.
    static QUrl ChargeUrl(const QString &smsNumber, const QString &userName);

    // The statement of one refresh (the benchmark runs it on its own).
    static QString RefreshSql();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *panel(const char *name, const QString &caption);
    QLabel *dataLabel(const char *name, const QColor &color, bool hand);
    void blankSms();
    bool runStatement(QSqlQuery &q, const QVariant &from, const QVariant &to);

    QGroupBox *pnlIVR, *pnlSMS;
    TStatusCircle *shIVRServer, *shSMSServer;
    QLabel *DBText6, *DBText5, *DBText4, *DBText2, *DBText3, *DBText8, *DBText9;

    QPointer<QLabel> m_dateLabel;
    QPointer<QAction> m_callReport, m_receivedReport;
    QSqlDatabase m_db;   // invalid: the station's connection
    std::unique_ptr<QSqlQuery> m_query;   // prepared once per connection
    int m_countDarNext = 0;
    QString m_smsNumber, m_userName;
};
