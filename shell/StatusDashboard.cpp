#include "StatusDashboard.h"
#include "PgTransactionStatus.h"

#include "StatusCircle.h"
#include "SysUtil.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QVBoxLayout>


namespace {
QString statusDashboardText(const char *text) { return QString::fromUtf8(text); }

const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);


// A server state as the servers write it: a whole number, blanks around it allowed.
bool stateNumber(const QVariant &value, int *number)
{
    bool ok = false;
    *number = value.toString().trimmed().toInt(&ok);
    return ok;
}
}

QString TStatusDashboard::RefreshSql()
{
    // A message waits while the server has neither sent it nor given it up:
    // Send_FeedBack null, 0 or -1 and its tries (null read as 0) short of
    // TryMax. "Now" is the server's clock; days are calendar days.
    //
    // Every count runs on an index that holds only the rows it counts
    // (waiting messages by send time, invalid ones, unread ones, calls by
    // start time), so a refresh costs the same with years of sent history.
    // The messages already sent are not counted: nothing shows or reads that
    // figure, and counting them would read the whole history every 5 seconds
    // on every station.
    return statusDashboardText(
        "WITH n AS (SELECT clock_timestamp()::timestamp(3) AS t, clock_timestamp()::date AS d)\n"
        "SELECT\n"
        "  COALESCE((SELECT c.xDescription FROM Str_Config c WHERE lower(rtrim(c.xValue)) = 'ivr_status'\n"
        "             ORDER BY c.tbl_id LIMIT 1), '0') AS ActiveIVRServer,\n"
        "  COALESCE((SELECT c.xDescription FROM Str_Config c WHERE lower(rtrim(c.xValue)) = 'sms_status'\n"
        "             ORDER BY c.tbl_id LIMIT 1), '0') AS ActiveSmsServer,\n"
        "  (SELECT count(*) FROM Ans_IncomeCall i\n"
        "     WHERE i.StartTime BETWEEN :Ar_DateAz AND :Ar_DateTa)::integer AS CountCall,\n"
        "  (SELECT count(*) FROM Sms_SMS s\n"
        "     WHERE COALESCE(s.Send_FeedBack, 0) IN (0, -1) AND COALESCE(s.TryNo, 0) <> s.TryMax\n"
        "       AND s.AutoSendDate >= n.d - 1 AND s.AutoSendDate <= n.t)::integer AS CountDarSaf,\n"
        "  (SELECT count(*) FROM Sms_SMS s\n"
        "     WHERE COALESCE(s.Send_FeedBack, 0) IN (0, -1) AND COALESCE(s.TryNo, 0) <> s.TryMax\n"
        "       AND COALESCE(s.Send_FeedBack, 0) = 0 AND s.TryNo <> s.TryMax\n"
        "       AND s.AutoSendDate >= n.d + 2)::integer AS CountDarNext,\n"
        "  (SELECT count(*) FROM Sms_SMS s\n"
        "     WHERE COALESCE(s.Send_FeedBack, 0) IN (0, -1) AND COALESCE(s.TryNo, 0) <> s.TryMax\n"
        "       AND s.AutoSendDate < n.d)::integer AS CountExpire,\n"
        "  (SELECT count(*) FROM Sms_SMS s WHERE s.IsValid = 1)::integer AS SMSNotValid,\n"
        "  (SELECT count(*) FROM Sms_RecSMS r WHERE COALESCE(r.Flag, 0) = 0)::integer AS NoRead,\n"
        "  (SELECT count(*) FROM Sms_RecSMS r)::integer AS RecSMS,\n"
        "  (SELECT count(*) FROM Sms_SmsNumber m)::integer AS SmsNumberRows,\n"
        "  (SELECT m.SMSNumber FROM Sms_SmsNumber m ORDER BY m.SMSNumber LIMIT 1) AS SMSNumber,\n"
        "  (SELECT m.UserName FROM Sms_SmsNumber m ORDER BY m.SMSNumber LIMIT 1) AS UserName,\n"
        "  'اعتبار ' || (SELECT c.xDescription FROM Str_Config c WHERE lower(rtrim(c.xValue)) = 'sms_charj'\n"
        "                ORDER BY c.tbl_id LIMIT 1) || ' ريال' AS WebSMSCharj\n"
        "FROM n");
}

TStatusDashboard::TStatusDashboard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(statusDashboardText("AdvPanelGroup3"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedWidth(184);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);

    // --- IVR server ------------------------------------------------------------
    pnlIVR = panel("pnlIVR", statusDashboardText("سرور تلفن گويا"));
    auto *ivr = new QGridLayout(pnlIVR);
    ivr->addWidget(new QLabel(statusDashboardText("سرور تلفن گويا :")), 0, 0);
    shIVRServer = new TStatusCircle;
    shIVRServer->setObjectName(statusDashboardText("shIVRServer"));
    ivr->addWidget(shIVRServer, 0, 1, Qt::AlignCenter);
    ivr->addWidget(new QLabel(statusDashboardText("تماس هاي امروز :")), 1, 0);
    DBText6 = dataLabel("DBText6", Qt::black, true);
    ivr->addWidget(DBText6, 1, 1);
    column->addWidget(pnlIVR);

    // --- SMS server ------------------------------------------------------------
    pnlSMS = panel("pnlSMS", statusDashboardText("سرور پيام کوتاه"));
    auto *sms = new QGridLayout(pnlSMS);
    sms->addWidget(new QLabel(statusDashboardText("سرور SMS :")), 0, 0);
    shSMSServer = new TStatusCircle;
    shSMSServer->setObjectName(statusDashboardText("shSMSServer"));
    sms->addWidget(shSMSServer, 0, 1, Qt::AlignCenter);
    struct Row { const char *caption; QLabel *&label; const char *name; QColor color; bool hand; };
    const Row rows[] = {
        {"درانتظار ارسال:", DBText5, "DBText5", QColor(0, 0, 128), false},
        {"پيام جديد:", DBText4, "DBText4", QColor(128, 0, 0), true},
        {"تاريخ گذشته:", DBText2, "DBText2", QColor(128, 128, 0), false},
        {"كل دريافتي:", DBText3, "DBText3", Qt::black, false},
        {"نامعتبر:", DBText8, "DBText8", QColor(128, 128, 128), false},
    };
    int r = 1;
    for (const Row &row : rows) {
        sms->addWidget(new QLabel(statusDashboardText(row.caption)), r, 0);
        row.label = dataLabel(row.name, row.color, row.hand);
        sms->addWidget(row.label, r, 1);
        ++r;
    }
    DBText9 = dataLabel("DBText9", QColor(128, 0, 0), true);
    DBText9->setAlignment(Qt::AlignCenter);
    DBText9->setWordWrap(true);
    sms->addWidget(DBText9, r, 0, 1, 2);
    column->addWidget(pnlSMS);
    column->addStretch(1);

    TimerRefresh = new QTimer(this);
    TimerRefresh->setObjectName(statusDashboardText("TimerRefresh"));
    TimerRefresh->setInterval(5000);
    connect(TimerRefresh, &QTimer::timeout, this, &TStatusDashboard::Refresh);
}

TStatusDashboard::~TStatusDashboard() = default;

QGroupBox *TStatusDashboard::panel(const char *name, const QString &caption)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel *TStatusDashboard::dataLabel(const char *name, const QColor &color, bool hand)
{
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    if (hand)
        label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    return label;
}

void TStatusDashboard::setDatabase(const QSqlDatabase &db)
{
    m_query.reset();
    m_db = db;
}

void TStatusDashboard::Start()
{
    TimerRefresh->start();
}

void TStatusDashboard::Stop()
{
    TimerRefresh->stop();
}

QUrl TStatusDashboard::ChargeUrl(const QString &smsNumber, const QString &userName)
{
    QUrl url(statusDashboardText("https://www.telvarino.ir/public/ChargFromPanel.aspx"));
    url.setQuery(QStringLiteral("number=") + QString::fromLatin1(QUrl::toPercentEncoding(smsNumber))
                     + QStringLiteral("&username=") + QString::fromLatin1(QUrl::toPercentEncoding(userName)),
                 QUrl::StrictMode);
    return url;
}

void TStatusDashboard::blankSms()
{
    for (QLabel *label : {DBText5, DBText4, DBText2, DBText3, DBText8, DBText9})
        label->clear();
    DBText9->setToolTip(QString());
    m_smsNumber.clear();
    m_userName.clear();
    m_countDarNext = 0;
}

bool TStatusDashboard::runStatement(QSqlQuery &q, const QVariant &from, const QVariant &to)
{
    q.bindValue(statusDashboardText(":Ar_DateAz"), from);
    q.bindValue(statusDashboardText(":Ar_DateTa"), to);
    return q.exec() && q.next();
}

bool TStatusDashboard::Refresh()
{
    QSqlDatabase db = m_db.isValid() ? m_db : QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    const PGTransactionStatusType status = PgTransactionStatus(db);
    // A statement still running on the connection (the timer fired inside
    // it): nothing can be sent now; the next tick tries again.
    if (status == PQTRANS_ACTIVE)
        return false;

    // The start-up date of the call count (a station that runs past midnight
    // keeps counting the calls of the day it started on).
    bool dateOk = false;
    QDateTime day;
    if (m_dateLabel)
        day = JalaliStrToDate(m_dateLabel->text().trimmed(), &dateOk);
    const QVariant from = dateOk ? QVariant(QDateTime(day.date(), QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
    const QVariant to = dateOk ? QVariant(QDateTime(day.date(), QTime(23, 59, 59))) : QVariant(QMetaType(QMetaType::QDateTime));

    bool read = false;
    bool lockedOut = false;
    if (!db.isOpen())
        m_query.reset();   // a statement prepared on a closed connection is gone with it
    if (db.isOpen() && status != PQTRANS_INERROR && status != PQTRANS_UNKNOWN) {
        const auto attempt = [&] {
            // Another session holding a table (a restore, a schema change)
            // must not freeze the window: the refresh waits for a lock only
            // briefly, and the session's own setting comes back after it.
            QSqlQuery timeout(db);
            QString previous;
            if (timeout.exec(statusDashboardText("SELECT current_setting('lock_timeout'), "
                                                 "set_config('lock_timeout', '%1ms', false)")
                                 .arg(LockTimeoutMs))
                && timeout.next())
                previous = timeout.value(0).toString();
            timeout.finish();
            bool ok = true;
            if (!m_query) {
                // Not forward-only: the driver would read such a result row by
                // row and keep the connection busy until the query is finished.
                m_query = std::make_unique<QSqlQuery>(db);
                ok = m_query->prepare(RefreshSql());
            }
            ok = ok && runStatement(*m_query, from, to);
            if (!ok)
                lockedOut = m_query->lastError().nativeErrorCode() == statusDashboardText("55P03");
            if (!previous.isEmpty()) {
                // Inside a transaction that the failure aborted, rolling back
                // to the savepoint puts the setting back instead.
                timeout.prepare(statusDashboardText("SELECT set_config('lock_timeout', ?, false)"));
                timeout.addBindValue(previous);
                timeout.exec();
                timeout.finish();
            }
            return ok;
        };
        if (status == PQTRANS_INTRANS) {
            // Inside someone's transaction: a failure (of the preparing as
            // well) must not abort it.
            QSqlQuery sp(db);
            if (sp.exec(statusDashboardText("SAVEPOINT telvarino_dashboard"))) {
                read = attempt();
                sp.exec(read ? statusDashboardText("RELEASE SAVEPOINT telvarino_dashboard")
                             : statusDashboardText("ROLLBACK TO SAVEPOINT telvarino_dashboard"));
            }
        } else {
            read = attempt();
        }
        // A failed statement may have lost its connection or its prepared
        // form: prepare it again next time.
        if (!read)
            m_query.reset();
    }
    // One row in Sms_SmsNumber is the rule; with more the queue counts are
    // not to be trusted (the statement of old failed on them).
    if (read && m_query->value(statusDashboardText("SmsNumberRows")).toInt() > 1) {
        m_query->finish();
        read = false;
    }
    if (!read) {
        // A refresh that waited too long for a lock shows nothing new and
        // takes nothing away: the next tick tries again.
        if (!lockedOut)
            blankSms();
        return false;
    }

    const QSqlRecord q = m_query->record();
    m_query->finish();
    DBText5->setNum(q.value(statusDashboardText("CountDarSaf")).toInt());
    DBText4->setNum(q.value(statusDashboardText("NoRead")).toInt());
    DBText2->setNum(q.value(statusDashboardText("CountExpire")).toInt());
    DBText3->setNum(q.value(statusDashboardText("RecSMS")).toInt());
    DBText8->setNum(q.value(statusDashboardText("SMSNotValid")).toInt());
    const QVariant credit = q.value(statusDashboardText("WebSMSCharj"));
    DBText9->setText(credit.isNull() ? QString() : credit.toString());
    DBText9->setToolTip(DBText9->text());
    m_countDarNext = q.value(statusDashboardText("CountDarNext")).toInt();
    m_smsNumber = q.value(statusDashboardText("SMSNumber")).toString();
    m_userName = q.value(statusDashboardText("UserName")).toString();

    if (!dateOk) {
        DBText6->clear();
        return false;
    }
    DBText6->setNum(q.value(statusDashboardText("CountCall")).toInt());

    int ivr = 0, sms = 0;
    if (!stateNumber(q.value(statusDashboardText("ActiveIVRServer")), &ivr)) {
        return false;
    }
    shIVRServer->setColor(ivr != 0 ? Lime : Red);
    if (!stateNumber(q.value(statusDashboardText("ActiveSmsServer")), &sms))
        return false;
    if (sms == 1)
        shSMSServer->setColor(Lime);
    else if (sms == 2)
        shSMSServer->setColor(Yellow);
    else if (sms == 0)
        shSMSServer->setColor(Red);
    return true;
}

bool TStatusDashboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        QAction *action = watched == DBText6 ? m_callReport.data()
                        : watched == DBText4 ? m_receivedReport.data() : nullptr;
        if (action && action->isEnabled()) {
            action->trigger();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == DBText9) {
        QDesktopServices::openUrl(ChargeUrl(m_smsNumber, m_userName));
        return true;
    } else if (event->type() == QEvent::Enter && watched == DBText9) {
        DBText9->setToolTip(DBText9->text());
    }
    return QWidget::eventFilter(watched, event);
}
