#include <QtTest>

#include "ReportFixture.h"
#include "ReportSupport.h"

// The sample report card rendered the way a window prints it: Persian text,
// a page per student with the lessons of that student, pictures, a barcode
// and a chart, checked through what poppler and zbar read back.
class TstReportRender : public QObject
{
    Q_OBJECT
    ReportFixture fx;


    void fillPerStudent(TReport &report)
    {
        report.setPicture(QStringLiteral("ImageArm"), QStringLiteral("Arm.jpg"));
        connect(&report, &TReport::beforeRecord, &report, [this, &report](const QString &ds) {
            if (ds.compare(QLatin1String("FrxStudent"), Qt::CaseInsensitive) != 0)
                return;
            const QString code = fx.students.value(QStringLiteral("code")).toString();
            report.setPicture(QStringLiteral("ImageSt"), QStringLiteral("pImage\\") + code + QStringLiteral(".jpg"));
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fx.dir().size() > 0);
        InstallReportHooks();
    }

    void reportCardPdf()
    {
        TReport report;
        QVERIFY(report.loadTemplate(QStringLiteral("ReportCard.fr3")));
        fx.addDatasets(report);
        fillPerStudent(report);
        report.setText(QStringLiteral("mDate"), QStringLiteral("۱۴۰۳/۰۷/۰۱"));
        QVERIFY2(report.prepare(), qPrintable(report.lastError()));
        QVERIFY2(report.warnings().isEmpty(), qPrintable(report.warnings().join(QLatin1Char('\n'))));
        // One page per student; the chart after the last student fits on its page or the next.
        QVERIFY(report.pageCount() >= 3);

        const QString pdf = fx.path(QStringLiteral("card.pdf"));
        QVERIFY2(report.exportPdf(pdf), qPrintable(report.lastError()));
        const QString info = ReportFixture::run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(report.pageCount()))),
                 qPrintable(info));

        const QList<QStringList> pages = ReportFixture::pdfWords(pdf);
        QCOMPARE(pages.size(), report.pageCount());
        const QStringList &p1 = pages.at(0), &p2 = pages.at(1), &p3 = pages.at(2);
        for (const QString &w : {QStringLiteral("کارنامه"), QStringLiteral("علی"), QStringLiteral("رضایی"),
                                 QStringLiteral("ریاضی"), QStringLiteral("فیزیک"), QStringLiteral("18.50"),
                                 QStringLiteral("دبیرستان")})
            QVERIFY2(p1.contains(w), qPrintable(w + QStringLiteral(" missing on page 1: ") + p1.join(QLatin1Char(' '))));
        // The detail band follows its master: other students' lessons stay off the page.
        QVERIFY(!p1.contains(QStringLiteral("ادبیات")));
        QVERIFY(p2.contains(QStringLiteral("ادبیات")) && p2.contains(QStringLiteral("19.25")));
        QVERIFY(!p2.contains(QStringLiteral("ریاضی")));
        QVERIFY(p3.contains(QStringLiteral("شیمی")) && p3.contains(QStringLiteral("احمدی")));
        QVERIFY(p1.contains(QStringLiteral("۱۴۰۳/۰۷/۰۱")));
        // pdftotext may drop the blank between a number and a word.
        const QString footer = QStringLiteral("صفحه%1از%2");
        QVERIFY2(p1.join(QString()).contains(footer.arg(1).arg(report.pageCount())), qPrintable(p1.join(QLatin1Char(' '))));
        QVERIFY(p3.join(QString()).contains(footer.arg(3).arg(report.pageCount())));

        // The barcode on the second page reads back as that student's code.
        int rc = 0;
        ReportFixture::run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                                        QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                        QStringLiteral("2"), pdf, fx.path(QStringLiteral("card"))},
                           &rc);
        QCOMPARE(rc, 0);
        const QStringList rendered = QDir(fx.dir()).entryList({QStringLiteral("card-*2.png")});
        QCOMPARE(rendered.size(), 1);
        const QString decoded = ReportFixture::run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), fx.path(rendered.first())}, &rc);
        QCOMPARE(decoded.trimmed(), QStringLiteral("CODE-128:1002"));
    }
};

QTEST_MAIN(TstReportRender)
#include "tst_reportrender.moc"
