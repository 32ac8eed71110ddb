#include <QtTest>

#include "ReportPageView.h"

#include "ReportFixture.h"
#include "ReportPreview.h"
#include "ReportSupport.h"
#include "TestSupport.h"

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

    // A run of cards laid out on several threads gives the pages one thread
    // gives: as many, in the same order, with the same text and the same
    // picture, page numbers of the header and footer included. Some cards
    // run to two pages, so a card's first page is not its place in the run.
    void layoutThreadsGiveTheSamePages()
    {
        TReportMemoryData students({QStringLiteral("Student_Id"), QStringLiteral("Code"), QStringLiteral("Name"),
                                    QStringLiteral("Family")});
        TReportMemoryData lessons({QStringLiteral("Student_Ref"), QStringLiteral("LessonName"), QStringLiteral("Num")});
        for (int s = 1; s <= 40; ++s) {
            students.appendRow({s, QString::number(1000 + s), QStringLiteral("نام%1").arg(s),
                                QStringLiteral("خانوادگی%1").arg(s)});
            for (int l = 1; l <= (s % 7 == 0 ? 45 : 4 + s % 5); ++l)
                lessons.appendRow({s, QStringLiteral("درس %1").arg(l), (s * 7 + l * 3) % 21});
        }
        auto run = [&](int threads, QList<QImage> *pictures) -> QString {
            TReport::setLayoutThreads(threads);
            TReport report;
            report.loadTemplate(QStringLiteral("ReportCard"));
            fx.addDatasets(report);
            report.addDataset(QStringLiteral("FrxStudent"), &students);
            report.addDataset(QStringLiteral("FrxReport"), &lessons);
            fillPerStudent(report);
            const QString pdf = fx.path(QStringLiteral("cards-%1.pdf").arg(threads));
            if (!report.prepare() || !report.exportPdf(pdf)) {
                qWarning() << report.lastError();
                return QString();
            }
            for (int i = 0; i < report.pageCount(); ++i)
                pictures->append(report.pageImage(i, 40));
            return pdf;
        };
        QList<QImage> onePictures, manyPictures;
        const QString one = run(1, &onePictures), many = run(4, &manyPictures);
        TReport::setLayoutThreads(0);
        QVERIFY(!one.isEmpty() && !many.isEmpty());
        QVERIFY(onePictures.size() > 40);
        QCOMPARE(manyPictures.size(), onePictures.size());
        const QStringList oneText = TestSupport::pdfPageTexts(one), manyText = TestSupport::pdfPageTexts(many);
        QCOMPARE(oneText.size(), onePictures.size());
        QCOMPARE(manyText, oneText);
        QVERIFY(oneText.first().contains(QStringLiteral("خانوادگی1")));
        for (const QString &page : oneText)
            QVERIFY(page.contains(QStringLiteral("دبیرستان نمونه")));   // the header on every page
        for (int i = 0; i < onePictures.size(); ++i)
            QVERIFY2(manyPictures.at(i) == onePictures.at(i), qPrintable(QStringLiteral("page %1").arg(i + 1)));
    }

    // A card that cannot be laid out (a value far longer than any paragraph
    // a form holds) fails the whole run with its message, whatever the
    // number of threads, and no file is written, not even in part.
    void failedCardFailsTheRun()
    {
        TReportMemoryData students({QStringLiteral("Student_Id"), QStringLiteral("Code"), QStringLiteral("Name"),
                                    QStringLiteral("Family")});
        for (int s = 1; s <= 30; ++s)
            students.appendRow({s, QString::number(1000 + s),
                                s == 17 ? QStringLiteral("ب").repeated(TReportTemplate::kLongestParagraph + 1)
                                        : QStringLiteral("نام%1").arg(s),
                                QStringLiteral("خانوادگی")});
        const QString folder = fx.path(QStringLiteral("failed"));
        QVERIFY(QDir().mkpath(folder));
        QStringList messages;
        for (int threads : {1, 4}) {
            TReport::setLayoutThreads(threads);
            TReport report;
            report.loadTemplate(QStringLiteral("ReportCard"));
            fx.addDatasets(report);
            report.addDataset(QStringLiteral("FrxStudent"), &students);
            QVERIFY(!report.prepare());
            QCOMPARE(report.pageCount(), 0);
            messages << report.lastError();
            const QString pdf = folder + QStringLiteral("/cards.pdf");
            QVERIFY(!report.exportPdf(pdf));
            QCOMPARE(report.lastError(), messages.last());
            QVERIFY(!report.exportImage(folder + QStringLiteral("/cards.png"), QStringLiteral("png")));
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        TReport::setLayoutThreads(0);
        QCOMPARE(messages.at(1), messages.at(0));
        QVERIFY2(messages.at(0).contains(QStringLiteral("بخش 17 از 30")) && messages.at(0).contains(QStringLiteral("100000")),
                 qPrintable(messages.at(0)));
    }

    // Tables read from the right: the first cell a template writes (the row
    // number) stands at the right edge of the page, in the picture, the PDF
    // and the preview alike; a table marked dir="ltr" keeps its order.
    void tablesReadFromTheRight_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<bool>("firstAtRight");
        QTest::newRow("report table") << "" << true;
        QTest::newRow("table marked left to right") << " dir=\"ltr\"" << false;
    }
    void tablesReadFromTheRight()
    {
        QFETCH(QString, dir);
        QFETCH(bool, firstAtRight);
        TReport report;
        report.setTemplateText(QStringLiteral(
            "<table width=\"100%\" border=\"1\" cellspacing=\"0\"%1><tr><td bgcolor=\"#ff0000\" height=\"60\">1</td>"
            "<td bgcolor=\"#0000ff\">علی</td></tr></table>").arg(dir));
        QVERIFY(report.prepare());
        // Where the red cell stands against the blue one on a rendered page.
        auto redRightOfBlue = [](const QImage &img) {
            qint64 red = 0, blue = 0, nRed = 0, nBlue = 0;
            for (int y = 0; y < img.height() / 4; ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb c = img.pixel(x, y);
                    if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) { red += x; ++nRed; }
                    else if (qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60) { blue += x; ++nBlue; }
                }
            return nRed > 0 && nBlue > 0 && red / nRed > blue / nBlue;
        };
        QCOMPARE(redRightOfBlue(report.pageImage(0, 96)), firstAtRight);

        const QString pdf = fx.path(QStringLiteral("table%1.pdf").arg(firstAtRight));
        QVERIFY(report.exportPdf(pdf));
        int rc = 0;
        const QString prefix = fx.path(QStringLiteral("table%1").arg(firstAtRight));
        ReportFixture::run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                        pdf, prefix}, &rc);
        QCOMPARE(rc, 0);
        const QStringList pages = QDir(fx.dir()).entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")});
        QCOMPARE(pages.size(), 1);
        QCOMPARE(redRightOfBlue(QImage(fx.path(pages.first()))), firstAtRight);

        TReportPreview preview(&report);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.refresh();
        QCOMPARE(redRightOfBlue(preview.previewWidget()->grab().toImage()), firstAtRight);

        // The spreadsheet keeps the written order on its right-to-left sheet.
        const QString xlsx = fx.path(QStringLiteral("table%1.xlsx").arg(firstAtRight));
        QVERIFY(report.exportXlsx(xlsx));
        const QString sheet = ReportFixture::run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx,
                                                                          QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY2(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"A1\"[^>]*><v>1</v>"))), qPrintable(sheet));
    }

    // The preview shows each line as the PDF and the printer do: a label
    // with its value and a total with its unit in parentheses keep their
    // right-to-left order. The preview's page is the page the PDF shows.
    void previewShowsThePrintedPage()
    {
        TReport report;
        report.setTemplateText(QStringLiteral(
            "<p style=\"font-size:28pt\">تاريخ : 1405/09/21</p><p style=\"font-size:28pt\">جمع كل (ريال) : 12,500</p>"));
        QVERIFY(report.prepare());
        TReportPreview preview(&report);
        preview.resize(900, 1300);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.previewWidget()->fitInView();
        preview.refresh();
        // The page as the preview draws it and as the report renders it, both
        // cut to their ink and brought to one size: the same dark cells.
        auto ink = [](const QImage &src) {
            QImage img = src.convertToFormat(QImage::Format_Grayscale8);
            int l = img.width(), r = -1, t = img.height(), b = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 100) { l = qMin(l, x); r = qMax(r, x); t = qMin(t, y); b = qMax(b, y); }
            return r < 0 ? QImage() : img.copy(l, t, r - l + 1, b - t + 1).scaled(120, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        // Only the page: the white sheet inside the preview's grey surround.
        const QImage shown = preview.previewWidget()->grab().toImage();
        int l = shown.width(), r = -1, t = shown.height(), bottom = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) >= 250) { l = qMin(l, x); r = qMax(r, x); t = qMin(t, y); bottom = qMax(bottom, y); }
        QVERIFY(r > l && bottom > t);
        const QImage a = ink(shown.copy(l, t, r - l + 1, bottom - t + 1)), b = ink(report.pageImage(0, 96));
        QVERIFY(!a.isNull() && !b.isNull());
        int differ = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differ += (qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128);
        QVERIFY2(differ < a.width() * a.height() / 20, qPrintable(QString::number(differ)));
    }
};

QTEST_MAIN(TstReportRender)
#include "tst_reportrender.moc"
