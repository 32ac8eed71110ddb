#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class QSqlDatabase;
class TReportMemoryData;

// The monthly worked-hours report and the monthly attendance grid work on
// the same few rows: the chosen members, their work group's calendar day by
// day with its shift, their counted punches and the holidays. TAttendanceData
// reads them in three set-based statements (no work table, so stations never
// see each other's runs); the day routine and the cell builder below are
// pure C++ and turn one member-day into a report row or a grid cell.
//
//     TAttendanceData data;
//     if (!data.load(db, ids, JalaliDaysBetween(from, to, &error)))
//         MessageDlgPersian(QString(), data.errorText, mbOK, mtError);
//     TReportMemoryData detail, total;
//     BuildWorkedHoursRows(data, &detail, &total);

// --- shifts and punches ---------------------------------------------------

// A shift's three ranges in minutes after midnight; a range "00:00" to
// "00:00" (or NULL, which reads as "00:00") is not in use and lasts 0.
struct TDayShift {
    int id = 0;
    QString name;
    std::array<int, 3> from{};
    std::array<int, 3> to{};
    QString fromText1 = QStringLiteral("00:00"), toText1 = QStringLiteral("00:00"); // range 1 as stored

    bool inUse(int i) const { return from[i] != 0 || to[i] != 0; }
    int length(int i) const { return to[i] - from[i]; }
    int required() const { return length(0) + length(1) + length(2); }
};

// One counted punch (xDelete 0, NULL or 2) of a day.
struct TPunchTime {
    int type = 1;     // 1 entry, 2 exit
    int minute = 0;   // after midnight; a punch at "00:00" is 0, and it is a punch
};

// A member's day as both reports read it.
struct TAttendanceDay {
    const TDayShift *shift = nullptr; // null: no group, no calendar row, or rest
    bool holiday = false;             // any tbl_Holiday row, official or not
    QList<TPunchTime> punches;        // in Io_Id order
    bool future = false;              // after the server's today: not worked yet, so never missed
};

// --- the day routine of the worked-hours report ---------------------------

inline const QString DescRestDay = QStringLiteral("تعطيل شيفت");
inline const QString DescAbsent = QStringLiteral("غيبت روزانه");
inline const QString DescHoliday = QStringLiteral("تعطيل رسمي");

struct TWorkedDay {
    // The first three entries and exits in Io_Id order; missing ones empty.
    std::array<std::optional<int>, 3> in, out;
    std::optional<int> required; // R; empty when the day has no shift
    int present = 0;             // P: the complete pairs only
    int deficit = 0;             // K
    int overtime = 0;            // E
    bool absent = false;
    std::optional<int> holidayWork; // minutes present on a holiday
    std::optional<int> restDayWork; // minutes present on a day without required time
    QString desc;
};

// Pair i counts only when both the i-th entry and the i-th exit exist, so a
// missing punch is never read as midnight. On a day with required time:
// a range in use with its pair complete compares entry and exit with its
// start and end (early entry or late exit is overtime, the other side
// deficit); a range in use without its pair is a deficit of its length; a
// complete pair beyond the shift's ranges is overtime; so overtime minus
// deficit is always present minus required. A day with required time and
// no counted punch at all is an absence. A day after the server's today is
// neither an absence nor a deficit (a report run during the month counts
// only what could have been worked): its required time stands, what its
// punches (if any) show as overtime stands, its deficit is 0.
TWorkedDay ComputeWorkedDay(const TAttendanceDay &day);

// --- the cell builder of the monthly grid ----------------------------------

// The title cell of a day: two-digit day, LF, "-", LF and the weekday as the
// grid writes it ("4 شنبه").
QString GridTitleCell(int day, const QDate &date);
// A member's cell: the first entry and the last exit, the deficit ("کسر=")
// or overtime ("اض=") of the span from one to the other against the required
// time (a span counts only when both punches exist), then "ت.ش" for a day
// without required time or "غ.ر" for one with it and no punch at all, and
// "ت.ر" for a holiday. A day after the server's today without punches shows
// no deficit and no absence. Line breaks are LF.
QString BuildGridCell(const TAttendanceDay &day);

// Weekday names as the attendance reports print them.
QString AttendanceDayName(const QDate &date);
QString AttendanceDayNumberName(const QDate &date); // "4 شنبه", without trailing blanks

// "HH:MM" of minutes after midnight.
QString MinuteText(int minute);
// A sum as the summary writes it: hours, ":" and minutes without leading zeros (2:5).
QString SumText(int minutes);

// The Jalali date texts from `from` to `to`, stepping one calendar day at a
// time through the one converter (so a range to the 30th of a 29-day Esfand
// ends on the 29th). Empty when `from` comes after `to`. A start that is no
// Jalali date, or an end without the shape of one, gives an empty list and a
// Persian message in *error.
QStringList JalaliDaysBetween(const QString &from, const QString &to, QString *error);
// The days of a Jalali month (29 or 30 in Esfand).
QStringList JalaliMonthDayTexts(int year, int month);

// --- reading the rows -----------------------------------------------------

struct TAttendanceMember {
    int id = 0;
    int position = 0; // 1, 2, ... in the order the ids were given
    QString name, family, fatherName;
    QVariant code;
    std::vector<int> shiftOfDay;              // index into TAttendanceData::shifts, -1 none
    std::vector<QList<TPunchTime>> punches;   // per day
};

class TAttendanceData
{
public:
    // Reads, in one read-only snapshot, the members of `ids` (their order by
    // family name, name and id), each member's calendar row and shift per
    // day of `days`, their counted punches in Io_Id order, the holidays and
    // the server's date (the days after it are not yet worked).
    // False with a Persian message in errorText when the database fails, a
    // shift in use holds a range that is not a time, or a punch time is not
    // a time.
    bool load(const QSqlDatabase &db, const QList<int> &ids, const QStringList &days);

    QStringList days;
    std::vector<QDate> dates;           // the Gregorian date of each day
    std::vector<TDayShift> shifts;
    std::vector<bool> holiday;          // per day
    QDate today;                        // the server's date when the rows were read
    std::vector<TAttendanceMember> members;
    QString errorText;

    TAttendanceDay day(const TAttendanceMember &member, int dayIndex) const;
};

// The detail rows (one per member and day) and the summary rows (one per
// member, in family order) of the worked-hours report, with the fields the
// templates name.
void BuildWorkedHoursRows(const TAttendanceData &data, TReportMemoryData *detail, TReportMemoryData *total);
// The grid rows: the title row, then one row per member in family order,
// Field1..Field31 (a column past the month's end stays empty).
void BuildMonthlyGridRows(const TAttendanceData &data, TReportMemoryData *grid);
