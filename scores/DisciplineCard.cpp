/*
 * Computes a student's discipline totals with one call to Ans_EnzebatTotals and copies its single
 * row into TDisciplineTotals.
 */
#include "DisciplineCard.h"

#include <QSqlError>
#include <QSqlQuery>

bool DisciplineCard::Totals(const QSqlDatabase &db, int studentId, int yearId, const QDate &from, const QDate &to,
                            TDisciplineTotals *totals, QString *error)
{
    QSqlQuery q(db);
    // The range is [first day, the day after the last): the last second of
    // the last day counts whole.
    q.prepare(QStringLiteral("SELECT SumManfi, SumMosbat, Moadel, Tashvigh FROM Ans_EnzebatTotals(:student, :year, :az, :ta)"));
    // Both dates must be valid for a range; otherwise both bounds go as null date-times. With from
    // = 1 Mehr and to = 30 Mehr, the bounds are the start of 1 Mehr and the start of 31 Mehr.
    const bool ranged = from.isValid() && to.isValid();
    q.bindValue(QStringLiteral(":student"), studentId);
    q.bindValue(QStringLiteral(":year"), yearId);
    q.bindValue(QStringLiteral(":az"), ranged ? QVariant(from.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)));
    q.bindValue(QStringLiteral(":ta"), ranged ? QVariant(to.addDays(1).startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)));
    // A call that returns no row also fails; the error text may then be empty.
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    totals->SumManfi = q.value(0).toDouble();
    totals->SumMosbat = q.value(1).toDouble();
    totals->Moadel = q.value(2).toDouble();
    // A NULL encouragement stays an invalid QVariant rather than becoming 0.
    totals->Tashvigh = q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toDouble());
    return true;
}
