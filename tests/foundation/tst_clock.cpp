/*
 * Tests TClock: the time shown after the hour and minute offsets are applied, how those offsets
 * are stored, the second, minute and hour signals along with when the hands are redrawn, the face
 * geometry at several sizes, and the painted face. Tick(QTime) drives the clock with chosen times,
 * so no case depends on the real time of the run.
 */
#include <QtTest>

#include "Clock.h"

// The clock's shown time, its signals and the face geometry.
class TstClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownTime_data()
    {
        QTest::addColumn<int>("difHour");
        QTest::addColumn<int>("difMinute");
        QTest::addColumn<QTime>("local");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::newRow("no shift") << 0 << 0 << QTime(10, 20, 5) << 10 << 20;
        // An hour back from 00:30 wraps to 23:30, the day before.
        QTest::newRow("an hour back at 00:30") << -1 << 0 << QTime(0, 30) << 23 << 30;
        // 13 hours is stored as 1 (see storedModulo), so 10:00 shows 11:00.
        QTest::newRow("13 hours is 1") << 13 << 0 << QTime(10, 0) << 11 << 0;
        // 30 + 45 is 75 minutes, which carries one hour: 10:30 shows 11:15.
        QTest::newRow("minutes carry") << 0 << 45 << QTime(10, 30) << 11 << 15;
        // 75 minutes is stored as 15, so nothing carries: 10:30 shows 10:45.
        QTest::newRow("75 minutes is 15") << 0 << 75 << QTime(10, 30) << 10 << 45;
    }
    void shownTime()
    {
        QFETCH(int, difHour);
        QFETCH(int, difMinute);
        QFETCH(QTime, local);
        QFETCH(int, hour);
        QFETCH(int, minute);
        TClock clock;
        clock.SetDifHour(difHour);
        clock.SetDifMinute(difMinute);
        const TClock::Shown shown = clock.ShownTime(local);
        // The face is a 12-hour dial, so only the hour modulo 12 counts: 23 and 11 match.
        QCOMPARE(shown.hour % 12, hour % 12);
        QCOMPARE(shown.minute, minute);
        // The offsets never change the seconds.
        QCOMPARE(shown.second, local.second());
    }

    void storedModulo()
    {
        TClock clock;
        clock.SetDifHour(13);
        // The hour offset is kept modulo 12.
        QCOMPARE(clock.DifHour(), 1);
        clock.SetDifMinute(61);
        // The minute offset is kept modulo 60.
        QCOMPARE(clock.DifMinute(), 1);
    }

    void signalsAndRedraws()
    {
        TClock clock;
        clock.SetSecArrow(false);
        // The first tick compares with the time the clock was made: start
        // from a known second so the real time of the run does not count.
        clock.Tick(QTime(10, 58, 57));
        // The spies start after the first tick, so that tick's signals are not counted.
        QSignalSpy seconds(&clock, &TClock::OnSecond);
        QSignalSpy minutes(&clock, &TClock::OnMinute);
        QSignalSpy hours(&clock, &TClock::OnHour);
        clock.Tick(QTime(10, 58, 58));
        // The count after 10:58:58, the base for later comparisons.
        const int drawn = clock.HandsDrawn();
        clock.Tick(QTime(10, 58, 59));
        // Without a second hand, a new second alone does not repaint the hands.
        QCOMPARE(clock.HandsDrawn(), drawn); // no second hand: nothing to redraw
        clock.Tick(QTime(10, 59, 0));
        // A new minute repaints them once.
        QCOMPARE(clock.HandsDrawn(), drawn + 1);
        QCOMPARE(minutes.count(), 1);
        // 10:59:59 is a new second but the same minute.
        clock.Tick(QTime(10, 59, 59));
        clock.Tick(QTime(11, 0, 0));
        QCOMPARE(hours.count(), 1);
        QCOMPARE(minutes.count(), 2);
        // There were five ticks, each on a new second, from 10:58:58 to 11:00:00; the minute
        // changed at 10:59:00 and 11:00:00, the hour at 11:00:00 only.
        QCOMPARE(seconds.count(), 5);
        clock.SetSecArrow(true);
        const int before = clock.HandsDrawn();
        clock.Tick(QTime(11, 0, 1));
        // With the second hand shown, each new second repaints.
        QCOMPARE(clock.HandsDrawn(), before + 1);
    }

    void geometry_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("usable");
        // The size of the hour marks and the radius left for the hands at a 40, 66 and 200 pixel
        // square.
        QTest::newRow("40") << 40 << 6 << 12;
        QTest::newRow("66 (default)") << 66 << 6 << 25;
        QTest::newRow("200") << 200 << 12 << 86;
    }
    void geometry()
    {
        QFETCH(int, side);
        QFETCH(int, mark);
        QFETCH(int, usable);
        TClock clock;
        clock.resize(side, side);
        QCOMPARE(clock.MarkSize(), mark);
        QCOMPARE(clock.UsableRadius(), usable);
    }

    void drawsFaceAndHands()
    {
        TClock clock;
        clock.SetClkFaceColor(Qt::white);
        clock.SetClkArrowColor(QColor(0, 64, 128));
        clock.resize(100, 100);
        const QImage image = clock.grab().toImage();
        // A corner pixel lies outside the dial's marks and shows the face colour.
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        // Some pixel near the centre carries the hands' colour.
        bool hand = false;
        // Searches a 9 by 9 square around the centre of the 100 by 100 widget, where the hands
        // meet, for the hands' exact colour.
        for (int x = 46; x <= 54 && !hand; ++x)
            for (int y = 46; y <= 54 && !hand; ++y)
                hand = image.pixelColor(x, y) == QColor(0, 64, 128);
        QVERIFY(hand);
    }
};

QTEST_MAIN(TstClock)
#include "tst_clock.moc"
