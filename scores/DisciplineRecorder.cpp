/*
 * Builds parent notices from a template and records one discipline item for each student. Record
 * reads the database clock and the SMS line once, then wraps each student's recordOne in a
 * transaction of its own: commit on success, rollback on any failure. recordOne reads the
 * student's row, inserts the event, then queues one message for each chosen parent kind that has a
 * number.
 */
#include "DisciplineRecorder.h"

#include "DMSmsMain.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Only the first occurrence is replaced; a second placeholder stays in the text as written.
QString replaceFirst(QString text, const QString &what, const QString &with)
{
    const int at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
    return text;
}
}

QString TDisciplineRecorder::DefaultTemplate()
{
    return QStringLiteral("ولي دانش آموز *ن* *ف* عملکرد \" *ع* \" در *ت* براي فرزند شما ثبت شد");
}

QString TDisciplineRecorder::NoticeText(const QString &templ, const QString &name, const QString &family,
                                        const QString &date, const QString &title)
{
    // Replacements run in sequence, so a placeholder inside an already substituted value can
    // itself be replaced by a later step.
    QString text = replaceFirst(templ, QStringLiteral("*ن*"), name.trimmed());
    text = replaceFirst(text, QStringLiteral("*ف*"), family.trimmed());
    text = replaceFirst(text, QStringLiteral("*ت*"), date);
    text = replaceFirst(text, QStringLiteral("*ع*"), title);
    return text.trimmed();
}

TDisciplineRecorder::Result TDisciplineRecorder::Record(const QList<int> &studentIds) const
{
    Result result;
    QSqlDatabase db = QSqlDatabase::database();
    QString line;
    // If the query fails, the local clock is used. The database time is cut to milliseconds, and
    // every queued message of this run shares it.
    QDateTime now = QDateTime::currentDateTime();
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT clock_timestamp()::timestamp(3)")) && q.next())
            now = q.value(0).toDateTime();
        // The line stays empty when Sms is off or the number table has no row.
        if (Sms && q.exec(QStringLiteral("SELECT SMSNumber FROM Sms_SmsNumber LIMIT 1")) && q.next())
            line = q.value(0).toString().trimmed();
    }
    for (int id : studentIds) {
        QString error;
        // A transaction that cannot begin is reported for that student, and the loop moves on.
        if (!db.transaction()) {
            result.Failures.append({id, db.lastError().text()});
            continue;
        }
        // Commit runs only after recordOne succeeds; a failed commit is handled like a failed
        // record.
        if (recordOne(id, line, now, &error) && db.commit()) {
            ++result.Recorded;
        } else {
            // recordOne's own message comes first; the database's last error is used only when it
            // left none.
            if (error.isEmpty())
                error = db.lastError().text();
            db.rollback();
            result.Failures.append({id, error});
        }
    }
    return result;
}

bool TDisciplineRecorder::recordOne(int studentId, const QString &line, const QDateTime &now, QString *error) const
{
    // The default connection is the one Record opened its transaction on, so these statements fall
    // inside it.
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT Class_Ref, Name, Family, Mobile, FatherMobile, ModerMobile, ActiveYet "
                             "FROM Ans_Student WHERE Student_Id = ?"));
    q.addBindValue(studentId);
    if (!q.exec() || !q.next()) {
        *error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("student not found");
        return false;
    }
    const QVariant classRef = q.value(0);
    const QString name = q.value(1).toString(), family = q.value(2).toString();
    const QVariant mobile = q.value(3), father = q.value(4), mother = q.value(5), activeYet = q.value(6);

    QSqlQuery ins;
    ins.prepare(QStringLiteral("INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xDate, xDesc, xYear_Ref, Class_Ref) "
                               "VALUES (?, ?, ?, ?, ?, ?)"));
    ins.addBindValue(studentId);
    ins.addBindValue(EnzId);
    ins.addBindValue(Date);
    ins.addBindValue(Note.trimmed());
    ins.addBindValue(YearId);
    // A student without a class is inserted with an integer-typed NULL.
    ins.addBindValue(classRef.isNull() ? QVariant(QMetaType(QMetaType::Int)) : classRef);
    if (!ins.exec()) {
        *error = ins.lastError().text();
        return false;
    }
    // With SMS off, or no parent kind chosen, the inserted event is all there is to do.
    if (!Sms || !(Father || Mother || ActiveParent))
        return true;
    const QString msg = NoticeText(Template, name, family, DateText, EnzTitle);
    QList<TSmsNumberKind> kinds;
    if (Father)
        kinds << nkFather;
    if (Mother)
        kinds << nkMother;
    if (ActiveParent)
        kinds << nkActiveParent;
    // Father, mother and active parent are handled in that order. The first queue failure returns
    // false, and Record then rolls back the student's transaction.
    for (TSmsNumberKind kind : kinds) {
        const TSmsNumberChoice choice = TDMSmsMain::ChooseNumber(kind, mobile, father, mother, activeYet);
        if (choice.isEmpty())
            continue;   // no number of that parent: no notice, no message
        TSmsQueueRow row;
        row.StudentRef = studentId;
        row.Label = QStringLiteral("انضباطي");
        row.Msg = msg;
        row.Phone = choice.Number;
        row.AutoSendDate = now;
        row.SendPriority = 0;
        row.TryMax = 2;
        row.Flash = 1;
        row.IsNeedDelivery = 1;
        row.ActiveYet = choice.ActiveYet;
        row.SMSNumber = line;
        if (!DMSmsMain) {
            *error = QStringLiteral("SMS module missing");
            return false;
        }
        // Any result other than qrQueued counts as a failure of this student.
        if (DMSmsMain->QueueSms(row, drNone, error) != qrQueued)
            return false;
    }
    return true;
}
