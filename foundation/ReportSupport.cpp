#include "ReportSupport.h"

#include "MessageDlgPersian.h"
#include "ReportHooks.h"
#include "SysUtil.h"

namespace {
QString reportDate(const QDate &date)
{
    // Report text carries its own direction; the mark is for edit boxes.
    QString text = DateToJalaliStr(date);
    if (text.startsWith(RightToLeftMark))
        text.remove(0, 1);
    return text;
}

int reportMessage(const QString &message, int kind, int buttons)
{
    return MessageDlgPersian(QString(), message, TMsgDlgButtons::fromInt(buttons), TMsgDlgType(kind));
}
}

void InstallReportHooks()
{
    ReportHooks::setDateFormatter(&reportDate);
    ReportHooks::setMessageSink(&reportMessage);
}
