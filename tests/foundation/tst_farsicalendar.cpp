/*
 * Tests the conversion between Gregorian QDate values and eight-digit Jalali year-month-day
 * strings, the check on such strings, the month caption, and the TFarsiCalendar grid that lays out
 * one month and steps by month or year. The grid tests set a date with SetCalendarDate, act
 * through the stepping methods, SetDay or mouse clicks, and read the result back as digits through
 * CalendarDate. TBrDateForm wraps the grid with a caption label and four navigation buttons.
 * PickDateForEdit shows that form modally for a TDateEdit.
 */
#include <QtTest>

#include "BrDateForm.h"
#include "DateEdit.h"
#include "FarsiCalendar.h"
#include "SysUtil.h"
#include "Tools.h"

// The month grid's date routines, on the official calendar in both directions.
class TstFarsiCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is checked in both directions, so every pair must map one to one; the rows straddle
    // New Year of 1403 and of 1408 and include 1403/12/30, while 1402 and 1407 end on the 29th of
    // month 12.
    void digits_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("digits");
        QTest::newRow("1403 nowruz") << QDate(2024, 3, 20) << "14030101";
        QTest::newRow("1402 last day") << QDate(2024, 3, 19) << "14021229";
        QTest::newRow("1403 leap day") << QDate(2025, 3, 20) << "14031230";
        QTest::newRow("1408 nowruz") << QDate(2029, 3, 20) << "14080101";
        QTest::newRow("1407 last day") << QDate(2029, 3, 19) << "14071229";
        QTest::newRow("mehr 1403") << QDate(2024, 9, 26) << "14030705";
    }
    void digits()
    {
        QFETCH(QDate, date);
        QFETCH(QString, digits);
        // A round trip: the Gregorian date formats to the digits, and parsing the digits gives
        // back the same QDate.
        QCOMPARE(DateToJalaliDigits(date), digits);
        QCOMPARE(JalaliDigitsToDate(digits), date);
    }

    void noDate()
    {
        // A null QDate and 1899-12-30 both give the blank mask (four spaces, slash, two spaces,
        // slash, two spaces) instead of digits.
        QCOMPARE(DateToJalaliDigits(QDate(1899, 12, 30)), QStringLiteral("    /  /  "));
        QCOMPARE(DateToJalaliDigits(QDate()), QStringLiteral("    /  /  "));
        // Parsing gives an invalid QDate for a day that does not exist (1407 has no 30th of month
        // 12), for seven digits, and for a non-digit character.
        QVERIFY(!JalaliDigitsToDate(QStringLiteral("14071230")).isValid());
        QVERIFY(!JalaliDigitsToDate(QStringLiteral("1403010")).isValid());
        QVERIFY(!JalaliDigitsToDate(QStringLiteral("1403a101")).isValid());
    }

    // Leap years 1370, 1403 and 1408 have a 30th of month 12 and 1407 does not; month 7 stops at
    // 30 days; the month and day ranges are checked; 1131/10/12 is refused and the day after it is
    // accepted; a Latin letter o in place of a zero fails.
    void isValidJalaliDigits_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1403 leap day") << "14031230" << true;
        QTest::newRow("no 1407 leap day") << "14071230" << false;
        QTest::newRow("1408 leap day") << "14081230" << true;
        QTest::newRow("1370 leap day") << "13701230" << true;
        QTest::newRow("mehr 31") << "13900731" << false;
        QTest::newRow("month 13") << "14031301" << false;
        QTest::newRow("day 0") << "14030100" << false;
        QTest::newRow("oldest date") << "11311012" << false;
        QTest::newRow("day after it") << "11311013" << true;
        QTest::newRow("letters") << "14o30101" << false;
        QTest::newRow("seven digits") << "1403011" << false;
    }
    void isValidJalaliDigits()
    {
        QFETCH(QString, digits);
        QFETCH(bool, valid);
        QCOMPARE(IsValidJalaliDigits(digits), valid);
    }

    void caption()
    {
        // 2024-09-26 is 1403/07/05, so its caption is the seventh month's name followed by a space
        // and the year.
        QCOMPARE(JalaliMonthYearCaption(QDate(2024, 9, 26)), QStringLiteral("مهر 1403"));
        QCOMPARE(JalaliMonthYearCaption(QDate(2029, 3, 20)), QStringLiteral("فروردين 1408"));
    }

    // Day 1 sits in its weekday's column, Saturday first; a 31-day month
    // starting on a Friday needs the sixth row.
    void layout_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastRow");
        QTest::newRow("Saturday start (1403/02)") << "14030201" << 0 << 5;   // 2024-04-20 Saturday
        QTest::newRow("Friday start (1403/04)") << "14030401" << 6 << 6;     // 2024-06-21 Friday
        QTest::newRow("Wednesday start (1403/01)") << "14030101" << 4 << 5;  // 2024-03-20 Wednesday
        QTest::newRow("Tuesday start (1408/01)") << "14080101" << 3 << 5;    // 2029-03-20 Tuesday
    }
    // Row 0 holds the weekday names and days start in row 1. For 1403/04, which starts on a
    // Friday, day 1 is alone in column 6 of row 1; days 2 to 8 fill row 2, and so on until days 30
    // and 31 land in row 6.
    void layout()
    {
        QFETCH(QString, digits);
        QFETCH(int, firstColumn);
        QFETCH(int, lastRow);
        TFarsiCalendar grid;
        grid.SetCalendarDate(JalaliDigitsToDate(digits));
        QCOMPARE(grid.item(1, firstColumn)->text(), QStringLiteral("1"));
        // The cell before day 1 must have empty text, so leading cells are blank and carry no days
        // from the previous month.
        if (firstColumn > 0)
            QCOMPARE(grid.item(1, firstColumn - 1)->text(), QString());
        // Scans rows 1 to 6 for the cell whose text is the month's last day number and keeps the
        // row it is in.
        int last = 0;
        for (int row = 1; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                if (grid.item(row, column)->text() == QString::number(grid.DaysThisMonth()))
                    last = row;
        QCOMPARE(last, lastRow);
        QCOMPARE(grid.item(0, 0)->text(), QStringLiteral("شنبه"));
        // The Tuesday title joins two words with a zero-width non-joiner (U+200C), so the expected
        // text is built from two literals around that character.
        QCOMPARE(grid.item(0, 3)->text(), QStringLiteral("سه") + QChar(0x200C) + QStringLiteral("شنبه"));
        QCOMPARE(grid.item(0, 6)->text(), QStringLiteral("جمعه"));
        QCOMPARE(grid.layoutDirection(), Qt::RightToLeft);
    }

    // Month and year steps keep the day number but clamp it to the target month's length: day 31
    // of month 6 becomes day 30 of month 7, 1408/01/30 steps back to 1407/12/29, and the 1403 leap
    // day becomes 1404/12/29.
    void stepping_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("expected");
        QTest::newRow("next month shortens day") << "14030631" << "NextMonth" << "14030730";
        QTest::newRow("prev month") << "14030730" << "PrevMonth" << "14030630";
        QTest::newRow("next month over the year") << "14071215" << "NextMonth" << "14080115";
        QTest::newRow("prev month into 1407 Esfand") << "14080130" << "PrevMonth" << "14071229";
        QTest::newRow("next year from leap day") << "14031230" << "NextYear" << "14041229";
        QTest::newRow("prev year from leap day") << "13991230" << "PrevYear" << "13981229";
        QTest::newRow("next year into 1408") << "14071229" << "NextYear" << "14081229";
    }
    void stepping()
    {
        QFETCH(QString, from);
        QFETCH(QString, step);
        QFETCH(QString, expected);
        TFarsiCalendar grid;
        grid.SetCalendarDate(JalaliDigitsToDate(from));
        QSignalSpy spy(&grid, &TFarsiCalendar::changed);
        // The step is passed to invokeMethod as a functor with no connection type; for a receiver
        // in this thread that call runs at once, so the spy already holds the changed signals when
        // the checks run.
        QMetaObject::invokeMethod(&grid, [&] {
            if (step == QLatin1String("NextMonth")) grid.NextMonth();
            else if (step == QLatin1String("PrevMonth")) grid.PrevMonth();
            else if (step == QLatin1String("NextYear")) grid.NextYear();
            else grid.PrevYear();
        });
        QCOMPARE(DateToJalaliDigits(grid.CalendarDate()), expected);
        // At least one signal is required, not exactly one, so a step may emit changed more than
        // once.
        QVERIFY(spy.count() >= 1);
    }

    // SetDay does not clamp to the month's length: month 7 of 1407 has 30 days, so day 31 rolls
    // over to 1407/08/01. The later SetDay(0) leaves that date unchanged.
    void dayPastMonthEndLandsInNextMonth()
    {
        TFarsiCalendar grid;
        grid.SetCalendarDate(JalaliDigitsToDate(QStringLiteral("14070710")));
        grid.SetDay(31);
        QCOMPARE(DateToJalaliDigits(grid.CalendarDate()), QStringLiteral("14070801"));
        grid.SetDay(0);
        QCOMPARE(DateToJalaliDigits(grid.CalendarDate()), QStringLiteral("14070801"));
    }

    void clickingADay()
    {
        TFarsiCalendar grid;
        // The grid must be shown and exposed so that visualRect returns real cell geometry for the
        // mouse clicks.
        grid.resize(362, 160);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetCalendarDate(JalaliDigitsToDate(QStringLiteral("14030710")));
        QSignalSpy clicks(&grid, &TFarsiCalendar::calendarClicked);
        // Mehr 1403 begins on a Sunday (column 1): day 5 is row 1, column 5.
        QCOMPARE(grid.DayAt(1, 5), 5);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, 5)).center());
        QCOMPARE(DateToJalaliDigits(grid.CalendarDate()), QStringLiteral("14030705"));
        QCOMPARE(clicks.count(), 1);
        // Empty cells and the header row cannot be chosen.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, 0)).center());
        // Clicking an empty leading cell (1,0) or the weekday header (0,3) must leave the date at
        // day 5.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 3)).center());
        QCOMPARE(DateToJalaliDigits(grid.CalendarDate()), QStringLiteral("14030705"));
        // In read-only mode a click on cell (2,5), which holds a real day, still leaves the date
        // unchanged.
        grid.SetReadOnly(true);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 5)).center());
        QCOMPARE(DateToJalaliDigits(grid.CalendarDate()), QStringLiteral("14030705"));
    }

    // SetDateText accepts loose input. A leading right-to-left mark (U+200F) is dropped, and blank
    // or empty text means today. Each part that is out of range falls back to 01, including the
    // 30th of month 12 in 1407. An unreadable year falls back to 1278 while a readable day is
    // kept, so 14x3/0a/05 gives 1278/01/05.
    void preset_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");   // empty: today
        QTest::newRow("date") << "1408/01/01" << "1408/01/01";
        QTest::newRow("with mark") << QString(QChar(0x200F) + QStringLiteral("1403/07/05")) << "1403/07/05";
        QTest::newRow("blank mask") << "    /  /  " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("month 13, day 40") << "1403/13/40" << "1403/01/01";
        QTest::newRow("no 1407 leap day") << "1407/12/30" << "1407/12/01";
        QTest::newRow("four characters") << "1200" << "1278/01/01";
        QTest::newRow("letters") << "14x3/0a/05" << "1278/01/05";
    }
    void preset()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TBrDateForm form;
        form.SetDateText(text);
        if (expected.isEmpty())
            expected = GregorianToJalaliText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(form.GetDateText(), expected);
        // The caption label must always match the month the grid is showing.
        QCOMPARE(form.TitleLabel->text(), JalaliMonthYearCaption(form.FarsiCalendar1->CalendarDate()));
    }

    // From the 1403 leap day, NextYear clamps to 1404/12/29 and NextMonth crosses into 1405 with
    // day 29. PrevMonth and PrevYear then reach 1403/12/29, not the 30th, because the clamped day
    // is the one kept.
    void buttonsMoveTheGrid()
    {
        TBrDateForm form;
        form.SetDateText(QStringLiteral("1403/12/30"));
        QCOMPARE(form.TitleLabel->text(), QStringLiteral("اسفند 1403"));
        form.NextYearBtn->click();
        QCOMPARE(form.GetDateText(), QStringLiteral("1404/12/29"));
        form.NextMonthBtn->click();
        QCOMPARE(form.GetDateText(), QStringLiteral("1405/01/29"));
        QCOMPARE(form.TitleLabel->text(), QStringLiteral("فروردين 1405"));
        form.PrevMonthBtn->click();
        form.PrevYearBtn->click();
        QCOMPARE(form.GetDateText(), QStringLiteral("1403/12/29"));
    }

    // The picker opened from a date edit: picking a day writes it back; Cancel leaves the edit alone.
    void pickDateForEdit_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1408/01/01") << "1408/01/10" << 1 << true << "1408/01/01";
        QTest::newRow("1403 leap day") << "1403/12/01" << 30 << true << "1403/12/30";
        QTest::newRow("cancel") << "1403/07/10" << 5 << false << "1403/07/10";
    }
    void pickDateForEdit()
    {
        QFETCH(QString, start);
        QFETCH(int, day);
        QFETCH(bool, confirm);
        QFETCH(QString, expected);
        TDateEdit edit;
        edit.SetDateText(start);
        bool seen = false;
        // The zero-delay timer fires only after PickDateForEdit's modal loop has started, so the
        // lambda finds the form as the active modal widget. It makes current the cell whose DayAt
        // equals the wanted day, then presses BitBtn1 to confirm or BitBtn2 to cancel. The flag
        // seen proves the dialog really opened.
        QTimer::singleShot(0, this, [&] {
            auto *form = qobject_cast<TBrDateForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            seen = true;
            TFarsiCalendar *grid = form->FarsiCalendar1;
            for (int row = 1; row < 7; ++row)
                for (int column = 0; column < 7; ++column)
                    if (grid->DayAt(row, column) == day)
                        grid->setCurrentCell(row, column);
            (confirm ? form->BitBtn1 : form->BitBtn2)->click();
        });
        PickDateForEdit(&edit);
        QVERIFY(seen);
        QCOMPARE(edit.text(), expected);
    }

    void pickedDateOutsideBoundsIsRefused()
    {
        TDateEdit edit;
        edit.SetMaxDate(QStringLiteral("1403/07/10"));
        edit.SetDateText(QStringLiteral("1403/07/01"));
        // Moving a month past the maximum of 1403/07/10 and confirming asks for a date beyond the
        // bound.
        QTimer::singleShot(0, this, [] {
            if (auto *form = qobject_cast<TBrDateForm *>(QApplication::activeModalWidget())) {
                form->NextMonthBtn->click();
                form->BitBtn1->click();
            }
        });
        // The edit keeps its old text and the beep counter rises, so a refused pick beeps instead
        // of writing the date.
        const quint64 beeps = SystemBeepCount();
        PickDateForEdit(&edit);
        QCOMPARE(edit.text(), QStringLiteral("1403/07/01"));
        QVERIFY(SystemBeepCount() > beeps);
    }
};

QTEST_MAIN(TstFarsiCalendar)
#include "tst_farsicalendar.moc"
