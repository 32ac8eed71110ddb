/*
 * Fills a report template with the school's row and the chosen members, then previews it, opens it
 * in the designer or exports it as a PDF. Before each member record, it shows or hides the barcode
 * and loads or clears the photo.
 */
#include "AttendanceCards.h"

#include "DataSet.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SysUtil.h"

#include <QSqlDatabase>
#include <QSqlQuery>

bool RunAttendanceCards(QWidget *parent, const TAttendanceCardJob &job, TCardOutput output, const QString &pdfFile)
{
    TReport rep;
    // A missing template stops preview and PDF output, but the designer still opens so the
    // template can be made.
    if (!rep.loadTemplate(job.templateName) && output != TCardOutput::Design) {
        MessageDlgPersian(QString(), QStringLiteral("فايل گزارش موجود نمي باشد !"), mbOK, mtError);
        return false;
    }
    QSqlQuery center;
    center.prepare(QStringLiteral("SELECT * FROM Ans_Center WHERE Center_Id = :Ar_Center_Ref"));
    center.bindValue(0, job.centerId);
    center.exec();
    rep.addDataset(QStringLiteral("FrxCenter"), &center);
    if (job.members)
        rep.addDataset(QStringLiteral("frxDBDataset1"), job.members);
    // mDate is the server's date in Jalali form, with the direction mark removed and the ends
    // trimmed.
    rep.setText(QStringLiteral("mDate"),
                DateToJalaliStr(GetServerDate(QSqlDatabase::database())).remove(RightToLeftMark).trimmed());
    // Runs before the records of every dataset, but acts only on frxDBDataset1. It reads the
    // members' current record.
    QObject::connect(&rep, &TReport::beforeRecord, &rep, [&](const QString &name) {
        if (!job.members || name.compare(QLatin1String("frxDBDataset1"), Qt::CaseInsensitive) != 0)
            return;
        const QString kart = job.members->value(QStringLiteral("KartNumber")).toString().trimmed();
        rep.setVisible(QStringLiteral("BarCode1"), job.barcode && !kart.isEmpty());
        // For example, photoFolder "pImage" looks for "pImage/" plus the member's code text plus
        // ".jpg". An empty result clears ImageSt instead of leaving it as it was.
        const QString photo = TReport::findProgramFile(
            job.photoFolder + QLatin1Char('/') + MemberCodeText(job.members->value(QStringLiteral("Code"))) + QStringLiteral(".jpg"));
        if (photo.isEmpty())
            rep.clearPicture(QStringLiteral("ImageSt"));
        else
            rep.setPicture(QStringLiteral("ImageSt"), photo);
    });
    switch (output) {
    case TCardOutput::Preview:
        // Preview and design always report success; only the PDF export returns its own result.
        rep.showPreview(parent, true);
        return true;
    case TCardOutput::Design:
        rep.design(parent);
        return true;
    case TCardOutput::Pdf:
        return rep.exportPdf(pdfFile);
    }
    return false;
}
