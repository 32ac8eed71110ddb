/*
 * Two function pointers installed from above at start-up; formatDate and message call them when
 * set, and otherwise fall back to Gregorian yyyy/MM/dd text or a logged warning.
 */
#include "ReportHooks.h"

#include <QDebug>

namespace {
ReportHooks::DateFormatter g_dateFormatter = nullptr;
ReportHooks::MessageSink g_messageSink = nullptr;
}

void ReportHooks::setDateFormatter(DateFormatter formatter) { g_dateFormatter = formatter; }

void ReportHooks::setMessageSink(MessageSink sink) { g_messageSink = sink; }

QString ReportHooks::formatDate(const QDate &date)
{
    // An invalid date gives an empty string before either formatter sees it.
    if (!date.isValid())
        return {};
    if (g_dateFormatter)
        return g_dateFormatter(date);
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

int ReportHooks::message(const QString &text, int kind, int buttons)
{
    if (g_messageSink)
        return g_messageSink(text, kind, buttons);
    qWarning().noquote() << "report:" << text;
    // With no sink nothing is shown, so 1 is returned in place of a pressed button.
    return 1;
}
