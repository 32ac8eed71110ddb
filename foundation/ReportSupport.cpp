/*
 * Connects the report layer to this application's Jalali date text and Persian message dialog
 * through two function hooks, and supplies the fixed notice shown before the report designer
 * opens.
 */
#include "ReportSupport.h"

#include "MessageDlgPersian.h"
#include "ReportHooks.h"
#include "SysUtil.h"

namespace {
QString reportDate(const QDate &date)
{
    // Report text carries its own direction; the mark is for edit boxes.
    QString text = DateToJalaliStr(date);
    // Only one leading right-to-left mark is stripped.
    if (text.startsWith(RightToLeftMark))
        text.remove(0, 1);
    return text;
}

int reportMessage(const QString &message, int kind, int buttons)
{
    // Kind and buttons arrive as plain integers and are cast to the dialog's types; the dialog's
    // result goes back unchanged.
    return MessageDlgPersian(QString(), message, TMsgDlgButtons::fromInt(buttons), TMsgDlgType(kind));
}
}

void InstallReportHooks()
{
    ReportHooks::setDateFormatter(&reportDate);
    ReportHooks::setMessageSink(&reportMessage);
}

QString DesignerNoticeText()
{
    const QStringList lines{
        QStringLiteral("مشترك گرامي"),
        QString(),
        QStringLiteral("با وجود اينكه طراحي پرينت و موارد مشابه آن داراي پيچيدگي زياد بوده و تنها"),
        QStringLiteral("به دست افراد متخصص و با تجربه در اين زمينه انجام پذير مي باشد، به جهت درخواست بسياري از"),
        QStringLiteral("متقاضيان در نرم افزار قرارداده شده است ولي هيچ گونه آموزش و راهنمايي توسط شركت در"),
        QStringLiteral("اين زمينه امكان پذير نيست."),
        QStringLiteral("شما مي توانيد جهت طراحي از راهنماي در نظر گرفته شده  (در صورت داشتن تخصص) استفاده "),
        QStringLiteral("كرده و يا با پرداخت هزينه و ارائه نمونه مورد نظرتان به واحد پشتيباني مراجعه فرماييد."),
    };
    // Joined with CRLF, the empty line included, with no break at the end.
    return lines.join(QStringLiteral("\r\n"));
}

void ShowDesignerNotice()
{
    MessageDlgPersian(QString(), DesignerNoticeText(), mbOK, mtInformation);
}
