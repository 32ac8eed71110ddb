/*
 * Checks the date edit's editing rules by driving a real TDateEdit with synthetic key events and
 * reading back its text, caret and the process beep counter. Most cases are rows built in a _data
 * function, which the matching slot fetches, applies to a fresh edit and replays through the press
 * helper. Bounds and walking order are set before the starting text, so a row's text must already
 * lie inside its bounds. Beeps are detected only as a change in SystemBeepCount between a snapshot
 * and the end, not as a count. Paste cases share the system clipboard, and the focus case needs a
 * shown, active window.
 */
#include <QtTest>
#include <QClipboard>

#include "DateEdit.h"
#include "SysUtil.h"
#include "Tools.h"

// The date edit's key and caret rules, key by key. Each row starts from a
// text, bounds, walking order and caret, presses its keys and checks the
// text, the caret and whether the control beeped.
//
// Keys are written space-separated: a single character is typed; named keys
// are Up, Down, Left, Right, Home, End, PgUp, PgDn, Del, BS, Ins, Enter, with
// "S+" for Shift and "C+" for Ctrl in front.
class TstDateEdit : public QObject
{
    Q_OBJECT

    static void press(QWidget *w, const QString &token)
    {
        // Built once on first call; any token not found here is taken as a single typed character,
        // so only the first character of an unknown word is sent.
        static const QHash<QString, Qt::Key> named = {
            {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},       {"Left", Qt::Key_Left},
            {"Right", Qt::Key_Right}, {"Home", Qt::Key_Home},       {"End", Qt::Key_End},
            {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown},   {"Del", Qt::Key_Delete},
            {"BS", Qt::Key_Backspace}, {"Ins", Qt::Key_Insert},     {"Enter", Qt::Key_Return}};
        QString name = token;
        Qt::KeyboardModifiers mods;
        // Strips two-character prefixes. "C+PgUp" leaves "PgUp" with Ctrl. A first letter other
        // than S counts as Ctrl, and prefixes can stack. The size check keeps a lone "+" from
        // being read as a prefix.
        while (name.size() > 2 && name[1] == QLatin1Char('+')) {
            mods |= name[0] == QLatin1Char('S') ? Qt::ShiftModifier : Qt::ControlModifier;
            name = name.mid(2);
        }
        // keyClick sends both press and release with no text, which is enough for keys the edit
        // handles by key code.
        if (named.contains(name)) {
            QTest::keyClick(w, named.value(name), mods);
            return;
        }
        // A typed character, sent with its text so that Persian digits arrive as typed.
        const QChar ch = name.at(0);
        // ASCII characters map to their Qt key code through the upper-case code point, which Qt's
        // key enum shares with ASCII: 'a' gives Qt::Key_A and '/' gives Qt::Key_Slash. Persian and
        // Arabic-Indic digits get Key_unknown, so the edit can only see them through the event
        // text.
        const int key = ch.unicode() < 128 ? int(QChar(ch).toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, mods, QString(ch));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("minDate");
        QTest::addColumn<QString>("maxDate");
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        QTest::addColumn<bool>("beeps");
        // Default bounds used when a row passes no bound. An empty string therefore always means
        // the default, and a row cannot ask for an empty bound.
        const QString lo = "0001/01/01", hi = "9999/12/29";
        // Arguments after expectedCaret default to: no beep, default bounds, and year-first order.
        auto row = [&](const char *name, const char *text, int caret, const char *keys, const char *expected,
                       int expectedCaret, bool beeps = false, const QString &min = QString(),
                       const QString &max = QString(), bool dayFirst = false) {
            QTest::newRow(name) << QString::fromUtf8(text) << (min.isEmpty() ? lo : min) << (max.isEmpty() ? hi : max)
                                << dayFirst << caret << QString::fromUtf8(keys) << QString::fromUtf8(expected)
                                << expectedCaret << beeps;
        };
        // Digits overwrite in place and the caret skips the separators.
        row("digit in day", "1390/07/29", 8, "1", "1390/07/19", 9);
        // A 3 over the 2 of 29 would make 39, so the following digit is zeroed to give 30 rather
        // than the digit being refused.
        row("digit then next zero", "1390/07/29", 8, "3", "1390/07/30", 9);
        // The second 3 would make 33; it is dropped silently, with no beep expected, and the caret
        // stays at 9.
        row("refused digit", "1390/07/29", 8, "3 3", "1390/07/30", 9);
        row("year digits into month", "1389/05/12", 0, "1 3 9 0", "1390/01/12", 5);
        row("last year digit skips slash", "1389/05/12", 3, "8", "1388/05/12", 5);
        row("last month digit skips slash", "1389/05/12", 6, "6", "1389/06/12", 8);
        row("digit at end does nothing", "1389/05/12", 10, "1", "1389/05/12", 10);
        // Typing 0 over the 1 of 10 would give month 00, so the month falls back to 01.
        row("zero on month start gives 01", "1390/10/15", 5, "0", "1390/01/15", 6);
        row("zero on day start gives 01", "1390/07/20", 8, "0", "1390/07/01", 9);
        row("zero over a zero keeps month", "1390/05/12", 5, "0", "1390/05/12", 6);
        // 1 over 05 would give 15, so the second digit is zeroed to 10; the 3 would then make 13
        // and is refused.
        row("month 13 refused", "1390/05/12", 5, "1 3", "1390/10/12", 6);
        // Mehr has 30 days: 3 over 21 gives 30, and the 1 that would make 31 is refused.
        row("Mehr 31 refused", "1390/07/21", 8, "3 1", "1390/07/30", 9);
        row("leap day of 1403", "1403/12/20", 8, "3", "1403/12/30", 9);
        // 1407 has no 30 Esfand, and 30 is not available as a fallback either, so the digit is
        // refused and the caret does not move.
        row("no leap day in 1407", "1407/12/20", 8, "3", "1407/12/20", 8);
        row("leap day of 1408", "1408/12/20", 8, "3", "1408/12/30", 9);
        row("Persian digits", "1390/07/01", 9, "۵", "1390/07/05", 10);
        row("Arabic-Indic digits", "1390/07/01", 8, "٢", "1390/07/21", 9);
        row("letter ignored", "1390/07/01", 8, "a", "1390/07/01", 8);
        row("Persian letter ignored", "1390/07/01", 8, "ب", "1390/07/01", 8);
        // A slash moves the caret to the start of the next part without changing text: from the
        // year to 5, from the month to 8.
        row("slash in year", "1390/07/01", 2, "/", "1390/07/01", 5);
        row("slash in month", "1390/07/01", 6, "/", "1390/07/01", 8);
        // With a range of 1300 to 1399 the leading "13" is fixed, so the digit lands on the third
        // year digit.
        row("year below fixed digits", "1390/07/01", 2, "2", "1320/07/01", 3, false, "1300/01/01", "1399/12/29");
        // 9 makes 139x. 1399 would pass the 1395 maximum, so the last digit is zeroed to give
        // 1390.
        row("year above maximum: digit and zero", "1390/07/01", 2, "9", "1390/07/01", 3, false, "1300/01/01", "1395/12/29");
        // Arrow keys step the part under the caret.
        row("Up day into 1403", "1402/12/29", 9, "Up", "1403/01/01", 9);
        row("Down day to 1403 leap day", "1404/01/01", 9, "Down", "1403/12/30", 9);
        row("Down day to 1407 end", "1408/01/01", 9, "Down", "1407/12/29", 9);
        row("Up day into 1408", "1407/12/29", 8, "Up", "1408/01/01", 8);
        // Stepping the month keeps day 31, and only the first six Jalali months have 31 days, so
        // Up from month 6 lands on month 1 of the next year.
        row("Up month of Shahrivar 31", "1390/06/31", 6, "Up", "1391/01/31", 6);
        row("Up month to missing Esfand 30", "1390/11/30", 5, "Up", "1390/11/30", 5, true);
        row("Down month", "1390/07/15", 7, "Down", "1390/06/15", 7);
        row("Up year", "1390/07/15", 0, "Up", "1391/07/15", 0);
        // 1404 has no 30 Esfand, so the year step is refused with a beep rather than moving the
        // day.
        row("Up year from a leap day", "1403/12/30", 2, "Up", "1403/12/30", 2, true);
        row("Down year below minimum", "1350/05/05", 1, "Down", "1350/05/05", 1, true, "1350/01/01");
        row("Up day at maximum", "1399/12/29", 9, "Up", "1399/12/29", 9, true, QString(), "1399/12/29");
        // Delete and Backspace write zeros, or reset the part.
        row("Delete month digit resets month", "1390/10/15", 5, "Del", "1390/01/15", 5);
        row("Delete day digit", "1390/07/15", 9, "Del", "1390/07/10", 9);
        // Year 0390 is accepted because the default minimum is 0001.
        row("Delete year digit", "1390/07/15", 0, "Del", "0390/07/15", 0);
        // Backspace moves the caret back one digit, here to 9, and zeroes that digit.
        row("Backspace at end", "1390/07/15", 10, "BS", "1390/07/10", 9);
        // From the day's start, Backspace crosses the slash to the month's last digit; 07 becomes
        // 00, which resets to 01, and the caret ends at 6.
        row("Backspace at day start", "1390/07/15", 8, "BS", "1390/01/15", 6);
        // The digit before the slash is already 0, so the text is unchanged and only the caret
        // moves to 3.
        row("Backspace at month start", "1390/07/15", 5, "BS", "1390/07/15", 3);
        row("Backspace at start beeps", "1390/07/15", 0, "BS", "1390/07/15", 0, true);
        // The first Backspace gives 1390/07/10, which equals the minimum. The second would zero
        // the 1 of 10 and fall below the minimum, so it beeps and leaves the text, though the
        // caret still moves to 8.
        row("Backspace below minimum beeps", "1390/07/15", 10, "BS BS", "1390/07/10", 8, true, "1390/07/10");
        // Caret movement.
        row("Left over slash", "1390/07/15", 5, "Left", "1390/07/15", 3);
        row("Right over slash", "1390/07/15", 6, "Right", "1390/07/15", 8);
        // With bounds 1350 to 1399 the first two year digits are fixed, so Left and Home stop at
        // position 2.
        row("Left stops at fixed digits", "1390/07/15", 2, "Left", "1390/07/15", 2, false, "1350/01/01", "1399/12/29");
        row("Home", "1390/07/15", 9, "Home", "1390/07/15", 0);
        row("Home with fixed digits", "1390/07/15", 9, "Home", "1390/07/15", 2, false, "1350/01/01", "1399/12/29");
        row("End", "1390/07/15", 1, "End", "1390/07/15", 10);
        // Page keys search the month or day.
        row("PgDn day", "1390/07/15", 9, "PgDn", "1390/07/01", 9);
        row("PgUp day in Mehr", "1390/07/15", 9, "PgUp", "1390/07/30", 9);
        row("PgUp day in Shahrivar", "1390/06/15", 9, "PgUp", "1390/06/31", 9);
        row("PgUp day in 1403 Esfand", "1403/12/10", 8, "PgUp", "1403/12/30", 8);
        row("PgUp day in 1407 Esfand", "1407/12/10", 8, "PgUp", "1407/12/29", 8);
        row("PgDn month", "1390/07/15", 6, "PgDn", "1390/01/15", 6);
        // PgUp on the month keeps day 31, so it ends on Shahrivar, the last month with 31 days.
        row("PgUp month with day 31", "1390/03/31", 6, "PgUp", "1390/06/31", 6);
        // A maximum of 1390/07/20 rules out 29, 30 and 31. PgUp then leaves the day alone, with no
        // beep.
        row("PgUp day: only 29 to 31 are tried", "1390/07/15", 9, "PgUp", "1390/07/15", 9, false, QString(), "1390/07/20");
        // Ctrl with the page keys jumps to the bounds and keeps the caret; Ctrl with Home or End
        // goes to the first or last day of the year and moves the caret to the text's start or
        // end.
        row("Ctrl+PgUp to minimum", "1390/07/15", 6, "C+PgUp", "1350/01/01", 6, false, "1350/01/01");
        row("Ctrl+PgDn to maximum", "1390/07/15", 6, "C+PgDn", "9999/12/29", 6);
        row("Ctrl+Home first day", "1390/07/15", 6, "C+Home", "1390/01/01", 0);
        row("Ctrl+End last day 1403", "1403/05/15", 6, "C+End", "1403/12/30", 10);
        row("Ctrl+End last day 1407", "1407/05/15", 6, "C+End", "1407/12/29", 10);
        // Day-first walking order.
        row("day first: slash in day", "1390/07/15", 9, "/", "1390/07/15", 5, false, QString(), QString(), true);
        row("day first: last day digit", "1390/07/15", 9, "6", "1390/07/16", 5, false, QString(), QString(), true);
        // After the month's last digit, the caret wraps to the year's start, 0.
        row("day first: last month digit", "1390/07/15", 6, "8", "1390/08/15", 0, false, QString(), QString(), true);
        // Backspace at the start goes back to the month's last digit; 07 becomes 00, which resets
        // to 01.
        row("day first: Backspace at start", "1390/07/15", 0, "BS", "1390/01/15", 6, false, QString(), QString(), true);
        // In this order Home goes to the day's start, 8, and End goes to the year's end, 4.
        row("day first: Home", "1390/07/15", 2, "Home", "1390/07/15", 8, false, QString(), QString(), true);
        row("day first: End", "1390/07/15", 9, "End", "1390/07/15", 4, false, QString(), QString(), true);
    }
    void keys()
    {
        QFETCH(QString, text);
        QFETCH(QString, minDate);
        QFETCH(QString, maxDate);
        QFETCH(bool, dayFirst);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        QFETCH(bool, beeps);

        TDateEdit edit;
        // Bounds are set before the text, so the starting text is judged against the row's own
        // range.
        edit.SetMinDate(minDate);
        edit.SetMaxDate(maxDate);
        edit.SetDirectionType(dayFirst ? TDateEdit::dtDDMMYY : TDateEdit::dtYYMMDD);
        edit.SetDateText(text);
        // Guards the row: if the starting text were refused or clamped, every later comparison
        // would be meaningless.
        QCOMPARE(edit.text(), text);
        edit.setCursorPosition(caret);
        // Only whether the counter moved is checked, so one beep and several count alike.
        const quint64 before = SystemBeepCount();
        for (const QString &key : keys.split(QLatin1Char(' ')))
            press(&edit, key);
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), expectedCaret);
        QCOMPARE(SystemBeepCount() != before, beeps);
    }

    // Every paste starts from 1390/07/05 with the caret on the day. Refused clips beep and leave
    // the text as it was. "31" fails because Mehr has 30 days, and "123" is longer than the day
    // part. The caret ends at 10 in every row.
    void paste_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        QTest::addColumn<bool>("beeps");
        QTest::newRow("day digits") << "12" << "C+V" << "1390/07/12" << 10 << false;
        QTest::newRow("Shift+Insert") << "12" << "S+Ins" << "1390/07/12" << 10 << false;
        QTest::newRow("Persian digits") << "۲۵" << "C+V" << "1390/07/25" << 10 << false;
        QTest::newRow("letters") << "ab" << "C+V" << "1390/07/05" << 10 << true;
        QTest::newRow("too long") << "123" << "C+V" << "1390/07/05" << 10 << true;
        QTest::newRow("invalid day") << "31" << "C+V" << "1390/07/05" << 10 << true;
    }
    void paste()
    {
        QFETCH(QString, clip);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        QFETCH(bool, beeps);
        TDateEdit edit;
        edit.SetDateText(QStringLiteral("1390/07/05"));
        edit.setCursorPosition(8);
        // Writes the application clipboard, which is shared with other programs on the desktop.
        QGuiApplication::clipboard()->setText(clip);
        const quint64 before = SystemBeepCount();
        // The two paste shortcuts are sent directly with keyClick rather than through press.
        if (keys == QLatin1String("C+V"))
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), expectedCaret);
        QCOMPARE(SystemBeepCount() != before, beeps);
    }

    // An empty date (a new record's) takes a date typed from its start,
    // after Home or straight after entering the box.
    void typingIntoAnEmptyDate_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("minDate");
        QTest::addColumn<QString>("maxDate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        const QString lo = "0001/01/01", hi = "9999/12/29";
        // Each row starts from the blank mask with the caret at 9, so the typed digits must
        // restart at the date's start.
        QTest::newRow("Home then a date") << "Home 1 4 0 3 0 1 1 5" << lo << hi << "1403/01/15" << 10;
        QTest::newRow("without Home") << "1 4 0 3 0 1 1 5" << lo << hi << "1403/01/15" << 10;
        QTest::newRow("a date with its slashes") << "Home 1 3 8 9 / 0 5 / 1 2" << lo << hi << "1389/05/12" << 10;
        QTest::newRow("last day of a leap Esfand") << "Home 1 4 0 3 1 2 3 0" << lo << hi << "1403/12/30" << 10;
        QTest::newRow("birth date above a minimum") << "Home 1 3 8 9 0 5 1 2" << "1350/01/01" << hi << "1389/05/12" << 10;
        // The 3 that would make month 13 is dropped and typing continues, so "1 0" becomes the
        // month and "1 9" the day.
        QTest::newRow("digits that make no date stay out") << "Home 1 4 0 3 1 3 0 1 9" << lo << hi << "1403/10/19" << 10;
        // With a range of 1350 to 1399 the "13" is fixed, so typing begins at the third year
        // digit.
        QTest::newRow("century fixed by the range") << "Home 8 9 0 5 1 2" << "1350/01/01" << "1399/12/29" << "1389/05/12" << 10;
    }
    void typingIntoAnEmptyDate()
    {
        QFETCH(QString, keys);
        QFETCH(QString, minDate);
        QFETCH(QString, maxDate);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        TDateEdit edit;
        edit.SetMinDate(minDate);
        edit.SetMaxDate(maxDate);
        // An empty value shows the blank mask rather than a date; BlankDateMask gives the expected
        // text.
        edit.setDateTextValue(QString());
        QCOMPARE(edit.text(), BlankDateMask());
        edit.setCursorPosition(9);
        for (const QString &key : keys.split(QLatin1Char(' ')))
            press(&edit, key);
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), expectedCaret);
        // Checks that the typed text also reached the date value, not only the display.
        QVERIFY(edit.dateValue().isValid());
    }

    void startsWithToday()
    {
        TDateEdit edit;
        // The edit's text lacks the leading right-to-left mark that DateToJalaliStr's result
        // carries, so the mark is prepended before comparing.
        QCOMPARE(QString(RightToLeftMark + edit.text()), DateToJalaliStr(QDate::currentDate()));
    }

    void bounds()
    {
        TDateEdit edit;
        edit.SetDateText(QStringLiteral("1390/07/15"));
        // Lowering the maximum below the shown date pulls the text down to the new maximum.
        edit.SetMaxDate(QStringLiteral("1390/01/01"));
        QCOMPARE(edit.text(), QStringLiteral("1390/01/01"));
        edit.SetMinDate(QStringLiteral("1391/01/01")); // above the maximum: refused
        QCOMPARE(edit.MinDate(), QStringLiteral("0001/01/01"));
        edit.SetMinDate(QStringLiteral("1389/13/01")); // not a date: ignored
        QCOMPARE(edit.MinDate(), QStringLiteral("0001/01/01"));
        edit.SetMinDate(QStringLiteral("1389/06/01"));
        // 1389/05/31 is a real date but lies below the new minimum, so it is refused and the text
        // stays at 1390/01/01.
        edit.SetDateText(QStringLiteral("1389/05/31"));
        QCOMPARE(edit.text(), QStringLiteral("1390/01/01"));
    }

    void textSetByCodeIsShown()
    {
        TDateEdit edit;
        edit.SetDateText(QStringLiteral("1390/07/15"));
        // Only the two value changes below must emit; the earlier SetDateText happens before the
        // spy exists.
        QSignalSpy spy(&edit, &TDateEdit::dateTextChanged);
        edit.setDateTextValue(QString());
        QCOMPARE(edit.text(), BlankDateMask());
        QCOMPARE(edit.dateText(), BlankDateMask());
        QCOMPARE(edit.Year(), 1390); // the parts keep the last date
        edit.setDateTextValue(QStringLiteral("1403/12/30"));
        QCOMPARE(edit.Year(), 1403);
        QCOMPARE(edit.Day(), 30);
        QCOMPARE(spy.count(), 2);
        // A key in the blank mask changes nothing and searches nothing; the
        // arrows find no date to step from (not the year 0001). (Digits fill
        // a date from its start: typingIntoAnEmptyDate.)
        edit.setDateTextValue(QString());
        // Carets in the year, the month and the day.
        for (int caret : {1, 6, 9}) {
            edit.setCursorPosition(caret);
            for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down,
                                Qt::Key_Delete, Qt::Key_Backspace})
                QTest::keyClick(&edit, key);
            QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(edit.text(), BlankDateMask());
        }
    }

    void userPropertyForBinders()
    {
        TDateEdit edit;
        // Binders find the edit's value through the USER property, so it must be dateValue and
        // have a notify signal.
        const QMetaProperty user = edit.metaObject()->userProperty();
        QCOMPARE(user.name(), "dateValue");
        QVERIFY(user.hasNotifySignal());
        QVERIFY(user.write(&edit, QDateTime(QDate(2024, 3, 20), QTime(9, 15))));
        // 20 March 2024 is 1 Farvardin 1403, and the time of day is not shown.
        QCOMPARE(edit.text(), QStringLiteral("1403/01/01"));
        // The date the user moves to keeps the time of day that was loaded.
        edit.setCursorPosition(9);
        QTest::keyClick(&edit, Qt::Key_Down);
        QCOMPARE(edit.dateValue(), QDateTime(QDate(2024, 3, 19), QTime(9, 15)));
        // The zero date-time blanks the edit and makes dateValue invalid.
        QVERIFY(user.write(&edit, ZeroDateTime()));
        QCOMPARE(edit.text(), BlankDateMask());
        QVERIFY(!edit.dateValue().isValid());
        // sbBirth shows Gregorian text, so the same value reads 2024/03/20.
        edit.SetSunOrBirth(TDateEdit::sbBirth);
        QVERIFY(user.write(&edit, QDateTime(QDate(2024, 3, 20), QTime(0, 0))));
        QCOMPARE(edit.text(), QStringLiteral("2024/03/20"));
        QCOMPARE(edit.dateValue(), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    }

    void readOnly()
    {
        TDateEdit edit;
        edit.SetDateText(QStringLiteral("1390/07/15"));
        // Once read-only, SetDateText, keys and setText are all ignored.
        edit.SetReadOnly(true);
        edit.SetDateText(QStringLiteral("1391/01/01"));
        QCOMPARE(edit.text(), QStringLiteral("1390/07/15"));
        edit.setCursorPosition(9);
        QTest::keyClick(&edit, Qt::Key_Up);
        QTest::keyClick(&edit, Qt::Key_1);
        QCOMPARE(edit.text(), QStringLiteral("1390/07/15"));
        edit.setText(QStringLiteral("1392/01/01"));
        QCOMPARE(edit.text(), QStringLiteral("1390/07/15"));
        // A record loaded through the binder's property is still shown.
        edit.setDateTextValue(QStringLiteral("1395/05/05"));
        QCOMPARE(edit.text(), QStringLiteral("1395/05/05"));
    }

    void setMonthAndDay()
    {
        TDateEdit edit;
        edit.SetDateText(QStringLiteral("1390/07/15"));
        edit.SetMonth(12);
        QCOMPARE(edit.text(), QStringLiteral("1390/12/15"));
        // 1390 Esfand has 29 days, so SetDay(30) leaves the text unchanged rather than clamping.
        edit.SetDay(30); // 1390 is not a leap year
        QCOMPARE(edit.text(), QStringLiteral("1390/12/15"));
        edit.SetDay(29);
        QCOMPARE(edit.text(), QStringLiteral("1390/12/29"));
    }

    void gregorianCalendar()
    {
        TDateEdit edit;
        edit.SetMinDate(QStringLiteral("1350/01/01"));
        edit.SetDateText(QStringLiteral("1403/01/01"));
        // Switching calendar converts both the shown text and the minimum: 1350/01/01 is
        // 1971/03/21.
        edit.SetSunOrBirth(TDateEdit::sbBirth);
        QCOMPARE(edit.text(), QStringLiteral("2024/03/20"));
        QCOMPARE(edit.MinDate(), QStringLiteral("1971/03/21"));
        edit.setCursorPosition(9);
        // PgUp on a Gregorian March day gives 31.
        QTest::keyClick(&edit, Qt::Key_PageUp);
        QCOMPARE(edit.text(), QStringLiteral("2024/03/31"));
        // Back in Jalali, 2024/03/31 reads 1403/01/12, and the minimum returns to its Jalali text.
        edit.SetSunOrBirth(TDateEdit::sbSun);
        QCOMPARE(edit.text(), QStringLiteral("1403/01/12"));
        QCOMPARE(edit.MinDate(), QStringLiteral("1350/01/01"));
    }

    void focusPutsCaretOnTheYear()
    {
        QWidget window;
        auto *other = new QLineEdit(&window);
        auto *edit = new TDateEdit(&window);
        edit->SetMinDate(QStringLiteral("1350/01/01"));
        edit->SetMaxDate(QStringLiteral("1399/12/29"));
        edit->SetDateText(QStringLiteral("1390/07/15"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        // A tab-focus reason puts the caret on the first free year digit, 2 here because "13" is
        // fixed by the range, and selects nothing.
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->cursorPosition(), 2);
        QVERIFY(!edit->hasSelectedText());
        // Enter moves on to the next control.
        QTest::keyClick(edit, Qt::Key_Return);
        // QTRY_VERIFY polls because the focus change is handled through the event loop.
        QTRY_VERIFY(other->hasFocus());
    }
};

// QTEST_MAIN supplies main with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TstDateEdit)
#include "tst_dateedit.moc"
