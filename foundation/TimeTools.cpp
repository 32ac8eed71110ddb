/*
 * Turns the "HH:MM:SS" time text into numbers and back, and steps it by hours, minutes or seconds.
 * Each step function splits the text, runs one step rule count times through repeat and formats
 * the result, so the output is always eight characters, even for a five-character input. The rules
 * wrap around a day whose last moment is 24:00:00. The program time format is a separate
 * process-wide text that its getter and setter share.
 */
#include "TimeTools.h"
#include "Tools.h"

// Reads two characters at positions 0, 3 or 6. For "12:30", part 3 reads nothing and gives 0, and
// DigitsToInt skips any non-digits.
int TimePartValue(const QString &text, int part)
{
    switch (part) {
    case 1: return DigitsToInt(text.mid(0, 2));
    case 2: return DigitsToInt(text.mid(3, 2));
    case 3: return DigitsToInt(text.mid(6, 2));
    default: return 0;
    }
}

void SplitTimeText(const QString &text, int &hour, int &minute, int &second)
{
    hour = TimePartValue(text, 1);
    minute = TimePartValue(text, 2);
    second = TimePartValue(text, 3);
}

QString FormatTimeText(int hour, int minute, int second)
{
    return QStringLiteral("%1:%2:%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'));
}

bool IsValidTimeText(const QString &text)
{
    // Six or seven characters pass too, and their seconds are read from one character or none, so
    // "12:30:" gives second 0. The hour has no upper bound here.
    if (text.size() > 8 || text.size() < 6 || text[2] != QLatin1Char(':') || text[5] != QLatin1Char(':'))
        return false;
    int h, m, s;
    SplitTimeText(text, h, m, s);
    return h >= 0 && m >= 0 && m <= 59 && s >= 0 && s <= 59;
}

bool IsTimeOfDay(int hour, int minute, int second)
{
    return (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59)
        || (hour == 24 && minute == 0 && second == 0);
}

namespace {
// Called after the minutes wrapped to 0, with the new seconds. 23:59:00 plus one minute gives
// 24:00:00, but 23:59:30 gives 00:00:30, because 24:00:30 is not a time.
int hourAfterMinuteUp(int h, int s)
{
    if (h == 23)
        return s == 0 ? 24 : 0;
    if (h == 24 || h == 0)
        return 1;
    return h + 1;
}

int hourAfterMinuteDown(int h)
{
    if (h == 1)
        return 0;
    if (h == 0)
        return 23;
    return h - 1;
}

template<typename Step>
QString repeat(const QString &text, int count, Step step)
{
    int h, m, s;
    SplitTimeText(text, h, m, s);
    // A count of zero or less still makes one step.
    for (int i = 0; i < qMax(1, count); ++i)
        step(h, m, s);
    return FormatTimeText(h, m, s);
}
}

QString TimeStepHourUp(const QString &text, int count)
{
    return repeat(text, count, [](int &h, int &m, int &s) {
        // 23:00:00 steps to 24:00:00, but 23:30 goes to 00:30; 24:00 steps to 01:00.
        if (h == 23 && (m || s))
            h = 0;
        else if (h == 0 || h >= 24)
            h = 1;
        else
            ++h;
    });
}

QString TimeStepHourDown(const QString &text, int count)
{
    return repeat(text, count, [](int &h, int &m, int &s) {
        // 01:00:00 steps down to 24:00:00 rather than 00:00:00, while 01:30 goes to 00:30.
        if (h == 1 && m == 0 && s == 0)
            h = 24;
        else if (h == 1)
            h = 0;
        else if (h == 0)
            h = 23;
        else
            --h;
    });
}

QString TimeStepMinuteUp(const QString &text, int count)
{
    return repeat(text, count, [](int &h, int &m, int &s) {
        // 24:00 counts as hour 0 first, so one minute later is 00:01:00.
        if (h == 24)
            h = 0;
        if (++m > 59) {
            m = 0;
            h = hourAfterMinuteUp(h, s);
        }
    });
}

QString TimeStepMinuteDown(const QString &text, int count)
{
    return repeat(text, count, [](int &h, int &m, int &s) {
        // 00:01:00 goes back to 24:00:00, not 00:00:00, while 00:00:00 reaches 23:59:00 through
        // the wrap below.
        if (h == 0 && m == 1 && s == 0) {
            h = 24;
            m = 0;
            return;
        }
        if (--m < 0) {
            m = 59;
            h = hourAfterMinuteDown(h);
        }
    });
}

QString TimeStepSecondUp(const QString &text, int count)
{
    return repeat(text, count, [](int &h, int &m, int &s) {
        if (h == 24)
            h = 0;
        if (++s > 59) {
            s = 0;
            if (++m > 59) {
                m = 0;
                h = hourAfterMinuteUp(h, s);
            }
        }
    });
}

QString TimeStepSecondDown(const QString &text, int count)
{
    return repeat(text, count, [](int &h, int &m, int &s) {
        if (h == 0 && m == 0 && s == 1) {
            h = 24;
            s = 0;
            return;
        }
        if (--s < 0) {
            s = 59;
            if (--m < 0) {
                m = 59;
                h = hourAfterMinuteDown(h);
            }
        }
    });
}

namespace {
QString &programTimeFormatSetting()
{
    // Initialised on the first call. SetProgramTimeFormat stores any text without checking it.
    static QString format = QStringLiteral("HH:MM:SS");
    return format;
}
}

QString ProgramTimeFormat()
{
    return programTimeFormatSetting();
}

void SetProgramTimeFormat(const QString &format)
{
    programTimeFormatSetting() = format;
}
