#pragma once
// ScoreValue: what a score's number means, decided once for every window,
// import and report of the scores subsystem. The database routines of
// 300_scores_values.sql give the same answers (a test holds the two side by
// side), so a value typed here, imported from a workbook or averaged on the
// server is read the same way everywhere.
//
//   const TypedScore s = ScoreValue::cutTypedScore(u"12.349"_s);   // ok, 12.34
//   if (s.ok && ScoreValue::acceptsScore(s.value, 20)) ...          // entry rule
//   ScoreValue::counts(num, azNum)        // enters sums, averages and counts
//   ScoreValue::cutDecimal(average)       // 13.999999 -> 14.00, 15.666666 -> 15.66
//   ScoreValue::denseRank(own, all)       // 18, 18, 17 -> 1, 1, 2
//
// Rules kept here:
// - A typed score is cut toward zero to two decimals from its decimal text,
//   never through a binary float (12.2 stays 12.2). Empty text is no score.
// - A row counts when Num is set, is not the absent mark -1 and its ceiling
//   AzNum is above 0; it counts on 20 as Num*20/AzNum. A score of 0 counts.
// - Numbers are written as the old server wrote floats: six significant
//   digits, no exponent; an average is cut from that text.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace ScoreValue {

// The mark shown in place of an absent score (Num = -1).
inline constexpr double AbsentMark = -1;
QString absentLetter();

// --- typed scores ---------------------------------------------------------------------
struct TypedScore {
    bool ok = false;                // false: the text is no number
    std::optional<double> value;    // empty text: ok and no value
};
// Cuts the decimal text toward zero to two decimals (Persian digits and the
// Persian decimal separator are read too). "12.349" -> 12.34, "-0.555" -> -0.55.
TypedScore cutTypedScore(const QString &text);

// The entry rule of a numeric list: -1 <= value <= ceiling; no value passes.
bool acceptsScore(const std::optional<double> &value, double azNum);
// A ceiling is a number above 0; anything else is refused.
std::optional<double> ceilingFromText(const QString &text);

// --- counting -------------------------------------------------------------------------
bool counts(const QVariant &num, const QVariant &azNum);
// Num*20/AzNum for a row that counts, else no value.
std::optional<double> on20(const QVariant &num, const QVariant &azNum);

// --- text -------------------------------------------------------------------------------
// The float as the old server wrote it: six significant digits, no exponent,
// no trailing zeros ("14", "15.6667", "0.5").
QString scoreText(double value);
// Cuts a number's text after the first '.' to two digits ("13.999" -> "13.99").
QString cutDecimalText(const QString &text);
// An average cut to two decimals after it was written as scoreText.
double cutDecimal(double value);
// What a list shows for Num: empty for none, the absent letter for -1.
QString shownText(const QVariant &num);

// --- ranks --------------------------------------------------------------------------------
// Number of distinct set values >= own; no value ranks 0 (and sorts first).
int denseRank(const std::optional<double> &own, const QList<std::optional<double>> &all);
// One plus the number of set values strictly greater than own; no value ranks 0.
int competitionRank(const std::optional<double> &own, const QList<std::optional<double>> &all);

// --- dates and members ----------------------------------------------------------------------
// A date range as [first day 00:00, the day after the last 00:00): the whole
// last day counts, fractions of its last second too.
QDateTime rangeStart(const QDate &first);
QDateTime rangeEnd(const QDate &last);
bool inRange(const QDateTime &when, const QDate &first, const QDate &last);
// A member is active while OutPutDate is empty: NULL or one of the zero dates.
bool isActiveMember(const QVariant &outPutDate);

} // namespace ScoreValue
