#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QVariant>

// The totals of a student's discipline card over the events of a school
// year, optionally within [from, to] (whole days): the deduction of the
// undesirable items whose count passes their tolerable count, the sum of
// the desirable items, the mark out of 20 and the encouragement above it.
// An empty score or tolerable count counts as 0.
struct TDisciplineTotals {
    double SumManfi = 0;
    double SumMosbat = 0;
    double Moadel = 20;
    QVariant Tashvigh;   // NULL unless the mark would pass 20
};

namespace DisciplineCard {
// One statement; false (with the database's text) when it fails.
bool Totals(const QSqlDatabase &db, int studentId, int yearId, const QDate &from, const QDate &to,
            TDisciplineTotals *totals, QString *error = nullptr);
}
