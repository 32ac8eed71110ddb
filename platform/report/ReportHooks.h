#pragma once
#include <QDate>
#include <QString>

// The report layer sits below the foundation in link order, so the two
// things it needs from above are installed at start-up (see
// InstallReportHooks in foundation): how a date reads (Jalali text) and how a
// message reaches the user.
namespace ReportHooks {
using DateFormatter = QString (*)(const QDate &date);
// Same meaning as MessageDlgPersian's arguments: kind 0 warning, 1 error,
// 2 information, 3 confirmation; buttons OK (4) or OK|Cancel (12); returns the
// button pressed.
using MessageSink = int (*)(const QString &message, int kind, int buttons);

void setDateFormatter(DateFormatter formatter);
void setMessageSink(MessageSink sink);

// yyyy/mm/dd text of the date as the station shows dates. Without an
// installed formatter the Gregorian date is written in the same shape.
QString formatDate(const QDate &date);
// Shows a message through the installed sink; without one it is only logged.
int message(const QString &text, int kind = 1, int buttons = 4);
}
