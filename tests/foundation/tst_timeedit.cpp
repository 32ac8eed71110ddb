/*
 * Drives a TTimeEdit with key events and checks its text and caret after each key script, then
 * checks the value setters and getters, beeping when read-only, and the time-text step functions
 * on their own. In the data-driven keys test, keys_data gives each row a start text, caret, key
 * script, expected text and expected caret. keys builds a fresh editor for each row, shows seconds
 * when the start text has eight characters, and feeds each space-separated token through press.
 * The rows pin down how 24:00 is reached and left, which stepsAreInverse then checks over a whole
 * day without a widget.
 */
#include <QtTest>

#include "TimeEdit.h"
#include "TimeTools.h"
#include "Tools.h"

// The time edit key by key, and the time-text steps around midnight.
// Keys are space-separated: a single character is typed; Up, Down, Del, BS,
// Home, End, Left, Right are keys, with "C+" for Ctrl.
class TstTimeEdit : public QObject
{
    Q_OBJECT

    static void press(QWidget *w, const QString &token)
    {
        // Tokens found in this table become real key clicks. Any other token is sent as one typed
        // character.
        static const QHash<QString, Qt::Key> named = {
            {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down},      {"Del", Qt::Key_Delete},
            {"BS", Qt::Key_Backspace}, {"Home", Qt::Key_Home},   {"End", Qt::Key_End},
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}};
        QString name = token;
        Qt::KeyboardModifiers mods;
        // A leading "C+" adds Ctrl and is cut off. So "C+Home" clicks Home with Ctrl, and "C+V"
        // types V with Ctrl.
        if (name.startsWith(QLatin1String("C+"))) {
            mods = Qt::ControlModifier;
            name = name.mid(2);
        }
        if (named.contains(name)) {
            QTest::keyClick(w, named.value(name), mods);
            return;
        }
        // Only the first character of a typed token is used.
        const QChar ch = name.at(0);
        // An ASCII character gets its upper-case code as the key, so "a" arrives as Qt::Key_A with
        // text "a". Other characters, such as Persian digits, get Key_unknown and are carried by
        // the event text alone.
        QKeyEvent press(QEvent::KeyPress, ch.unicode() < 128 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown), mods,
                        QString(ch));
        // sendEvent delivers at once, so each key is handled before the next token is sent.
        QApplication::sendEvent(w, &press);
    }

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        // Keeps each row on one line. The UTF-8 conversion lets the Persian-digit row pass its
        // digits intact.
        auto row = [](const char *name, const char *text, int caret, const char *keys, const char *expected,
                      int expectedCaret) {
            QTest::newRow(name) << QString::fromUtf8(text) << caret << QString::fromUtf8(keys)
                                << QString::fromUtf8(expected) << expectedCaret;
        };
        // Typing overwrites and skips the colon; hours above 23 only as 24:00.
        row("2 then 5 refused", "10:30", 0, "2 5", "20:30", 1);
        // After "2" the caret is at 1, and "4" is refused because 24:30 is past the day. The text
        // stays 20:30 and the caret stays at 1.
        row("24:30 refused", "10:30", 0, "2 4", "20:30", 1);
        // With zero minutes the "4" is accepted and the caret skips the colon, from 2 to 3.
        row("24:00 accepted", "00:00", 0, "2 4", "24:00", 3);
        row("full time", "00:00", 0, "0 7 4 5", "07:45", 5);
        row("minute 6x refused", "10:30", 3, "6", "10:30", 3);
        row("digit at the colon ignored", "10:30", 2, "5", "10:30", 2);
        row("letter ignored", "10:30", 0, "a", "10:30", 0);
        // Persian digits count by their value: ۴ then ۵ at caret 3 give minute 45.
        row("Persian digits", "10:30", 3, "۴ ۵", "10:45", 5);
        row("seconds", "10:30:00", 6, "5 9", "10:30:59", 8);
        row("second 6x refused", "10:30:00", 6, "6", "10:30:00", 6);
        row("24:00:00 typed", "00:00:00", 0, "2 4", "24:00:00", 3);
        // Up and Down step the part under the caret; the caret stays.
        row("hour up from 23:30", "23:30", 1, "Up", "00:30", 1);
        // Hour Up from 23 reaches 24 only when the minutes are zero; 23:30 wraps to 00:30 instead.
        row("hour up from 23:00", "23:00", 0, "Up", "24:00", 0);
        // Up from 24:00 counts it as midnight, so it goes to 01:00. Down from 01:00 lands on 24:00
        // rather than 00:00.
        row("hour up from 24:00", "24:00", 2, "Up", "01:00", 2);
        row("hour down from 01:00", "01:00", 1, "Down", "24:00", 1);
        row("hour down from 01:30", "01:30", 1, "Down", "00:30", 1);
        row("hour down from 00:30", "00:30", 1, "Down", "23:30", 1);
        row("hour down from 24:00", "24:00", 1, "Down", "23:00", 1);
        // Minute steps treat 24:00 the same way: 23:59 + 1 gives 24:00, 24:00 + 1 gives 00:01, and
        // 00:01 − 1 gives 24:00 again.
        row("minute up from 23:59", "23:59", 4, "Up", "24:00", 4);
        row("minute up from 24:00", "24:00", 4, "Up", "00:01", 4);
        row("minute up from 10:59", "10:59", 3, "Up", "11:00", 3);
        row("minute down from 00:00", "00:00", 4, "Down", "23:59", 4);
        row("minute down from 00:01", "00:01", 5, "Down", "24:00", 5);
        row("minute down from 24:00", "24:00", 4, "Down", "23:59", 4);
        row("second up to end of day", "23:59:59", 7, "Up", "24:00:00", 7);
        row("second up from end of day", "24:00:00", 7, "Up", "00:00:01", 7);
        row("second down to end of day", "00:00:01", 7, "Down", "24:00:00", 7);
        row("second down over a minute", "10:00:00", 8, "Down", "09:59:59", 8);
        row("second up over a minute", "10:00:59", 6, "Up", "10:01:00", 6);
        // Ctrl+Home sets the latest time and Ctrl+End the earliest, and the caret does not move.
        // With seconds the earliest is 00:00:01, not 00:00:00.
        row("Ctrl+Home", "10:30", 2, "C+Home", "23:59", 2);
        row("Ctrl+End", "10:30", 2, "C+End", "00:00", 2);
        row("Ctrl+Home with seconds", "10:30:00", 2, "C+Home", "23:59:59", 2);
        row("Ctrl+End with seconds", "10:30:00", 2, "C+End", "00:00:01", 2);
        // Backspace and Delete write zeros.
        row("Backspace in minute", "12:34", 5, "BS", "12:30", 4);
        row("Backspace over the colon", "12:34", 4, "BS", "12:04", 2);
        row("Backspace in hour", "12:34", 2, "BS", "10:34", 1);
        row("Backspace after colon does nothing", "12:34", 3, "BS", "12:34", 3);
        // Delete zeroes the digit under the caret and steps forward, jumping the colon. From 1 it
        // lands on 3.
        row("Delete at start", "12:34", 0, "Del", "02:34", 1);
        row("Delete over the colon", "12:34", 1, "Del", "10:34", 3);
        row("Delete in minute", "12:34", 3, "Del", "12:04", 4);
        row("Delete at the colon does nothing", "12:34", 2, "Del", "12:34", 2);
        row("Delete second", "12:34:56", 7, "Del", "12:34:50", 8);
        row("Ctrl+V refused", "12:34", 0, "C+V", "12:34", 0);
    }
    void keys()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        TTimeEdit edit;
        // Seconds are on for an eight-character "hh:mm:ss" start text and off for "hh:mm". This is
        // set before setText so the editor already has the matching format.
        edit.SetSecondView(text.size() == 8);
        edit.setText(text);
        // Caret positions count the colons: 0–1 are the hour, 2 is a colon, 3–4 the minute and 6–7
        // the second.
        edit.setCursorPosition(caret);
        for (const QString &key : keys.split(QLatin1Char(' ')))
            press(&edit, key);
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), expectedCaret);
    }

    void values()
    {
        TTimeEdit edit;
        // A new editor shows five characters, with no seconds.
        QCOMPARE(edit.text().size(), 5);
        // 30 is held at 24. The following −5 minutes is held at 00, giving 24:00.
        edit.SetValueHour(30);
        QCOMPARE(edit.text().left(2), QStringLiteral("24"));
        edit.SetValueMin(-5);
        QCOMPARE(edit.text(), QStringLiteral("24:00"));
        edit.SetValueSec(30); // no seconds shown: nothing
        QCOMPARE(edit.text(), QStringLiteral("24:00"));
        // A hour part that is not digits reads as 0, while the minutes still read as 12.
        edit.setText(QStringLiteral("ab:12"));
        QCOMPARE(edit.ValueHour(), 0);
        QCOMPARE(edit.ValueMin(), 12);
        edit.SetSecondView(true);
        QCOMPARE(edit.text().size(), 8);
        // 75 seconds is held at 59.
        edit.SetValueSec(75);
        QCOMPARE(edit.ValueSec(), 59);
    }

    void readOnlyBeeps()
    {
        TTimeEdit edit;
        edit.setText(QStringLiteral("10:30"));
        edit.SetReadOnly(true);
        edit.setCursorPosition(0);
        // The beep counter is read before the keys; at least one refused key must raise it.
        const quint64 before = SystemBeepCount();
        QTest::keyClick(&edit, Qt::Key_Up);
        QTest::keyClick(&edit, Qt::Key_2);
        QCOMPARE(edit.text(), QStringLiteral("10:30"));
        QVERIFY(SystemBeepCount() > before);
    }

    // The steps on their own over a whole day: up then down comes back.
    void stepsAreInverse()
    {
        // Walks every minute of the day, formatted as hh:mm:00.
        for (int minute = 0; minute < 24 * 60; ++minute) {
            const QString t = FormatTimeText(minute / 60, minute % 60, 0);
            // Up then Down gives back the start, except at midnight. For minute 0, Up gives
            // 00:01:00 and Down lands on 24:00:00.
            QCOMPARE(TimeStepMinuteDown(TimeStepMinuteUp(t)), minute == 0 ? QStringLiteral("24:00:00") : t);
        }
        // The optional second argument is a count of minutes: 10:00 plus 90 gives 11:30.
        QCOMPARE(TimeStepMinuteUp(QStringLiteral("10:00:00"), 90), QStringLiteral("11:30:00"));
        // The check accepts hour 25 but refuses minute 60, other separators and a nine-character
        // time part.
        QVERIFY(IsValidTimeText(QStringLiteral("25:00:00")));
        QVERIFY(!IsValidTimeText(QStringLiteral("10:60:00")));
        QVERIFY(!IsValidTimeText(QStringLiteral("10-30-00")));
        QVERIFY(!IsValidTimeText(QStringLiteral("10:30:000")));
    }
};

// QTEST_MAIN gives the test an application object, which the widget and its key events need.
QTEST_MAIN(TstTimeEdit)
#include "tst_timeedit.moc"
