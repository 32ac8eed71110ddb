/*
 * Builds the SMS data module's datasets and its one group-sending command at construction, each
 * owned by the module through its QObject parent, and publishes the instance in the global
 * DMSmsMain. The static half holds the sending rules every window shares. QueueSql assembles the
 * insert for a duplicate rule, QueueParams fills it from a TSmsQueueRow, and QueueSms or
 * QueueSmsRows run it one row at a time or through one prepared statement. ChooseNumber and
 * NormalizePhone decide which number a row gets. StatusCode, with its text, hint and picture
 * lookups, turns a stored row's columns into one of fifteen report states.
 */
#include "DMSmsMain.h"

#include "DataSet.h"
#include "LoginContext.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance, so code reaching the module through it must expect null before construction or after
// destruction.
TDMSmsMain *DMSmsMain = nullptr;

namespace {
// Turns a UTF-8 literal into a QString, so the Persian texts in the SQL and the tables below keep
// their characters.
QString S(const char *text) { return QString::fromUtf8(text); }

// Indexed by StatusCode's result: fifteen entries for the codes 0 to 14, which StatusFilterText
// guards.
const char *const StatusFilterTexts[] = {"در صف ارسال", "خطا در ارسال", "نامشخص", "رسيده به گوشي", "نرسيده به گوشي",
                                         "رسيده به مخابرات", "نرسيده به مخابرات", "نامشخص در مخابرات", "کمبود شارژ",
                                         "شماره اشتباه", "عدم دريافت گزارش", "بلک ليست", "متن اشتباه", "غير فعال",
                                         "تاريخ گذشته"};
// Also fifteen entries in StatusCode's order. The entries are kept apart from the filter texts
// because the hint wording differs at several positions.
const char *const StatusHints[] = {"در صف ارسال", "خطا در ارسال", "وضعيت نامشخص", "رسيده به گوشي", "نرسيده به گوشي",
                                   "رسيده به مرکز مخابراتي", "نرسيده به مرکز مخابراتي",
                                   "زسيده به مرکز - وضعيت نامشخص", "عدم اعتبار", "شماره اشتباه", "تاريخ گذشته",
                                   "بلک ليست", "متن اشتباه", "غير فعال", "تاريخ گذشته"};

// Returns the fallback both for a null value and for one that does not convert to an int. For
// example, an empty string or "x" gives the fallback, and "3" gives 3.
int intOr(const QVariant &v, int fallback)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return v.isNull() || !ok ? fallback : n;
}
}

// The datasets are only configured here and none is opened. Each is named after its member so it
// can be found by object name.
TDMSmsMain::TDMSmsMain(QObject *parent)
    : QObject(parent)
{
    DMSmsMain = this;
    // The settings are one row; should there ever be more, the oldest holds.
    qrSetup = query("qrSetup", {S("Select  Top 1 * From Sms_Setup Order By Setup_Id")});
    qrSetup->setUpdateTable(S("Sms_Setup"));
    qrSetup->setKeyField(S("Setup_Id"));
    qrDefaultSms = query("qrDefaultSms", {S("Select Sms_ID, GrpName_Ref, SmsName, SmsText, Flg From Sms_DefaultSms"),
                                          S("Order By Sms_ID")});
    // A member counts as active when OutPutDate is NULL or holds one of the two placeholder dates;
    // casting to date makes a placeholder with a time part match as well.
    qrMemberList = query("qrMemberList",
                         {S("Select Student_ID, PersonType,"),
                          S("       (CASE PersonType WHEN 0 THEN 'دانش آموز' WHEN 1 THEN 'پرسنل' END)::varchar(20) AS PersonDesc,"),
                          S("       Name, Family, FatherName, FatherMobile, ModerMobile, Mobile"),
                          S("  From Ans_Student"), S(" Where (OutPutDate IS NULL OR OutPutDate::date IN ('1900-01-01', '1899-12-30'))"),
                          S(" Order By Family, Name")});
    qrSmsNumberList = query("qrSmsNumberList", {S("Select * From Sms_SmsNumber Order By SMSNumber")});
    // Ordered by StationStat_ID descending, so the most recent registration of this station comes
    // first when the station appears more than once.
    QrFindUserSys = query("QrFindUserSys",
                          {S("Select st.User_Ref, st.StationCode, p.EmpName, p.EmpFamily, COALESCE(u.Admin, 0) AS Admin"),
                           S("  From Lev_StationStat st"), S("  Join Lev_User u On u.User_id = st.User_Ref"),
                           S("  Left Join Prs_Employment p On p.Employment_Id = u.Employment_Ref"),
                           S(" Where st.StationCode = :Ar_StationCode"), S(" Order By st.StationStat_ID Desc")});
    // The station code is bound just before every open, so a dataset reopened after the login
    // context changes looks for the current station.
    connect(QrFindUserSys, &TDataSet::beforeOpen, this,
            [this] { QrFindUserSys->setParam(S("Ar_StationCode"), LoginContext().StationCode); });
    // Every argument is cast explicitly so PostgreSQL can resolve the overloaded function from
    // untyped bound parameters, including NULLs.
    sp_SendSMSGroup = new TSqlCommand(this);
    sp_SendSMSGroup->setObjectName(S("sp_SendSMSGroup"));
    sp_SendSMSGroup->setSql(
        {S("SELECT SMS_SendSMSGroup(CAST(:Ar_Body AS text), CAST(:Ar_Label AS varchar), CAST(:Ar_SendDate AS timestamp),"),
         S("       CAST(:Ar_User_Ref AS integer), CAST(:Ar_SMSNumber AS varchar), CAST(:Ar_IsNeedDelivery AS integer),"),
         S("       CAST(:Ar_Flag AS integer), CAST(:DuplicateCount AS integer), CAST(:Ar_TryMax AS integer),"),
         S("       CAST(:Ar_IPAddress AS varchar))")});
    // Undated contests sort after dated ones (NULLS LAST); the type column 0 reads as contest and
    // anything else as poll.
    qrElection = query("qrElection",
                       {S("Select e.*, e.DateAz AS TimeAz, e.DateTa AS TimeTa,"),
                        S("       (CASE WHEN e.xType = 0 THEN 'مسابقه' ELSE 'نظر سنجي' END)::varchar(20) AS xTypeDesc"),
                        S("  From Sms_Election e"), S(" Order By e.DateAz Desc NULLS LAST")});
    qrElection->setUpdateTable(S("Sms_Election"));
    qrElection->setKeyField(S("Election_Id"));
    // Reads from a view but writes through the Sms_MenuPrv table keyed by MenuCode, so the view
    // must expose that key column.
    qrMenuPrvList = query("qrMenuPrvList", {S("Select * From vw_Sms_MenuPrvList"), S("Order By MenuCode")});
    qrMenuPrvList->setUpdateTable(S("Sms_MenuPrv"));
    qrMenuPrvList->setKeyField(S("MenuCode"));
    // Likewise reads vw_SMS_SmsDefault and writes back to Sms_DefaultSms by Sms_ID.
    qrSmsDefault = query("qrSmsDefault", {S("Select * From vw_SMS_SmsDefault"), S("Order By Sms_ID")});
    qrSmsDefault->setUpdateTable(S("Sms_DefaultSms"));
    qrSmsDefault->setKeyField(S("Sms_ID"));
    qrMsgPublic = query("qrMsgPublic", {S("Select Code_Id, NameE, NameF, Msg, xFlag, Disable From Sms_MsgPublic"),
                                        S("Order By Code_Id")});
    qrMsgPublic->setUpdateTable(S("Sms_MsgPublic"));
    qrMsgPublic->setKeyField(S("Code_Id"));
}

// The guard keeps a destroyed older instance from clearing the pointer a newer one has already
// taken.
TDMSmsMain::~TDMSmsMain()
{
    if (DMSmsMain == this)
        DMSmsMain = nullptr;
}

// The dataset is parented to the module, so all datasets go when the module is deleted.
TDataSet *TDMSmsMain::query(const char *name, const QStringList &lines)
{
    auto *ds = new TDataSet(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSql(lines);
    return ds;
}

// Read from the login context on every call, so rows queued after a change of user carry the new
// user.
int TDMSmsMain::QueueUserId()
{
    return LoginContext().UserId;
}

// INSERT ... SELECT rather than INSERT ... VALUES lets a WHERE NOT EXISTS clause skip a row whose
// twin exists. The statement then affects zero rows, which QueueSms reports as qrDuplicate.
// IsValid and Send_FeedBack always start at 0.
QStringList TDMSmsMain::QueueSql(TSmsDuplicateRule rule)
{
    QStringList sql{
        S("INSERT INTO Sms_SMS (User_Ref, Student_Ref, GrpSmsName_Ref, Msg, Phone, AutoSendDate, SendPriority,"),
        S("                     TryMax, IsNeedDelivery, IsValid, Flash, ActiveYet, LenSms, SMSNumber, Send_FeedBack,"),
        S("                     SMSGroup_Ref)"),
        S("SELECT CAST(:Ar_User_Ref AS integer), CAST(:Ar_Student_Ref AS integer), CAST(:Ar_Label AS varchar(50)),"),
        S("       CAST(:Ar_Msg AS text), CAST(:Ar_Phone AS varchar(20)), CAST(:Ar_AutoSendDate AS timestamp(3)),"),
        S("       CAST(:Ar_SendPriority AS smallint), CAST(:Ar_TryMax AS integer), CAST(:Ar_IsNeedDelivery AS smallint),"),
        S("       0, CAST(:Ar_Flash AS smallint), CAST(:Ar_ActiveYet AS smallint), CAST(:Ar_LenSms AS varchar(50)),"),
        S("       CAST(:Ar_SMSNumber AS varchar(50)), 0, CAST(:Ar_SMSGroup_Ref AS integer)")};
    switch (rule) {
    case drNone:
        break;
    // Twin means the same trimmed phone at exactly the same send moment, compared at millisecond
    // precision (timestamp(3)).
    case drPhoneAndTime:
        sql << S(" WHERE NOT EXISTS (SELECT 1 FROM Sms_SMS WHERE Phone = CAST(:Ar_Phone AS varchar(20))")
            << S("                     AND AutoSendDate = CAST(:Ar_AutoSendDate AS timestamp(3)))");
        break;
    // Same member, same label and same moment. Both member rules share this text and differ only
    // in the optional ActiveYet test added below.
    case drMemberLabelTime:
    case drMemberLabelTimeActiveYet:
        sql << S(" WHERE NOT EXISTS (SELECT 1 FROM Sms_SMS WHERE Student_Ref = CAST(:Ar_Student_Ref AS integer)")
            << S("                     AND GrpSmsName_Ref = CAST(:Ar_Label AS varchar(50))")
            << S("                     AND AutoSendDate = CAST(:Ar_AutoSendDate AS timestamp(3))");
        // IS NOT DISTINCT FROM makes two NULL ActiveYet values count as equal, so staff rows or
        // rows without a parent choice still find their twin.
        if (rule == drMemberLabelTimeActiveYet)
            sql << S("                     AND ActiveYet IS NOT DISTINCT FROM CAST(:Ar_ActiveYet AS smallint)");
        // Closes the NOT EXISTS subquery that both member rules opened above.
        sql << S("                  )");
        break;
    }
    return sql;
}

// The queue statement's parameters for one row (names without the colon).
static QList<std::pair<QString, QVariant>> QueueParams(const TSmsQueueRow &row)
{
    // Turns a null variant of any type into a plain invalid QVariant before binding, so the typed
    // CASTs in the statement decide the NULL's type.
    const auto orNull = [](const QVariant &v) { return v.isNull() ? QVariant() : v; };
    // TryMax below 1 is replaced by 2, and both the phone and LenSms are trimmed before binding.
    // Every parameter named in QueueSql is bound, whatever the rule, so unused ones simply go
    // unreferenced.
    return {{S("Ar_User_Ref"), TDMSmsMain::QueueUserId()},
            {S("Ar_Student_Ref"), orNull(row.StudentRef)},
            {S("Ar_Label"), row.Label},
            {S("Ar_Msg"), row.Msg},
            {S("Ar_Phone"), row.Phone.trimmed()},
            {S("Ar_AutoSendDate"), row.AutoSendDate},
            {S("Ar_SendPriority"), row.SendPriority},
            {S("Ar_TryMax"), row.TryMax >= 1 ? row.TryMax : 2},
            {S("Ar_IsNeedDelivery"), row.IsNeedDelivery},
            {S("Ar_Flash"), row.Flash},
            {S("Ar_ActiveYet"), orNull(row.ActiveYet)},
            {S("Ar_LenSms"), row.LenSms.isNull() ? QVariant() : QVariant(row.LenSms.toString().trimmed())},
            {S("Ar_SMSNumber"), orNull(row.SMSNumber)},
            {S("Ar_SMSGroup_Ref"), orNull(row.SMSGroupRef)}};
}

// Result order of checks: a blank phone gives qrNoNumber without touching the database; an invalid
// send moment gives qrFailed with an error text; only then is the statement run.
TSmsQueueResult TDMSmsMain::QueueSms(const TSmsQueueRow &row, TSmsDuplicateRule rule, QString *error)
{
    // Trimming first means a phone of only spaces counts as no number.
    if (row.Phone.trimmed().isEmpty()) {
        // Left for the writer to count; the log keeps whom it missed.
        qInfo().noquote() << "SMS not queued, no number:" << row.Label << "member" << row.StudentRef.toString();
        return qrNoNumber;
    }
    if (!row.AutoSendDate.isValid()) {
        if (error)
            *error = S("no send moment");
        return qrFailed;
    }
    // A fresh command per call, run on whatever connection TSqlCommand uses by default; a caller's
    // surrounding transaction covers it only if that is the same connection.
    TSqlCommand cm;
    cm.setSql(QueueSql(rule));
    for (const auto &[name, value] : QueueParams(row))
        cm.setParam(name, value);
    if (!cm.execute()) {
        if (error)
            *error = cm.lastError();
        return qrFailed;
    }
    // Zero rows affected can only come from the NOT EXISTS clause, so it is read as a duplicate
    // rather than a failure.
    return cm.rowsAffected() == 0 ? qrDuplicate : qrQueued;
}

// Prepared once and re-bound per row. With 500 rows where 20 have no number and 30 are twins, 450
// is returned. An invalid send moment or a failed execution stops at once with -1, leaving earlier
// inserts to the caller's transaction.
int TDMSmsMain::QueueSmsRows(const QList<TSmsQueueRow> &rows, TSmsDuplicateRule rule, QString *error)
{
    // Runs on the default connection, which is the one a caller's QSqlDatabase::database()
    // transaction covers.
    QSqlQuery q;
    if (!q.prepare(QueueSql(rule).join(u'\n'))) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    int written = 0;
    for (const TSmsQueueRow &row : rows) {
        // Rows without a number are skipped silently and are not counted; callers that report them
        // count them themselves.
        if (row.Phone.trimmed().isEmpty())
            continue;
        if (!row.AutoSendDate.isValid()) {
            if (error)
                *error = S("no send moment");
            return -1;
        }
        for (const auto &[name, value] : QueueParams(row))
            q.bindValue(QLatin1Char(':') + name, value);
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return -1;
        }
        // Adds 0 for a twin found by the rule and 1 for an inserted row, so the total counts only
        // new rows.
        written += q.numRowsAffected();
    }
    return written;
}

// Mother, father and own map to ActiveYet 0, 1 and 2. For nkActiveParent with activeYet "1" the
// father's number is chosen; with "0" the mother's; with NULL, "2" or text, no number at all.
TSmsNumberChoice TDMSmsMain::ChooseNumber(TSmsNumberKind kind, const QVariant &mobile, const QVariant &fatherMobile,
                                          const QVariant &moderMobile, const QVariant &activeYet)
{
    TSmsNumberChoice choice;
    QVariant number;
    switch (kind) {
    case nkMother:
        number = moderMobile;
        choice.ActiveYet = 0;
        break;
    case nkFather:
        number = fatherMobile;
        choice.ActiveYet = 1;
        break;
    case nkOwn:
        number = mobile;
        choice.ActiveYet = 2;
        break;
    case nkActiveParent: {
        // Only a parent marked 0 or 1 is the active one; anything else names
        // nobody, as the database's choice does.
        bool ok = false;
        // toInt's ok flag rejects text that is not a number, and the isNull test rejects a NULL,
        // which would otherwise convert to 0 and pick the mother.
        const int active = activeYet.toInt(&ok);
        if (!activeYet.isNull() && ok && active == 1) {
            number = fatherMobile;
            choice.ActiveYet = 1;
        } else if (!activeYet.isNull() && ok && active == 0) {
            number = moderMobile;
            choice.ActiveYet = 0;
        }
        break;
    }
    }
    // A NULL or blank number yields an empty string, and then ActiveYet is dropped to NULL so the
    // caller never records a parent choice without a number.
    choice.Number = number.isNull() ? QString() : number.toString().trimmed();
    if (choice.Number.isEmpty())
        choice.ActiveYet = QVariant();
    return choice;
}

// For example "+۹۸ ۹۱۲" becomes "+98912". A plus is accepted only before any digit has been kept,
// and any other character (a dash, a letter or another script's digit) makes the whole result
// empty.
QString TDMSmsMain::NormalizePhone(const QString &typed)
{
    QString out;
    for (const QChar c : typed) {
        // Blanks and three invisible formatting marks are skipped rather than rejected, since
        // pasted numbers often carry them.
        const ushort u = c.unicode();
        if (c.isSpace() || u == 0x200F || u == 0x200E || u == 0x200C)
            continue;
        if (u >= 0x06F0 && u <= 0x06F9)        // Persian digits
            out += QChar('0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)   // Arabic-Indic digits
            out += QChar('0' + (u - 0x0660));
        else if (c.isDigit() && u < 0x80)
            out += c;
        else if (c == QLatin1Char('+') && out.isEmpty())
            out += c;
        else
            return QString();
    }
    // A lone "+" and anything over 20 characters count as no number. For example, "+98" followed
    // by 17 digits is exactly 20 characters and still passes.
    if (out.size() > 20 || out == S("+"))
        return QString();
    return out;
}

bool TDMSmsMain::IsValidPhone(const QString &typed)
{
    return !NormalizePhone(typed).isEmpty();
}

// For example, a row with feedback 0, sent on day D and read on day D+3 with TryNo 1 and TryMax 2
// gives 14. The same row with TryNo 2 falls through, gives 13 if IsValid is 1, and otherwise gives
// 0.
int TDMSmsMain::StatusCode(const QVariant &sendFeedBack, const QVariant &isValid, const QDateTime &autoSendDate,
                           const QVariant &tryNo, const QVariant &tryMax, const QDate &today)
{
    // A NULL or non-numeric Send_FeedBack counts as 0, the waiting state, so it can still become
    // expired.
    const int code = intOr(sendFeedBack, 0);
    if (code == 0 && autoSendDate.isValid() && autoSendDate.date().daysTo(today) >= 2 && !tryMax.isNull()
        && intOr(tryNo, 0) < tryMax.toInt())
        return 14;
    // Held (13) is checked only after expiry, so an expired held row reads 14.
    if (intOr(isValid, 0) == 1)
        return 13;
    // Server codes outside 0 to 12, negative ones included, read as 2.
    return code >= 0 && code <= 12 ? code : 2;
}

// Status codes outside 0 to 14 give an empty text instead of reading past the table.
QString TDMSmsMain::StatusFilterText(int status)
{
    return status >= 0 && status <= 14 ? S(StatusFilterTexts[status]) : QString();
}

QString TDMSmsMain::StatusHint(int status)
{
    return status >= 0 && status <= 14 ? S(StatusHints[status]) : QString();
}

// The status is zero-padded to two digits, so 3 names "pSysImage/SmsStatus/03.png" and 14 names
// "14.png".
QString TDMSmsMain::StatusPictureName(int status)
{
    return QStringLiteral("pSysImage/SmsStatus/%1.png").arg(status, 2, 10, QLatin1Char('0'));
}
