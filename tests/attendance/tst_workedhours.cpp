/*
 * Tests the day arithmetic of the monthly worked-hours report and the monthly grid without a
 * database: ComputeWorkedDay, BuildGridCell, GridTitleCell, the Jalali day lists and the minute
 * texts. shiftOf and punchesOf turn the compact day texts into a TDayShift and a TPunchTime list.
 * Each test points a TAttendanceDay at the shift (nullptr for "rest"), sets the holiday flag and
 * the punches, then compares fields or text. everyMissingPunch recomputes its expectation
 * independently over all 64 punch subsets.
 */
#include <QtTest>

#include "AttendanceTools.h"
#include "WorkedHours.h"

// The day routine of the monthly worked-hours report and the cell builder of
// the monthly grid, on days written as text: a shift as its ranges
// ("07:30-12:00,13:00-17:00"; "rest" for no shift, "none" for a shift with
// no range in use) and the day's counted punches in the order they were
// written ("I07:40 O13:20": I an entry, O an exit).
namespace {
// "none" and "rest" both return a shift with no range set; the tests tell "rest" apart by passing
// nullptr instead of the shift. The HMToMinute results are dereferenced unchecked, so every range
// must be well-formed HH:MM-HH:MM text.
TDayShift shiftOf(const QString &text)
{
    TDayShift s;
    s.id = 1;
    s.name = QStringLiteral("صبح");
    if (text == QLatin1String("none") || text == QLatin1String("rest"))
        return s;
    const QStringList ranges = text.split(u',');
    for (int i = 0; i < ranges.size(); ++i) {
        const QStringList ends = ranges[i].split(u'-');
        s.from[size_t(i)] = *HMToMinute(ends[0]);
        s.to[size_t(i)] = *HMToMinute(ends[1]);
    }
    return s;
}

// Order is kept as written, which matters because ComputeWorkedDay pairs the i-th entry with the
// i-th exit. Any token not starting with 'I' becomes an exit.
QList<TPunchTime> punchesOf(const QString &text)
{
    QList<TPunchTime> punches;
    for (const QString &p : text.split(u' ', Qt::SkipEmptyParts))
        punches.append({p.startsWith(u'I') ? 1 : 2, *HMToMinute(p.mid(1))});
    return punches;
}

// Labels and day marks expected in grid cells: the deficit and overtime labels, then the rest,
// absence and holiday marks.
const QString Kasr = QStringLiteral("کسر=");
const QString Ezafe = QStringLiteral("اض=");
const QString RestMark = QStringLiteral("ت.ش");
const QString AbsentMark = QStringLiteral("غ.ر");
const QString HolidayMark = QStringLiteral("ت.ر");
}

class TstWorkedHours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedDay_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<QString>("punches");
        // The day's deficit and overtime are kept apart and never netted. Late in and late out
        // gives 10 of deficit and 20 of overtime, so 20 - 10 = 370 - 360.
        QTest::addColumn<int>("required");    // -1: no shift (NULL)
        QTest::addColumn<int>("present");
        QTest::addColumn<int>("deficit");
        QTest::addColumn<int>("overtime");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<int>("holidayWork"); // -1: NULL
        QTest::addColumn<int>("restDayWork"); // -1: NULL

        const QString morning = QStringLiteral("07:30-13:30");
        const QString split = QStringLiteral("07:30-12:00,13:00-17:00");
        QTest::newRow("late in, early out") << morning << false << "I07:40 O13:20" << 360 << 340 << 20 << 0 << false << "" << -1 << -1;
        QTest::newRow("early in, late out") << morning << false << "I07:20 O13:40" << 360 << 380 << 0 << 20 << false << "" << -1 << -1;
        QTest::newRow("late in, late out: both") << morning << false << "I07:40 O13:50" << 360 << 370 << 10 << 20 << false << "" << -1 << -1;
        // Absence needs a shift day with no punches at all. A lone entry or a lone exit gives
        // present 0 and the whole 360 as deficit without marking absence.
        QTest::newRow("shift day without punches") << morning << false << "" << 360 << 0 << 360 << 0 << true << DescAbsent << -1 << -1;
        QTest::newRow("entry without exit: not midnight") << morning << false << "I07:40" << 360 << 0 << 360 << 0 << false << "" << -1 << -1;
        QTest::newRow("exit without entry: not midnight") << morning << false << "O13:30" << 360 << 0 << 360 << 0 << false << "" << -1 << -1;
        // Pairing goes by type, so an exit written before its entry still makes the pair
        // 07:30-13:30.
        QTest::newRow("exit written before the entry") << morning << false << "O13:30 I07:30" << 360 << 360 << 0 << 0 << false << "" << -1 << -1;
        // Required is 270 + 240 = 510, present is 270 + 230 = 500, and the 10-minute late second
        // entry is the deficit.
        QTest::newRow("two ranges") << split << false << "I07:30 O12:00 I13:10 O17:00" << 510 << 500 << 10 << 0 << false << "" << -1 << -1;
        QTest::newRow("two ranges, second exit missing") << split << false << "I07:30 O12:00 I13:10" << 510 << 270 << 240 << 0 << false << "" << -1 << -1;
        QTest::newRow("two ranges, second pair missing") << split << false << "I07:30 O12:00" << 510 << 270 << 240 << 0 << false << "" << -1 << -1;
        // The i-th entry pairs with the i-th exit, whatever their times.
        QTest::newRow("two ranges, first exit missing") << split << false << "I07:30 I13:00 O17:00" << 510 << 570 << 240 << 300 << false << "" << -1 << -1;
        QTest::newRow("third entry against the third start")
            << "07:30-12:00,13:00-17:00,18:00-20:00" << false << "I07:30 O12:00 I13:00 O17:00 I18:05 O20:00"
            << 630 << 625 << 5 << 0 << false << "" << -1 << -1;
        // A pair past the only range is all overtime: 360 in the range plus 60.
        QTest::newRow("pair beyond the shift's ranges is overtime") << morning << false << "I07:30 O13:30 I15:00 O16:00" << 360 << 420 << 0 << 60 << false << "" << -1 << -1;
        // The first pair leaves 13:30 - 10:00 = 210 as deficit, the next two pairs (30 + 30) fall
        // beyond the single range as overtime, and the fourth pair is not counted.
        QTest::newRow("fourth pair ignored")
            << morning << false << "I07:30 O10:00 I10:30 O11:00 I11:30 O12:00 I12:30 O13:30"
            << 360 << 210 << 210 << 60 << false << "" << -1 << -1;
        // A punch at 00:00 is a real time, not a missing one.
        QTest::newRow("punch at 00:00 is a punch") << "00:00-08:00" << false << "I00:00 O08:00" << 480 << 480 << 0 << 0 << false << "" << -1 << -1;
        // The entry is 450 minutes before the 07:30 start, so present is 810 and all 450 is
        // overtime.
        QTest::newRow("entry at 00:00 on a morning shift") << morning << false << "I00:00 O13:30" << 360 << 810 << 0 << 450 << false << "" << -1 << -1;
        // With no shift, required is NULL and all present time goes to restDayWork.
        QTest::newRow("no calendar row: rest day work") << "rest" << false << "I08:00 O12:00" << -1 << 240 << 0 << 0 << false << DescRestDay << -1 << 240;
        QTest::newRow("no group, no punch") << "rest" << false << "" << -1 << 0 << 0 << 0 << false << DescRestDay << -1 << -1;
        // A shift with no range in use has required 0 but is still treated as a rest day.
        QTest::newRow("shift without ranges in use") << "none" << false << "I08:00 O12:00" << 0 << 240 << 0 << 0 << false << DescRestDay << -1 << 240;
        // A holiday on a shift day without punches still counts as absent with the whole deficit.
        QTest::newRow("holiday on a shift day without punches") << morning << true << "" << 360 << 0 << 360 << 0 << true << DescHoliday << -1 << -1;
        QTest::newRow("work on a holiday") << morning << true << "I07:30 O10:30" << 360 << 180 << 180 << 0 << false << DescHoliday << 180 << -1;
        QTest::newRow("work on a holiday without shift") << "rest" << true << "I09:00 O10:00" << -1 << 60 << 0 << 0 << false << DescHoliday << 60 << -1;
    }

    void workedDay()
    {
        QFETCH(QString, shift);
        QFETCH(bool, holiday);
        QFETCH(QString, punches);
        const TDayShift s = shiftOf(shift);
        TAttendanceDay day;
        // s lives until the end of the function, so the pointer stays valid while ComputeWorkedDay
        // runs.
        day.shift = shift == QLatin1String("rest") ? nullptr : &s;
        day.holiday = holiday;
        day.punches = punchesOf(punches);
        const TWorkedDay w = ComputeWorkedDay(day);
        QTEST(w.required.value_or(-1), "required");
        QTEST(w.present, "present");
        QTEST(w.deficit, "deficit");
        QTEST(w.overtime, "overtime");
        QTEST(w.absent, "absent");
        QTEST(w.desc, "desc");
        QTEST(w.holidayWork.value_or(-1), "holidayWork");
        QTEST(w.restDayWork.value_or(-1), "restDayWork");
        // The invariant is checked only when required is known and non-zero.
        if (w.required && *w.required != 0)
            QCOMPARE(w.overtime - w.deficit, w.present - *w.required);
    }

    // Every way the six punches of a three-range day can be missing: only
    // complete pairs count, nothing reads as midnight, and overtime minus
    // deficit stays present minus required.
    void everyMissingPunch()
    {
        // Ranges of 180, 150 and 120 minutes, so required is 450.
        const TDayShift s = shiftOf(QStringLiteral("07:00-10:00,10:30-13:00,14:00-16:00"));
        // Entries at even indices and exits at odd ones: 07:10 late, 10:00 on time, 10:20 early,
        // 13:30 late, 14:00 on time, 15:50 early.
        const int times[6] = {7 * 60 + 10, 10 * 60, 10 * 60 + 20, 13 * 60 + 30, 14 * 60, 15 * 60 + 50};
        // Bit k of mask keeps punch k, so all 64 subsets are tried, including none (mask 0) and
        // all six (mask 63).
        for (int mask = 0; mask < 64; ++mask) {
            TAttendanceDay day;
            day.shift = &s;
            for (int k = 0; k < 6; ++k)
                if (mask & (1 << k))
                    day.punches.append({k % 2 == 0 ? 1 : 2, times[k]});
            const TWorkedDay w = ComputeWorkedDay(day);
            // The i-th entry and the i-th exit make pair i.
            QList<int> entries, exits;
            for (const TPunchTime &p : day.punches)
                (p.type == 1 ? entries : exits) << p.minute;
            const int pairs = int(std::min(entries.size(), exits.size()));
            int present = 0, missingLength = 0;
            for (int i = 0; i < pairs; ++i)
                present += exits[i] - entries[i];
            // Each range with no pair must add at least its whole length to the deficit.
            for (int i = pairs; i < 3; ++i)
                missingLength += s.length(i);
            // The mask in the message identifies the failing subset.
            const QByteArray where = "punches mask " + QByteArray::number(mask);
            QVERIFY2(w.present == present, where.constData());
            QVERIFY2(w.overtime - w.deficit == w.present - s.required(), where.constData());
            QVERIFY2(w.deficit >= missingLength, where.constData());
            QVERIFY2(w.absent == (mask == 0), where.constData());
        }
    }

    // A cell's lines are the entry, "-", the exit, then a deficit or overtime label with H:MM,
    // then the marks, with the holiday mark last. The cell takes the earliest entry and the last
    // exit, unlike the pairing in ComputeWorkedDay.
    void gridCell_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<QString>("punches");
        QTest::addColumn<QStringList>("lines");

        const QString morning = QStringLiteral("07:30-13:30");
        QTest::newRow("late entry") << morning << false << "I07:35 O13:30"
                                    << QStringList{"07:35", "-", "13:30", Kasr, "0:05"};
        QTest::newRow("shift day without punches") << morning << false << "" << QStringList{"", Kasr, "6:00", AbsentMark};
        QTest::newRow("rest day without punches") << "rest" << false << "" << QStringList{"", RestMark};
        QTest::newRow("rest day with punches") << "rest" << false << "I08:00 O12:00" << QStringList{"08:00", "-", "12:00", RestMark};
        // The span is 07:30-13:40 = 370 against a 360 shift, so 0:10 is shown as overtime.
        QTest::newRow("holiday mark last") << morning << true << "I07:30 O13:40"
                                           << QStringList{"07:30", "-", "13:40", Ezafe, "0:10", HolidayMark};
        QTest::newRow("holiday without punches") << morning << true << ""
                                                 << QStringList{"", Kasr, "6:00", AbsentMark, HolidayMark};
        QTest::newRow("two entries: the earlier") << morning << false << "I07:50 I07:35 O13:30"
                                                  << QStringList{"07:35", "-", "13:30", Kasr, "0:05"};
        QTest::newRow("two exits: the last") << morning << false << "I07:30 O12:00 O13:40"
                                             << QStringList{"07:30", "-", "13:40", Ezafe, "0:10"};
        // With no exit the exit line stays empty and the whole 6:00 is deficit, but the absence
        // mark is not added.
        QTest::newRow("entry only: whole deficit, no absence") << morning << false << "I07:35"
                                                               << QStringList{"07:35", "-", "", Kasr, "6:00"};
        QTest::newRow("exit only") << morning << false << "O13:30" << QStringList{"13:30", Kasr, "6:00"};
        QTest::newRow("span equal to the shift") << morning << false << "I07:30 O13:30" << QStringList{"07:30", "-", "13:30"};
        // The span 00:00-06:00 is 360 minutes, the shift's length, so no deficit or overtime line
        // appears even though it lies outside the shift.
        QTest::newRow("entry at 00:00") << morning << false << "I00:00 O06:00" << QStringList{"00:00", "-", "06:00"};
    }

    void gridCell()
    {
        QFETCH(QString, shift);
        QFETCH(bool, holiday);
        QFETCH(QString, punches);
        QFETCH(QStringList, lines);
        const TDayShift s = shiftOf(shift);
        TAttendanceDay day;
        day.shift = shift == QLatin1String("rest") ? nullptr : &s;
        day.holiday = holiday;
        day.punches = punchesOf(punches);
        QCOMPARE(BuildGridCell(day), lines.join(u'\n'));
    }

    void titleCell()
    {
        // 1403/01/05 is Sunday 24 March 2024.
        QCOMPARE(GridTitleCell(5, QDate(2024, 3, 24)), QStringLiteral("05\n-\n1 شنبه"));
        // The weekday counts days after Saturday: Sunday 24 March gives "1 شنبه", and four days
        // later Thursday gives "5 شنبه".
        QCOMPARE(GridTitleCell(9, QDate(2024, 3, 28)), QStringLiteral("09\n-\n5 شنبه"));
    }

    void days_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        // A non-existent end day is accepted, and the list stops at the last real day of the
        // month.
        QTest::newRow("Esfand of a 29-day year to the 30th") << "1402/12/01" << "1402/12/30" << 29 << "1402/12/29";
        QTest::newRow("Esfand of a leap year") << "1403/12/01" << "1403/12/30" << 30 << "1403/12/30";
        QTest::newRow("across the new year") << "1402/12/28" << "1403/01/02" << 4 << "1403/01/02";
        QTest::newRow("31-day month") << "1403/06/01" << "1403/06/31" << 31 << "1403/06/31";
        // A start after the end gives an empty list without an error.
        QTest::newRow("from after to") << "1403/02/10" << "1403/02/01" << 0 << "";
    }

    void days()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QString error;
        // error is filled only for unreadable or non-existent dates, which days checks stays empty
        // for all of its rows.
        const QStringList list = JalaliDaysBetween(from, to, &error);
        QVERIFY(error.isEmpty());
        QTEST(int(list.size()), "count");
        QTEST(list.isEmpty() ? QString() : list.last(), "last");
        if (!list.isEmpty())
            QCOMPARE(list.first(), from);
    }

    void badDates()
    {
        QString error;
        // A non-existent start day is rejected, unlike a non-existent end day.
        QVERIFY(JalaliDaysBetween(QStringLiteral("1402/12/30"), QStringLiteral("1403/01/05"), &error).isEmpty());
        QVERIFY(!error.isEmpty());
        error.clear();
        // An empty date mask is an error too.
        QVERIFY(JalaliDaysBetween(QStringLiteral("1403/01/01"), QStringLiteral("    /  /  "), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    void monthDays()
    {
        // Esfand has 29 days in 1402 and 30 in 1403; Farvardin has 31 and Mehr 30.
        QCOMPARE(JalaliMonthDayTexts(1402, 12).size(), 29);
        QCOMPARE(JalaliMonthDayTexts(1403, 12).size(), 30);
        QCOMPARE(JalaliMonthDayTexts(1403, 1).size(), 31);
        QCOMPARE(JalaliMonthDayTexts(1403, 7).last(), QStringLiteral("1403/07/30"));
    }

    void sumText()
    {
        // SumText prints whole hours without wrapping at 24 and does not pad minutes (125 gives
        // 2:5), while Str_MinuteTo_HM pads them to 2:05.
        QCOMPARE(SumText(125), QStringLiteral("2:5"));
        QCOMPARE(SumText(0), QStringLiteral("0:0"));
        QCOMPARE(SumText(6000), QStringLiteral("100:0"));
        QCOMPARE(Str_MinuteTo_HM(125), QStringLiteral("2:05"));
    }
};

QTEST_GUILESS_MAIN(TstWorkedHours)
#include "tst_workedhours.moc"
