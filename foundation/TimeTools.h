#pragma once
#include <QString>

// Arithmetic on the eight-character time text "HH:MM:SS" of the time edit.
// 24:00:00 is the end of a day: the steps produce it and the edit accepts it,
// so that 00:00 to 24:00 covers a whole day.

int TimePartValue(const QString &text, int part);     // 1 hour, 2 minute, 3 second; 0 otherwise
void SplitTimeText(const QString &text, int &hour, int &minute, int &second);
QString FormatTimeText(int hour, int minute, int second);
// ":" at 3 and 6, minute and second 0..59, hour not negative, at most eight characters.
bool IsValidTimeText(const QString &text);
// A time of a day: hour 0..23 with minute and second 0..59, or exactly 24:00:00.
bool IsTimeOfDay(int hour, int minute, int second);

QString TimeStepHourUp(const QString &text, int count = 1);
QString TimeStepHourDown(const QString &text, int count = 1);
QString TimeStepMinuteUp(const QString &text, int count = 1);
QString TimeStepMinuteDown(const QString &text, int count = 1);
QString TimeStepSecondUp(const QString &text, int count = 1);
QString TimeStepSecondDown(const QString &text, int count = 1);

// The program-wide time format that time texts are shown and read in
// ("HH:MM:SS" until a window sets another; several set "HH:MM" when they are
// shown, and it stays so for the rest of the run).
QString ProgramTimeFormat();
void SetProgramTimeFormat(const QString &format);
