/*
 * Checks the report template language of TReport. It covers fields and their number and date
 * formats, bands that repeat over datasets and link to a master, named objects changed from code,
 * pictures and charts, and page setup. It also checks that oversized or deeply nested templates
 * are refused, that field values stay text, and that tables are mirrored for right-to-left layout.
 * All tests share one ReportFixture, so they all use its program folder and in-memory datasets.
 * textOf prepares a report when needed and flattens its plain text so each case can compare one
 * string.
 */
#include <QtTest>

#include "MessageDlgPersian.h"
#include "ReportChart.h"
#include "ReportDocument.h"
#include "ReportFixture.h"
#include "ReportSupport.h"

// The template language: fields and their formats, bands over datasets,
// named objects, and what a missing template or object does.
class TstReport : public QObject
{
    Q_OBJECT
    ReportFixture fx;

    // The text the prepared report shows, lines joined by "|".
    static QString textOf(TReport &report)
    {
        // Prepares only when needed, so a test that already called prepare keeps its document as
        // it is.
        if (!report.isPrepared())
            report.prepare();
        QString t = report.document()->toPlainText();
        // Lines become "|" so a whole multi-line result fits one expected string.
        t.replace(QLatin1Char('\n'), QLatin1Char('|'));
        return t;
    }

private Q_SLOTS:
    void initTestCase() { InstallReportHooks(); }

    void fields_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variable") << "<p>[Title]</p>" << "کارنامه نوبت اول";
        // Names match in any case, and a trailing # is accepted.
        QTest::newRow("variable any case, FastReport style #") << "<p>[tItLe#]</p>" << "کارنامه نوبت اول";
        QTest::newRow("quoted field") << "<p>[FrxCenter.\"CenterName\"]</p>" << "دبیرستان نمونه";
        QTest::newRow("bare field, other case") << "<p>[frxcenter.centername]</p>" << "دبیرستان نمونه";
        // 1234567.891 rounds to 1234568 and is grouped by thousands.
        QTest::newRow("grouped number") << "<p>[Amount|#,##0]</p>" << "1,234,568";
        QTest::newRow("two decimals") << "<p>[Amount|0.00]</p>" << "1234567.89";
        // With 0.## the decimals are optional: 17.5 keeps one digit and drops the trailing zero.
        QTest::newRow("optional decimals") << "<p>[Score|0.##]</p>" << "17.5";
        QTest::newRow("negative grouped") << "<p>[Debt|#,##0]</p>" << "-25,000";
        // The text "1500.0000" is read as a number before formatting.
        QTest::newRow("number from text") << "<p>[AmountText|#,##0]</p>" << "1,500";
        // 2024-03-20 is the first day of 1403 in the Jalali calendar.
        QTest::newRow("Jalali date") << "<p>[Day]</p>" << "1403/01/01";
        // 2024-01-01 is 1402/10/11; with no format a timestamp shows its time as well, as the next
        // row shows.
        QTest::newRow("date of a timestamp") << "<p>[Stamp|date]</p>" << "1402/10/11";
        QTest::newRow("timestamp shows its time") << "<p>[Stamp]</p>" << "1402/10/11 08:30";
        QTest::newRow("time only") << "<p>[Stamp|time]</p>" << "08:30";
        QTest::newRow("null value") << "<p>x[Nothing]y</p>" << "xy";
        // An unknown variable, an unknown dataset and an unknown field all print nothing, with no
        // error.
        QTest::newRow("unknown names are empty") << "<p>a[NoSuch]b[NoSet.\"F\"]c[FrxCenter.\"NoField\"]d</p>" << "abcd";
        // The value is escaped, so its tags show as text.
        QTest::newRow("markup in values is text") << "<p>[Markup]</p>" << "<b>&</b>";
        QTest::newRow("line breaks kept") << "<p>[TwoLines]</p>" << "یک|دو";
        // Bracketed text that is not a valid field name stays as it stands.
        QTest::newRow("brackets that are not fields") << "<p>[1] [ ] [a b]</p>" << "[1] [ ] [a b]";
    }
    void fields()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        TReport report;
        fx.addDatasets(report);
        report.setVariable(QStringLiteral("Title"), QStringLiteral("کارنامه نوبت اول"));
        report.setVariable(QStringLiteral("Amount"), 1234567.891);
        report.setVariable(QStringLiteral("Score"), 17.5);
        report.setVariable(QStringLiteral("Debt"), -25000);
        report.setVariable(QStringLiteral("AmountText"), QStringLiteral("1500.0000"));
        report.setVariable(QStringLiteral("Day"), QDate(2024, 3, 20));
        report.setVariable(QStringLiteral("Stamp"), QDateTime(QDate(2024, 1, 1), QTime(8, 30)));
        report.setVariable(QStringLiteral("Nothing"), QVariant());
        report.setVariable(QStringLiteral("Markup"), QStringLiteral("<b>&</b>"));
        report.setVariable(QStringLiteral("TwoLines"), QStringLiteral("یک\nدو"));
        report.setTemplateText(html);
        // The variables above are set before the template so that every row reads from the same
        // values.
        QCOMPARE(textOf(report), expected);
    }

    void bands_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("master rows in order with line numbers")
            << "<!--band FrxStudent--><p>[Line]:[FrxStudent.\"Name\"]</p><!--/band-->"
            << "1:علی|2:مریم|3:حسن";
        QTest::newRow("linked detail inside master")
            << "<!--band FrxStudent--><p>[FrxStudent.\"Name\"]</p>"
               "<!--band FrxReport link=\"Student_Ref=Student_Id\"--><p>-[Line] [FrxReport.\"LessonName\"]</p><!--/band-->"
               "<!--/band-->"
            << "علی|-1 ریاضی|-2 فیزیک|مریم|-1 ادبیات|حسن|-1 شیمی";
        QTest::newRow("table rows") << "<table><!--band FrxReport--><tr><td>[FrxReport.\"Num\"]</td></tr><!--/band--></table>"
                                    << "|18.5|17|19.25|12|";
        QTest::newRow("empty dataset prints nothing") << "<p>a</p><!--band Empty--><p>row</p><!--/band--><p>b</p>" << "a|b";
        QTest::newRow("unknown dataset prints nothing") << "<p>a</p><!--band Nowhere--><p>row</p><!--/band-->" << "a";
        // Outside any band a dataset field reads its current row, here the only one.
        QTest::newRow("single-row dataset outside a band") << "<p>[FrxCenter.\"TelNo\"]</p>" << "021-555";
    }
    void bands()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        TReport report;
        fx.addDatasets(report);
        TReportMemoryData empty({QStringLiteral("X")});
        report.addDataset(QStringLiteral("Empty"), &empty);
        report.setTemplateText(html);
        QCOMPARE(textOf(report), expected);
    }

    // The window reloads the detail rows as the master moves, the way an
    // after-scroll handler reopens a detail query.
    void detailReloadedPerMasterRow()
    {
        TReport report;
        report.addDataset(QStringLiteral("FrxStudent"), &fx.students);
        TReportMemoryData detail({QStringLiteral("Text")});
        report.addDataset(QStringLiteral("frxReportList"), &detail);
        QStringList seen;
        // beforeRecord fires before each row of each band's dataset is printed, which lets a
        // handler change a detail dataset while the master row is current.
        connect(&report, &TReport::beforeRecord, this, [&](const QString &ds) {
            seen.append(ds);
            if (ds != QLatin1String("FrxStudent"))
                return;
            detail.clearRows();
            const int id = fx.students.value(QStringLiteral("Student_Id")).toInt();
            // Student n gets n detail rows, so the three students give 1 + 2 + 3 = 6 detail
            // records.
            for (int i = 0; i < id; ++i)
                detail.appendRow({QStringLiteral("r%1.%2").arg(id).arg(i + 1)});
        });
        report.setTemplateText(QStringLiteral("<!--band FrxStudent--><p>[FrxStudent.\"Code\"]</p>"
                                              "<!--band frxReportList--><p>[frxReportList.\"Text\"]</p><!--/band--><!--/band-->"));
        QCOMPARE(textOf(report), QStringLiteral("1001|r1.1|1002|r2.1|r2.2|1003|r3.1|r3.2|r3.3"));
        QCOMPARE(seen.count(QStringLiteral("FrxStudent")), 3);
        QCOMPARE(seen.count(QStringLiteral("frxReportList")), 6);
    }

    // Charts that show the same figures share one picture (a class's chart
    // on each of its students' pages); other figures, another title or size
    // draw their own, and each picture shows its own figures.
    void equalChartsShareOnePicture()
    {
        TReport report;
        report.addDataset(QStringLiteral("FrxStudent"), &fx.students);
        TReportMemoryData figures({QStringLiteral("Month"), QStringLiteral("Calls")});
        report.addDataset(QStringLiteral("frxChart"), &figures);
        connect(&report, &TReport::beforeRecord, this, [&](const QString &ds) {
            if (ds != QLatin1String("FrxStudent"))
                return;
            // The first and the last student show the same figures.
            const int id = fx.students.value(QStringLiteral("Student_Id")).toInt();
            figures.clearRows();
            figures.appendRow({QStringLiteral("مهر"), id == 2 ? 7 : 3});
            figures.appendRow({QStringLiteral("آبان"), 5});
        });
        const QString chart = QStringLiteral("<img chart=\"bar\" dataset=\"frxChart\" category=\"Month\" values=\"Calls\"%1>");
        // Three charts per student: plain, titled with the student's code, and 20 pixels taller.
        report.setTemplateText(QStringLiteral("<!--band FrxStudent-->") + chart.arg(QStringLiteral(" width=\"200\" height=\"100\""))
                               + chart.arg(QStringLiteral(" width=\"200\" height=\"100\" title=\"[FrxStudent.\"Code\"]\""))
                               + chart.arg(QStringLiteral(" width=\"200\" height=\"120\"")) + QStringLiteral("<!--/band-->"));
        QVERIFY2(report.prepare(), qPrintable(report.lastError()));
        QStringList urls;
        const QRegularExpression src(QStringLiteral("src=\"(rep:[^\"]+)\""));
        for (auto it = src.globalMatch(report.preparedHtml()); it.hasNext();)
            urls << it.next().captured(1);
        // Three students times three charts.
        QCOMPARE(urls.size(), 9);
        // Per student: plain, titled with the code, taller.
        QCOMPARE(urls.at(6), urls.at(0));
        QCOMPARE(urls.at(8), urls.at(2));
        // Two plain pictures, three titled and two tall: seven in all.
        QCOMPARE(QSet<QString>(urls.cbegin(), urls.cend()).size(), 7);
        QVERIFY(report.imageForUrl(urls.at(0)) != report.imageForUrl(urls.at(3)));
        // A chart 120 high in the template is drawn 240 pixels high, twice the attribute size,
        // which is why the check below renders 200 by 100 at 400 by 200.
        QCOMPARE(report.imageForUrl(urls.at(2)).height(), 240);
        // Drawn again, the shared picture is the one its figures give.
        ReportChart::Spec spec;
        spec.categoryField = QStringLiteral("Month");
        spec.valueFields = {QStringLiteral("Calls")};
        TReportMemoryData first({QStringLiteral("Month"), QStringLiteral("Calls")},
                                {{QStringLiteral("مهر"), 3}, {QStringLiteral("آبان"), 5}});
        QCOMPARE(report.imageForUrl(urls.at(6)),
                 ReportChart::render(spec, &first, QSize(400, 200), TReportDocument::defaultFontFamily()));
    }

    void pageBreakPerMasterRow()
    {
        TReport report;
        fx.addDatasets(report);
        report.setTemplateText(QStringLiteral("<!--band FrxStudent pagebreak--><p>[FrxStudent.\"Name\"]</p><!--/band-->"));
        // The pagebreak keyword starts a new page for each master row, giving one page per
        // student; without it all three fit on one page.
        QCOMPARE(report.pageCount(), 3);
        report.setTemplateText(QStringLiteral("<!--band FrxStudent--><p>[FrxStudent.\"Name\"]</p><!--/band-->"));
        QCOMPARE(report.pageCount(), 1);
    }

    void namedObjects()
    {
        TReport report;
        fx.addDatasets(report);
        report.setTemplateText(QStringLiteral(
            "<p id=\"MemoFirst\">سلام [FrxCenter.\"CenterName\"]</p><div id=\"MemoBody\"><div>متن <b>نامه</b></div></div>"
            "<p id=\"MemoEnd\">پايان</p><span id=\"lbYear\">سال</span><img id=\"ImageArm\" width=\"10\" height=\"10\">"));
        // Object ids are looked up without regard to case.
        QVERIFY(report.hasObject(QStringLiteral("memoend")));
        QVERIFY(report.hasObject(QStringLiteral("ImageArm")));
        QVERIFY(!report.hasObject(QStringLiteral("mDate")));
        // The picture shows in plain text as the object replacement character U+FFFC.
        QCOMPARE(textOf(report), QStringLiteral("سلام دبیرستان نمونه|متن نامه|پايان|سال\uFFFC"));

        // A newline in the text makes a new line and "<" and ">" show as text, as the next
        // comparison shows.
        report.setText(QStringLiteral("MemoBody"), QStringLiteral("خط اول\nخط <دوم>"));
        report.setVisible(QStringLiteral("memoend"), false);
        report.setText(QStringLiteral("lbYear"), QStringLiteral("1403-1404"));
        // Objects the template lacks are skipped without complaint.
        report.setText(QStringLiteral("mDate"), QStringLiteral("1403/01/01"));
        report.setVisible(QStringLiteral("BarCode1"), false);
        report.setPicture(QStringLiteral("ImageSt"), QStringLiteral("pImage/1001.jpg"));
        QCOMPARE(textOf(report), QStringLiteral("سلام دبیرستان نمونه|خط اول|خط <دوم>|1403-1404\uFFFC"));
        // Calls for objects the template lacks add no warnings.
        QVERIFY(report.warnings().isEmpty());

        // Hiding is undone by making the object visible again.
        report.setVisible(QStringLiteral("MemoEnd"), true);
        QVERIFY(textOf(report).contains(QStringLiteral("پايان")));
    }

    void pictures()
    {
        TReport report;
        report.setTemplateText(QStringLiteral(
            "<img id=\"ImageArm\" width=\"40\" height=\"40\"><img id=\"ImageSt\" width=\"30\" height=\"40\">"
            "<img src=\"PIMAGE\\1002.JPG\" width=\"30\" height=\"40\"><img src=\"pImage/none.jpg\" width=\"30\" height=\"40\">"));
        report.setPicture(QStringLiteral("ImageArm"), QStringLiteral("arm.JPG")); // found without regard to case
        // A path with no file leaves a blank picture of the template's size.
        report.setPicture(QStringLiteral("ImageSt"), QStringLiteral("pImage/9999.jpg")); // no such photo: empty frame
        QVERIFY(report.prepare());
        const QImage page = report.pageImage(0, 96);
        // Emblem (green), the named-path photo (red); the missing ones leave white space.
        const QRgb arm = page.pixel(page.width() - qRound(10 * 96 / 25.4) - 20, qRound(10 * 96 / 25.4) + 20);
        QVERIFY2(qGreen(arm) > 80 && qRed(arm) < 60, qPrintable(QString::number(arm, 16)));
        const QString html = report.preparedHtml();
        // Both missing pictures, the named ImageSt and pImage/none.jpg, become rep:blank; the
        // backslash, upper-case path to 1002.JPG still finds the red photo.
        QCOMPARE(html.count(QStringLiteral("rep:blank")), 2);
        QVERIFY(report.warnings().isEmpty());
    }

    void missingTemplateIsEmptyReport()
    {
        TReport report;
        QVERIFY(!report.loadTemplate(QStringLiteral("NoSuchTemplate.fr3")));
        // The .fr3 suffix is dropped and the template is looked for as an .html file in pRep.
        QCOMPARE(report.templateName(), QStringLiteral("NoSuchTemplate"));
        QVERIFY(report.templatePath().endsWith(QStringLiteral("/pRep/NoSuchTemplate.html")));
        // A missing template still prepares into one empty page and exports a one-page PDF.
        QVERIFY(report.prepare());
        QCOMPARE(report.pageCount(), 1);
        QVERIFY(report.exportPdf(fx.path(QStringLiteral("empty.pdf"))));
        QCOMPARE(ReportFixture::pdfWords(fx.path(QStringLiteral("empty.pdf"))).size(), 1);
    }

    void templateFoundWithoutRegardToCase()
    {
        TReport report;
        // The lower-case name finds the ReportCard template copied into the fixture's pRep folder.
        QVERIFY(report.loadTemplate(QStringLiteral("reportcard")));
        QCOMPARE(report.templateName(), QStringLiteral("ReportCard"));
        QVERIFY(report.hasObject(QStringLiteral("ImageSt")));
    }

    void pageSetup()
    {
        TReport report;
        report.setTemplateText(QStringLiteral("<!--page size=\"A4\" orientation=\"landscape\" margins=\"5 10 5 10\"--><p>x</p>"));
        // A4 in landscape is 297 by 210 mm.
        QCOMPARE(report.pageSizeMm(), QSizeF(297, 210));
        report.setTemplateText(QStringLiteral("<!--page width=\"80\" height=\"80\" margins=\"3\"--><p>x</p>"));
        QCOMPARE(report.pageSizeMm(), QSizeF(80, 80));
        const QImage img = report.pageImage(0, 96);
        // 80 mm at 96 dpi is 302.36 pixels, rounded to 302.
        QCOMPARE(img.size(), QSize(qRound(80 / 25.4 * 96), qRound(80 / 25.4 * 96)));
    }

    // Templates a careless edit or a hostile file could hold: each is refused
    // with a message or printed, never a crash or a hang.
    void hostileTemplates_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shows");   // refused: a piece of the message
        // Wraps one [Title] paragraph in `levels` copies of the opening markup and as many of the
        // closing markup.
        auto nested = [](const QString &open, const QString &close, int levels) -> QString {
            return open.repeated(levels) + QStringLiteral("<p>[Title]</p>") + close.repeated(levels);
        };
        QTest::newRow("20,000 nested bands") << nested("<!--band FrxCenter-->", "<!--/band-->", 20000) << false
                                             << "لايه باند و شيء تو در تو";
        QTest::newRow("20,000 nested named objects") << nested("<div id=\"d\">", "</div>", 20000) << false
                                                     << "لايه بلوك و عنصر تو در تو";
        // Nesting inside the page header is measured by the same limit as the body.
        QTest::newRow("nesting in the page header")
            << QString(QStringLiteral("<!--pageheader-->") + nested("<span id=\"s\">", "</span>", 5000)
                       + QStringLiteral("<!--/pageheader--><p>x</p>")) << false << "لايه بلوك و عنصر تو در تو";
        // What Qt's layout crashes on or takes minutes over, refused before it.
        QTest::newRow("5,000 nested tables") << nested("<table><tr><td>", "</td></tr></table>", 5000) << false
                                             << "بيش از 16 لايه جدول تو در تو";
        // Tables left open are counted by their start tags alone.
        QTest::newRow("5,000 nested tables, no end tags") << nested("<table><tr><td>", "", 5000) << false
                                                          << "بيش از 16 لايه جدول تو در تو";
        QTest::newRow("200,000 nested divs") << nested("<div>", "</div>", 200000) << false
                                             << "بيش از 128 لايه بلوك و عنصر تو در تو";
        // The whole template is refused by its length before any parsing.
        QTest::newRow("20-million-character paragraph")
            << QString(QStringLiteral("<p>") + QStringLiteral("ب").repeated(20000000) + QStringLiteral("</p>")) << false
            << "بيش از 8388608 نويسه";
        QTest::newRow("2-million-character paragraph")
            << QString(QStringLiteral("<p>") + QStringLiteral("ب").repeated(2000000) + QStringLiteral("</p>")) << false
            << "بندي بلندتر از 100000 نويسه";
        // A <br> does not end a paragraph, so 120000 breaks still make one paragraph over the
        // limit.
        QTest::newRow("long paragraph with line breaks")
            << QString(QStringLiteral("<p>") + QStringLiteral("ب<br>").repeated(120000) + QStringLiteral("</p>")) << false
            << "بندي بلندتر از 100000 نويسه";
        // The forms' own nesting and length, well inside the limits.
        QTest::newRow("16 nested tables still print")
            << nested("<table><tr><td>", "</td></tr></table>", 16) << true << "کارنامه نوبت اول";
        // Twenty thousand rows and paragraphs pass because the limits apply to nesting depth and
        // to the length of one paragraph, not to the size of the whole report.
        QTest::newRow("paragraphs and tables of a long list")
            << QString(QStringLiteral("<table><tr><td>[Title]</td></tr>") + QStringLiteral("<tr><td>ب</td></tr>").repeated(20000)
                       + QStringLiteral("</table>") + QStringLiteral("<p>بببببببببب</p>").repeated(20000))
            << true << "کارنامه نوبت اول";
        QTest::newRow("64 levels still print") << nested("<!--band FrxCenter-->", "<!--/band-->", 64) << true
                                               << "کارنامه نوبت اول";
        // Each of the 32 steps opens a band and a named block, 64 levels in all.
        QTest::newRow("named objects inside bands, 64 levels")
            << nested("<!--band FrxCenter--><div id=\"d\">", "</div><!--/band-->", 32) << true << "کارنامه نوبت اول";
        // Unclosed field starts fill a tag: read in one pass, the field after them still works.
        QTest::newRow("96 KB of [a| in a tag")
            << QString(QStringLiteral("<p title=\"") + QStringLiteral("[a|").repeated(32000) + QStringLiteral("\">[Title]</p>"))
            << true << "کارنامه نوبت اول";
        QTest::newRow("96 KB of [a.\" in a tag")
            << QString(QStringLiteral("<p title=\"") + QStringLiteral("[a.\"").repeated(24000) + QStringLiteral("\">[Title]</p>"))
            << true << "کارنامه نوبت اول";
        QTest::newRow("96 KB of [a| in text") << QString(QStringLiteral("<p>") + QStringLiteral("[a|").repeated(32000)
                                                             + QStringLiteral("</p><p>[Title]</p>")) << true << "کارنامه نوبت اول";
    }
    void hostileTemplates()
    {
        QFETCH(QString, html);
        QFETCH(bool, accepted);
        QFETCH(QString, shows);
        TReport report;
        fx.addDatasets(report);
        report.setVariable(QStringLiteral("Title"), QStringLiteral("کارنامه نوبت اول"));
        report.setTemplateText(html);
        // A refused template makes prepare return false, leaves no pages and lets no PDF be
        // written.
        QCOMPARE(report.prepare(), accepted);
        if (!accepted) {
            QVERIFY2(report.lastError().contains(shows), qPrintable(report.lastError()));
            QCOMPARE(report.pageCount(), 0);
            QVERIFY(!report.exportPdf(fx.path(QStringLiteral("deep.pdf"))));
            return;
        }
        // Accepted templates must still print the [Title] value.
        QVERIFY(textOf(report).contains(shows));
    }

    // A value from the data is text wherever it lands: it cannot close an
    // attribute, add one or name an embedded picture.
    void fieldValuesNeverBecomeMarkup_data()
    {
        QTest::addColumn<QString>("value");
        // Each value tries to close the quoted attribute it is placed in and add markup of its
        // own.
        QTest::newRow("attribute added to a picture") << "x\" width=\"900\" height=\"900";
        QTest::newRow("embedded picture from data") << "data:image/png;base64,iVBORw0KGgo=\" width=\"900";
        QTest::newRow("registered picture from data") << "rep:blank\" height=\"900";
        QTest::newRow("tag closed from data") << "x\"><p style=\"height:900px\">";
    }
    void fieldValuesNeverBecomeMarkup()
    {
        QFETCH(QString, value);
        TReport report;
        report.setVariable(QStringLiteral("Photo"), value);
        report.setTemplateText(QStringLiteral(
            "<img src=\"pImage/[Photo].jpg\" width=\"30\" height=\"40\"><img src=\"[Photo]\" width=\"30\" height=\"40\">"
            "<img src=\"x.jpg\" alt=\"[Photo]\" width=\"30\" height=\"40\">"));
        QVERIFY(report.prepare());
        const QString html = report.preparedHtml();
        // No attribute taken from the value, no data URL and no paragraph may appear in the
        // prepared HTML.
        QVERIFY2(!html.contains(QStringLiteral("=\"900")), qPrintable(html));
        QVERIFY2(!html.contains(QStringLiteral("src=\"data:")), qPrintable(html));
        QVERIFY2(!html.contains(QStringLiteral("<p")), qPrintable(html));
        // Exactly the three template pictures remain.
        QCOMPARE(html.count(QStringLiteral("<img")), 3);
        // Every picture keeps the template's size on the page.
        const QSizeF size = report.document()->size();
        // Pictures 40 pixels high keep the page under 100 pixels; any picture stretched to 900 by
        // the value would push it past that.
        QVERIFY2(size.height() < 100, qPrintable(QString::number(size.height())));
    }

    void embeddedPictureInTheTemplateStillWorks()
    {
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        red.save(&buf, "PNG");
        TReport report;
        // A data URL written in the template itself, not taken from a field, stays in the prepared
        // HTML.
        report.setTemplateText(QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"40\" height=\"40\">")
                                   .arg(QString::fromLatin1(png.toBase64())));
        QVERIFY(report.prepare());
        QVERIFY(report.preparedHtml().contains(QStringLiteral("src=\"data:image/png")));
    }

    // The cells of each row in reverse for the page layout, and nothing else
    // touched.
    void tablesMirroredForLayout_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("laidOut");
        QTest::newRow("a row") << "<table><tr><td>1</td><td>a</td></tr></table>"
                               << "<table><tr><td>a</td><td>1</td></tr></table>";
        QTest::newRow("titles and blanks between cells")
            << "<table border=1>\n<tr> <th>رديف</th> <th>نام</th> </tr>\n</table>"
            << "<table border=1>\n<tr> <th>نام</th> <th>رديف</th> </tr>\n</table>";
        // Cells are reversed within their row only; a cell with rowspan moves with its own row,
        // and a row with one cell stays as it is.
        QTest::newRow("spans stay in their place")
            << "<table><tr><td rowspan=2>A</td><td>B</td><td>C</td></tr><tr><td colspan=2>D</td></tr></table>"
            << "<table><tr><td>C</td><td>B</td><td rowspan=2>A</td></tr><tr><td colspan=2>D</td></tr></table>";
        // A table marked dir="ltr" keeps its order.
        QTest::newRow("marked left to right") << "<table dir=\"ltr\"><tr><td>1</td><td>a</td></tr></table>"
                                              << "<table dir=\"ltr\"><tr><td>1</td><td>a</td></tr></table>";
        // A table inside a cell is mirrored too, and the cell holding it moves as a whole.
        QTest::newRow("table in a cell")
            << "<table><tr><td>1</td><td><table><tr><td>x</td><td>y</td></tr></table></td></tr></table>"
            << "<table><tr><td><table><tr><td>y</td><td>x</td></tr></table></td><td>1</td></tr></table>";
        // Cells and rows that end by the next start tag are still found and reversed.
        QTest::newRow("closing tags left out") << "<table><tr><td>1<td>2<tr><td>3<td>4</table><p>x</p>"
                                               << "<table><tr><td>2<td>1<tr><td>4<td>3</table><p>x</p>";
        QTest::newRow("body and head sections") << "<table><thead><tr><th>1</th><th>2</th></tr></thead><tbody><tr><td>3</td><td>4</td></tr></tbody></table>"
                                                << "<table><thead><tr><th>2</th><th>1</th></tr></thead><tbody><tr><td>4</td><td>3</td></tr></tbody></table>";
        // A ">" inside a quoted attribute does not end the tag, so the cell moves intact.
        QTest::newRow("a \">\" in an attribute") << "<table><tr><td title=\"a>b\">1</td><td>2</td></tr></table>"
                                                  << "<table><tr><td>2</td><td title=\"a>b\">1</td></tr></table>";
        // Text and comments are left as they are, even a comment that holds a table tag.
        QTest::newRow("no table") << "<p dir=\"rtl\">a &lt; b <b>c</b></p><!-- <table> -->"
                                  << "<p dir=\"rtl\">a &lt; b <b>c</b></p><!-- <table> -->";
    }
    void tablesMirroredForLayout()
    {
        QFETCH(QString, html);
        QFETCH(QString, laidOut);
        QCOMPARE(MirrorTablesForLayout(html), laidOut);
    }

    void badTemplatesWarnButPrint()
    {
        TReport report;
        fx.addDatasets(report);
        // The paragraph opened inside the band is never closed, yet the report prepares with
        // warnings and still prints the names.
        report.setTemplateText(QStringLiteral("<p>a</p><!--band FrxStudent--><p id=\"x\">[FrxStudent.\"Name\"]<!--/band--><p>b</p>"));
        QVERIFY(report.prepare());
        QVERIFY(!report.warnings().isEmpty());
        QVERIFY(textOf(report).contains(QStringLiteral("علی")));
    }
};

QTEST_MAIN(TstReport)
#include "tst_report.moc"
