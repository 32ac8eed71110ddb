#include "DisciplineCard.h"

#include <QSqlError>
#include <QSqlQuery>

bool DisciplineCard::Totals(const QSqlDatabase &db, int studentId, int yearId, const QDate &from, const QDate &to,
                            TDisciplineTotals *totals, QString *error)
{
    QSqlQuery q(db);
    // The range is [first day, the day after the last): the last second of
    // the last day counts whole.
    q.prepare(QStringLiteral(
        "WITH ev AS ("
        "  SELECT e.Enz_Id, e.Type, COALESCE(e.Score, 0) AS Score, COALESCE(e.NumEghmaz, 0) AS NumEghmaz"
        "    FROM Ans_StdEnzebat se JOIN Ans_Enzebat e ON e.Enz_Id = se.Enz_Ref"
        "   WHERE se.Student_Ref = :student AND se.xYear_Ref = :year"
        "     AND (CAST(:ranged AS integer) = 0 OR (se.xDate >= :az AND se.xDate < :ta))),"
        " sums AS ("
        "  SELECT COALESCE((SELECT sum(CASE WHEN g.n > g.tolerated THEN -g.total ELSE 0 END)"
        "                     FROM (SELECT count(*) AS n, max(NumEghmaz) AS tolerated, sum(Score) AS total"
        "                             FROM ev WHERE Type = 0 GROUP BY Enz_Id) g), 0)::float8 AS SumManfi,"
        "         COALESCE((SELECT sum(Score) FROM ev WHERE Type = 1), 0)::float8 AS SumMosbat)"
        "SELECT SumManfi, SumMosbat,"
        "       CASE WHEN 20 + SumManfi + SumMosbat >= 20 THEN 20 ELSE 20 + SumManfi + SumMosbat END AS Moadel,"
        "       CASE WHEN 20 + SumManfi + SumMosbat > 20 THEN SumManfi + SumMosbat END AS Tashvigh"
        "  FROM sums"));
    const bool ranged = from.isValid() && to.isValid();
    q.bindValue(QStringLiteral(":student"), studentId);
    q.bindValue(QStringLiteral(":year"), yearId);
    q.bindValue(QStringLiteral(":ranged"), ranged ? 1 : 0);
    q.bindValue(QStringLiteral(":az"), ranged ? QVariant(from.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)));
    q.bindValue(QStringLiteral(":ta"), ranged ? QVariant(to.addDays(1).startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)));
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    totals->SumManfi = q.value(0).toDouble();
    totals->SumMosbat = q.value(1).toDouble();
    totals->Moadel = q.value(2).toDouble();
    totals->Tashvigh = q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toDouble());
    return true;
}
