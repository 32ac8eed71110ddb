/*
 * Implements both attendance reports over one in-memory snapshot. TAttendanceData::load fills the
 * day texts, their dates, the distinct shifts, each member's per-day shift index and punches, the
 * holidays and the server date. day() assembles one member-day from those vectors.
 * ComputeWorkedDay turns a member-day into minutes, and BuildGridCell turns it into a cell text.
 * BuildWorkedHoursRows and BuildMonthlyGridRows walk members and days and append rows. load must
 * run first, and every per-day vector is indexed by a day's position in days.
 */
#include "WorkedHours.h"

#include "AttendanceTools.h"
#include "Jalali.h"
#include "MemberPickList.h"
#include "ReportDataSource.h"
#include "SysUtil.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {
// Printed for a missing punch and used as the text of a NULL shift range.
const QString NoPunch = QStringLiteral("00:00");
const QChar LF = QLatin1Char('\n');

// A missing punch and a real punch at midnight both print "00:00"; only the optional tells them
// apart.
QString OptionalMinuteText(const std::optional<int> &minute)
{
    return minute ? MinuteText(*minute) : NoPunch;
}

// An empty optional becomes a typed null int, so the report field is NULL rather than 0.
QVariant OptionalInt(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

QVariant NullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// Builds an array literal such as "{4,7,9}" for the "= ANY(CAST(:ids AS int[]))" filters in load.
QString IdArray(const QList<int> &ids)
{
    QStringList list;
    list.reserve(ids.size());
    for (int id : ids)
        list << QString::number(id);
    return u'{' + list.join(u',') + u'}';
}

// Sundays first, as QDate::dayOfWeek() % 7 counts.
const char16_t *const DayNames[] = {u"يکشنبه", u"دوشنبه", u"سه شنبه", u"چهارشنبه", u"پنجشنبه", u"جمعه", u"شنبه"};
// Indexed like DayNames: dayOfWeek() runs 1 (Monday) to 7 (Sunday), and % 7 turns Sunday into 0.
const char16_t *const DayNumberNames[] = {u"1 شنبه", u"2 شنبه", u"3 شنبه", u"4 شنبه", u"5 شنبه", u"جمعه", u"شنبه"};
}

QString MinuteText(int minute)
{
    // Example: 485 gives "08:05". Hours are padded to two digits but not wrapped, so 1500 gives
    // "25:00".
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

QString SumText(int minutes)
{
    // Example: 125 gives "2:5". Each part is cut to its first four characters.
    return QString::number(minutes / 60).left(4) + u':' + QString::number(minutes % 60).left(4);
}

QString AttendanceDayName(const QDate &date)
{
    // An invalid date gives an empty name instead of indexing the table.
    return date.isValid() ? QString::fromUtf16(DayNames[date.dayOfWeek() % 7]) : QString();
}

QString AttendanceDayNumberName(const QDate &date)
{
    return date.isValid() ? QString::fromUtf16(DayNumberNames[date.dayOfWeek() % 7]) : QString();
}

TWorkedDay ComputeWorkedDay(const TAttendanceDay &day)
{
    TWorkedDay r;
    int entries = 0, exits = 0;
    // Slots fill by rank in Io_Id order, so the i-th entry pairs with the i-th exit, not with the
    // next exit in time. Punches past the third of a type are ignored.
    for (const TPunchTime &p : day.punches) {
        if (p.type == 1 && entries < 3)
            r.in[entries++] = p.minute;
        else if (p.type == 2 && exits < 3)
            r.out[exits++] = p.minute;
    }
    // Example: entries 08:00 and 12:00 with one exit at 11:30. Pair 0 adds 210 minutes, and pair 1
    // has no exit and adds nothing.
    for (int i = 0; i < 3; ++i)
        if (r.in[i] && r.out[i])
            r.present += *r.out[i] - *r.in[i];

    if (day.shift)
        r.required = day.shift->required();
    // A shift whose ranges sum to 0 leaves required at 0 and is handled like a day without a
    // shift.
    const bool shiftDay = r.required && *r.required != 0;
    if (shiftDay) {
        const TDayShift &s = *day.shift;
        // Example: range 08:00–16:00 with pair 07:50–15:30. 480−470=+10 adds 10 overtime, and
        // 930−960=−30 adds 30 deficit. Present 460 minus required 480 equals 10−30.
        auto boundary = [&r](int d) {
            if (d > 0)
                r.overtime += d;
            else
                r.deficit -= d;
        };
        for (int i = 0; i < 3; ++i) {
            const bool pair = r.in[i] && r.out[i];
            if (s.inUse(i)) {
                if (pair) {
                    boundary(s.from[i] - *r.in[i]);  // came in before the start
                    boundary(*r.out[i] - s.to[i]);   // left after the end
                } else {
                    // Even a lone entry or exit in this slot leaves the whole range as deficit.
                    r.deficit += s.length(i);
                }
            } else if (pair) {
                r.overtime += *r.out[i] - *r.in[i];
            }
        }
        // Absence needs no counted punch at all. One unpaired punch avoids it while its range
        // still counts as deficit.
        if (day.punches.isEmpty()) {
            r.absent = true;
            r.desc = DescAbsent;
        }
    } else {
        r.desc = DescRestDay;
    }
    // Runs after the shift rules, so a future day keeps required and overtime. Only its deficit,
    // absence and absence text are dropped; a rest-day text stays.
    if (day.future) {
        r.deficit = 0;
        r.absent = false;
        if (r.desc == DescAbsent)
            r.desc.clear();
    }
    // Replaces any earlier description. Deficit and absence computed above still stand on a past
    // holiday.
    if (day.holiday)
        r.desc = DescHoliday;
    // A holiday takes the present minutes even on a shift day. A non-holiday day with required
    // time leaves both fields empty.
    if (r.present != 0) {
        if (day.holiday)
            r.holidayWork = r.present;
        else if (!shiftDay)
            r.restDayWork = r.present;
    }
    return r;
}

QString GridTitleCell(int day, const QDate &date)
{
    return TwoDigitStr(day) + LF + u'-' + LF + AttendanceDayNumberName(date);
}

QString BuildGridCell(const TAttendanceDay &day)
{
    std::optional<int> in, out;
    // Unlike ComputeWorkedDay, the cell takes the earliest entry and the latest exit of the whole
    // day, whatever their order.
    for (const TPunchTime &p : day.punches) {
        if (p.type == 1 && (!in || p.minute < *in))
            in = p.minute;
        else if (p.type == 2 && (!out || p.minute > *out))
            out = p.minute;
    }
    QString cell;
    if (in)
        cell += MinuteText(*in) + LF + u'-' + LF;
    if (out)
        cell += MinuteText(*out);
    const int required = day.shift ? day.shift->required() : 0;
    if (required != 0) {
        // A future day with no punch is not compared. Example: required 480 with entry 08:00 and
        // exit 15:00 gives span 420, which shows "کسر=" and 60 minutes.
        if (!day.future || !day.punches.isEmpty()) {
            // With only one of the two punches the span is 0, so the whole required time shows as
            // deficit.
            const int span = in && out ? *out - *in : 0;
            if (span < required)
                cell += LF + QStringLiteral("کسر=") + LF + Str_MinuteTo_HM(required - span);
            else if (span > required)
                cell += LF + QStringLiteral("اض=") + LF + Str_MinuteTo_HM(span - required);
        }
        if (day.punches.isEmpty() && !day.future)
            cell += LF + QStringLiteral("غ.ر");
    } else {
        cell += LF + QStringLiteral("ت.ش");
    }
    if (day.holiday)
        cell += LF + QStringLiteral("ت.ر");
    return cell;
}

QStringList JalaliDaysBetween(const QString &from, const QString &to, QString *error)
{
    QStringList days;
    // The marks are stripped so the texts parse and compare as plain digits and slashes.
    const QString a = QString(from).remove(RightToLeftMark).trimmed();
    const QString b = QString(to).remove(RightToLeftMark).trimmed();
    // The end is compared as text, so it only needs the shape of a date
    // (the 30th of a 29-day Esfand ends the range on the 29th).
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}/(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])$"));
    if (!IsValidJalaliDate(a) || !shape.match(b).hasMatch()) {
        if (error)
            *error = QStringLiteral("تاريخ ابتدا يا انتهاي محدوده درست نيست.");
        return days;
    }
    QDate date = JalaliStrToDate(a).date();
    // Each next date is converted back to text, and the loop stops once that text sorts after b.
    // This relies on the fixed-width shape the expression checks for b. A start after the end
    // yields no day.
    for (QString text = a; text <= b; text = DateToJalaliStr(date).remove(RightToLeftMark)) {
        days << text;
        date = date.addDays(1);
    }
    return days;
}

QStringList JalaliMonthDayTexts(int year, int month)
{
    QStringList days;
    const int length = Jalali::monthLength(year, month);
    for (int d = 1; d <= length; ++d)
        days << QStringLiteral("%1/%2/%3").arg(year, 4, 10, QLatin1Char('0')).arg(TwoDigitStr(month), TwoDigitStr(d));
    return days;
}

TAttendanceDay TAttendanceData::day(const TAttendanceMember &member, int dayIndex) const
{
    TAttendanceDay d;
    // −1 marks a day without a shift. The returned pointer points into shifts and stays valid only
    // while that vector is unchanged.
    const int shift = member.shiftOfDay[size_t(dayIndex)];
    d.shift = shift >= 0 ? &shifts[size_t(shift)] : nullptr;
    d.holiday = holiday[size_t(dayIndex)];
    d.punches = member.punches[size_t(dayIndex)];
    // Without a server date, for example after load returned early, no day counts as future.
    d.future = today.isValid() && dates[size_t(dayIndex)] > today;
    return d;
}

bool TAttendanceData::load(const QSqlDatabase &db, const QList<int> &ids, const QStringList &dayTexts)
{
    // Every per-day container is rebuilt before the early return, so day() and the builders can
    // index them even when ids is empty.
    days = dayTexts;
    dates.clear();
    shifts.clear();
    members.clear();
    errorText.clear();
    today = QDate();
    holiday.assign(size_t(days.size()), false);
    QHash<QString, int> dayIndex;
    for (int i = 0; i < days.size(); ++i) {
        dayIndex.insert(days[i], i);
        dates.push_back(JalaliStrToDate(days[i]).date());
    }
    if (ids.isEmpty() || days.isEmpty())
        return true;
    const QString idArray = IdArray(ids);
    const QString first = days.first(), last = days.last();

    QSqlDatabase conn = db;
    // The three statements read one snapshot, so a punch or calendar saved
    // meanwhile cannot half-appear in the report.
    const bool own = conn.transaction();
    if (own)
        QSqlQuery(conn).exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    // Clearing members means a caller that ignores the return still sees no partial rows.
    auto fail = [&](const QString &message) {
        errorText = message;
        members.clear();
        if (own)
            conn.rollback();
        return false;
    };
    auto dbFail = [&](const QSqlQuery &q) {
        return fail(QStringLiteral("اشکال در خواندن اطلاعات حضور و غياب") + LF + q.lastError().text());
    };

    // The members with their calendar rows and shifts.
    QHash<int, int> positionOf;
    // Positions are 1-based in the order of ids. A repeated id keeps its last position.
    for (int i = 0; i < ids.size(); ++i)
        positionOf.insert(ids[i], i + 1);
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    // The LEFT JOINs keep a member with no calendar row as one row with NULL day and shift. ORDER
    // BY keeps each member's rows together, which the loop below relies on.
    q.prepare(QStringLiteral(
        "SELECT s.Student_Id, s.Name, s.Family, s.FatherName, s.Code, d.xDate, sh.SH_ID, sh.SH_Name,"
        "       sh.SH_From1, sh.SH_To1, sh.SH_From2, sh.SH_To2, sh.SH_From3, sh.SH_To3"
        "  FROM Ans_Student s"
        "  LEFT JOIN tbl_GroupKariDtl d ON d.Group_Ref = s.Group_Ref AND d.xDate BETWEEN :a AND :b"
        "  LEFT JOIN tbl_Shifts sh ON sh.SH_ID = d.Sh_Ref"
        " WHERE s.Student_Id = ANY(CAST(:ids AS int[]))"
        " ORDER BY s.Family, s.Name, s.Student_Id"));
    q.bindValue(QStringLiteral(":a"), first);
    q.bindValue(QStringLiteral(":b"), last);
    q.bindValue(QStringLiteral(":ids"), idArray);
    if (!q.exec())
        return dbFail(q);
    QHash<int, int> shiftIndex;  // SH_ID -> index
    QHash<int, size_t> memberIndex;
    const size_t dayCount = size_t(days.size());
    while (q.next()) {
        const int id = q.value(0).toInt();
        // A new member starts whenever the id changes from the previous row.
        if (members.empty() || members.back().id != id) {
            TAttendanceMember m;
            m.id = id;
            m.position = positionOf.value(id);
            m.name = q.value(1).toString().trimmed();
            m.family = q.value(2).toString().trimmed();
            m.fatherName = q.value(3).toString().trimmed();
            m.code = q.value(4);
            m.shiftOfDay.assign(dayCount, -1);
            m.punches.resize(dayCount);
            memberIndex.insert(id, members.size());
            members.push_back(std::move(m));
        }
        // A member with no calendar row still has an entry, with every day at −1.
        if (q.isNull(6))
            continue;
        // A calendar row whose date text is not one of the requested days is skipped.
        const auto day = dayIndex.constFind(q.value(5).toString());
        if (day == dayIndex.constEnd())
            continue;
        const int shiftId = q.value(6).toInt();
        auto known = shiftIndex.constFind(shiftId);
        // Each shift is parsed once and shared by index across members and days.
        if (known == shiftIndex.constEnd()) {
            TDayShift s;
            s.id = shiftId;
            s.name = q.value(7).toString().trimmed();
            for (int i = 0; i < 3; ++i) {
                // A range left NULL reads as "00:00"; the blank mask or any
                // other text is no time and the shift must be mended first.
                for (int end = 0; end < 2; ++end) {
                    const QVariant v = q.value(8 + 2 * i + end);
                    const QString text = v.isNull() ? NoPunch : v.toString();
                    const std::optional<int> minute = HMToMinute(text);
                    if (!minute)
                        return fail(QStringLiteral("ساعت هاي شيفت «%1» (کد %2) درست وارد نشده است ؛ \"%3\" ساعت نيست.\n"
                                                   "ابتدا اين شيفت را در «معرفي شيفت ها» اصلاح نماييد.")
                                        .arg(s.name, QString::number(shiftId), text));
                    (end == 0 ? s.from : s.to)[size_t(i)] = *minute;
                    // Range 1 keeps its stored text for the report's sh_From and sh_To columns.
                    if (i == 0)
                        (end == 0 ? s.fromText1 : s.toText1) = text;
                }
            }
            // insert returns an iterator to the new entry, so known now holds the new index.
            known = shiftIndex.insert(shiftId, int(shifts.size()));
            shifts.push_back(s);
        }
        // The current row always belongs to the last member pushed.
        members.back().shiftOfDay[size_t(*day)] = *known;
    }

    // Their counted punches, in the order they were written.
    q.prepare(QStringLiteral(
        "SELECT Student_Ref, xDate, xTime, Type FROM Ans_IO"
        " WHERE Student_Ref = ANY(CAST(:ids AS int[])) AND xDate BETWEEN :a AND :b AND COALESCE(xDelete, 0) IN (0, 2)"
        " ORDER BY Io_Id"));
    q.bindValue(QStringLiteral(":a"), first);
    q.bindValue(QStringLiteral(":b"), last);
    q.bindValue(QStringLiteral(":ids"), idArray);
    if (!q.exec())
        return dbFail(q);
    while (q.next()) {
        const auto member = memberIndex.constFind(q.value(0).toInt());
        const auto day = dayIndex.constFind(q.value(1).toString());
        // Punches of ids without a member row, or on dates outside the range, are dropped, as are
        // types other than 1 and 2.
        if (member == memberIndex.constEnd() || day == dayIndex.constEnd())
            continue;
        const int type = q.value(3).toInt();
        if (type != 1 && type != 2)
            continue;
        const QString time = q.value(2).toString();
        const std::optional<int> minute = HMToMinute(time);
        if (!minute) {
            const TAttendanceMember &m = members[*member];
            return fail(QStringLiteral("ساعت \"%1\" در ورود و خروج %2 %3 (تاريخ %4) درست نيست.\n"
                                       "ابتدا آن را در بررسي ورود و خروج اصلاح نماييد.")
                            .arg(time, m.name, m.family, days[*day]));
        }
        // Rows arrive in Io_Id order, which gives ComputeWorkedDay its pairing order.
        members[*member].punches[size_t(*day)].append({type, *minute});
    }

    // Today comes from the server clock inside the snapshot, not from the station's clock.
    if (!q.exec(QStringLiteral("SELECT CAST(clock_timestamp() AS date)")) || !q.next())
        return dbFail(q);
    today = q.value(0).toDate();

    q.prepare(QStringLiteral("SELECT Holiday FROM tbl_Holiday WHERE Holiday BETWEEN :a AND :b"));
    q.bindValue(QStringLiteral(":a"), first);
    q.bindValue(QStringLiteral(":b"), last);
    if (!q.exec())
        return dbFail(q);
    // Holidays are matched by date text, like the calendar rows and punches.
    while (q.next()) {
        const auto day = dayIndex.constFind(q.value(0).toString());
        if (day != dayIndex.constEnd())
            holiday[size_t(*day)] = true;
    }
    if (own)
        conn.commit();
    return true;
}

void BuildWorkedHoursRows(const TAttendanceData &data, TReportMemoryData *detail, TReportMemoryData *total)
{
    // Rows are cleared before the fields are set.
    detail->clearRows();
    detail->setFields({QStringLiteral("xID"), QStringLiteral("Student_Ref"), QStringLiteral("xDate"),
                       QStringLiteral("sh_From"), QStringLiteral("sh_To"), QStringLiteral("DayName"),
                       QStringLiteral("In1"), QStringLiteral("Out1"), QStringLiteral("In2"), QStringLiteral("Out2"),
                       QStringLiteral("In3"), QStringLiteral("Out3"), QStringLiteral("KarkardLazem"),
                       QStringLiteral("KarkardLazemMin"), QStringLiteral("ModatHozur"), QStringLiteral("ModatHozurMin"),
                       QStringLiteral("Kasr"), QStringLiteral("KasrMin"), QStringLiteral("Ezafe"),
                       QStringLiteral("EzafeMin"), QStringLiteral("Gheibat"), QStringLiteral("Tatil"),
                       QStringLiteral("KarkardTatilRasmi"), QStringLiteral("KarkardTatilShift"), QStringLiteral("xDesc"),
                       QStringLiteral("Name"), QStringLiteral("Family"), QStringLiteral("Code"),
                       QStringLiteral("FatherName")});
    total->clearRows();
    total->setFields({QStringLiteral("Student_Ref"), QStringLiteral("Name"), QStringLiteral("Family"),
                      QStringLiteral("Code"), QStringLiteral("FatherName"), QStringLiteral("Gheibat"),
                      QStringLiteral("Kasr"), QStringLiteral("Ezafe"), QStringLiteral("Hozur"),
                      QStringLiteral("KarkardLazem"), QStringLiteral("KasrMin"), QStringLiteral("EzafeMin"),
                      QStringLiteral("ModatHozurMin"), QStringLiteral("KarkardLazemMin"),
                      QStringLiteral("KarkardTatilRasmi"), QStringLiteral("KarkardTatilShift")});
    // xID counts from 1 across all members and days.
    int xId = 0;
    for (const TAttendanceMember &m : data.members) {
        const QString code = MemberCodeText(m.code);
        int absent = 0, deficit = 0, overtime = 0, present = 0, required = 0;
        std::optional<int> holidayWork, restDayWork;
        for (int i = 0; i < data.days.size(); ++i) {
            const TAttendanceDay day = data.day(m, i);
            const TWorkedDay w = ComputeWorkedDay(day);
            const QString required1 = w.required ? Str_MinuteTo_HM(*w.required) : QString();
            // Values follow the setFields order exactly. The Tatil column is always a null int.
            detail->appendRow({++xId, m.id, data.days[i], day.shift ? day.shift->fromText1 : NoPunch,
                               day.shift ? day.shift->toText1 : NoPunch, AttendanceDayName(data.dates[size_t(i)]),
                               OptionalMinuteText(w.in[0]), OptionalMinuteText(w.out[0]),
                               OptionalMinuteText(w.in[1]), OptionalMinuteText(w.out[1]),
                               OptionalMinuteText(w.in[2]), OptionalMinuteText(w.out[2]),
                               w.required ? QVariant(required1) : NullText(), OptionalInt(w.required),
                               Str_MinuteTo_HM(w.present), w.present, Str_MinuteTo_HM(w.deficit), w.deficit,
                               Str_MinuteTo_HM(w.overtime), w.overtime,
                               w.absent ? QVariant(1) : QVariant(QMetaType::fromType<int>()),
                               QVariant(QMetaType::fromType<int>()), OptionalInt(w.holidayWork),
                               OptionalInt(w.restDayWork), w.desc.isEmpty() ? NullText() : QVariant(w.desc), m.name,
                               m.family, code, m.fatherName});
            absent += w.absent ? 1 : 0;
            deficit += w.deficit;
            overtime += w.overtime;
            present += w.present;
            // A day without a shift adds 0 to the required sum.
            required += w.required.value_or(0);
            // These stay empty unless some day had such work, so the summary shows NULL rather
            // than "0:0".
            if (w.holidayWork)
                holidayWork = holidayWork.value_or(0) + *w.holidayWork;
            if (w.restDayWork)
                restDayWork = restDayWork.value_or(0) + *w.restDayWork;
        }
        // An absence count of 0 is written as NULL.
        total->appendRow({m.id, m.name, m.family, code, m.fatherName,
                          absent ? QVariant(absent) : QVariant(QMetaType::fromType<int>()), SumText(deficit),
                          SumText(overtime), SumText(present), SumText(required), deficit, overtime, present, required,
                          holidayWork ? QVariant(SumText(*holidayWork)) : NullText(),
                          restDayWork ? QVariant(SumText(*restDayWork)) : NullText()});
    }
}

void BuildMonthlyGridRows(const TAttendanceData &data, TReportMemoryData *grid)
{
    QStringList fields{QStringLiteral("xID"), QStringLiteral("xRow"), QStringLiteral("Student_Ref")};
    for (int k = 1; k <= 31; ++k)
        fields << QStringLiteral("Field%1").arg(k);
    fields << QStringLiteral("xName") << QStringLiteral("xCode");
    grid->clearRows();
    grid->setFields(fields);
    const QVariant nullInt(QMetaType::fromType<int>());
    // The title row has xID 1, and member rows get position+1 (2, 3, …), so the title sorts first.
    QVariantList title{1, nullInt, nullInt};
    for (int k = 0; k < 31; ++k)
        title << (k < data.days.size() ? QVariant(GridTitleCell(k + 1, data.dates[size_t(k)])) : NullText());
    title << NullText() << NullText();
    grid->appendRow(title);
    for (const TAttendanceMember &m : data.members) {
        // xRow is the member's 1-based position in the given ids, not in the family-name order the
        // rows follow.
        QVariantList row{m.position + 1, m.position, m.id};
        for (int k = 0; k < 31; ++k)
            row << (k < data.days.size() ? QVariant(BuildGridCell(data.day(m, k))) : NullText());
        row << QVariant(m.name + u'-' + m.family) << QVariant(MemberCodeText(m.code));
        grid->appendRow(row);
    }
}
