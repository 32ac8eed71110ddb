/*
 * Stands in for the SMS sender on the Sms_SMS table. run selects the due rows in Sms_Id order and
 * collects them all, then updates each row in turn. The new status comes from statusOf, keyed by
 * the trimmed phone number, or else from defaultStatus. The first failed statement stops the run.
 */
#include "SmsServerScript.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

int SmsServerScript::run(const QDateTime &now)
{
    QSqlQuery due;
    due.prepare(QStringLiteral("SELECT Sms_Id, Phone FROM Sms_SMS"
                               " WHERE COALESCE(Send_FeedBack, 0) = 0 AND COALESCE(TryNo, 0) < TryMax"
                               "   AND COALESCE(IsValid, 0) = 0 AND AutoSendDate <= :now ORDER BY Sms_Id"));
    due.bindValue(QStringLiteral(":now"), now);
    if (!due.exec()) {
        qWarning() << due.lastError().text();
        return -1;
    }
    // Every due row is read before any UPDATE runs, so the updates never interleave with walking
    // the SELECT's results.
    QList<QPair<int, QString>> rows;
    while (due.next())
        rows.append({due.value(0).toInt(), due.value(1).toString()});
    for (const auto &[id, phone] : rows) {
        // Trimming lets a stored number with stray spaces still match its scripted key.
        const int status = statusOf.value(phone.trimmed(), defaultStatus);
        QSqlQuery write;
        // Each use of a value has its own placeholder, bound to the same value below. SendDate
        // stays NULL for status 0 and DeliveryDate is set only for 3. The casts give the bound
        // moment a timestamp type inside the CASE expressions.
        write.prepare(QStringLiteral(
            "UPDATE Sms_SMS SET TryNo = COALESCE(TryNo, 0) + 1, Send_FeedBack = :status,"
            " SendDate = CASE WHEN :status2 <> 0 THEN CAST(:now AS timestamp) END,"
            " Send_FeedDate = CAST(:now2 AS timestamp),"
            " DeliveryDate = CASE WHEN :status3 = 3 THEN CAST(:now3 AS timestamp) END WHERE Sms_Id = :id"));
        write.bindValue(QStringLiteral(":status"), status);
        write.bindValue(QStringLiteral(":status2"), status);
        write.bindValue(QStringLiteral(":now"), now);
        write.bindValue(QStringLiteral(":now2"), now);
        write.bindValue(QStringLiteral(":status3"), status);
        write.bindValue(QStringLiteral(":now3"), now);
        write.bindValue(QStringLiteral(":id"), id);
        if (!write.exec()) {
            qWarning() << write.lastError().text();
            // Rows updated before the failure keep their changes.
            return -1;
        }
    }
    // 0 when nothing was due.
    return int(rows.size());
}
