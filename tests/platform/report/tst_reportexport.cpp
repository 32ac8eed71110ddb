/*
 * Tests exporting a prepared report to HTML, pictures, OpenDocument text, XLSX and PDF, and also
 * printing, the preview and the template designer. Most tests build their own TReport through
 * load, then read the written file back, sometimes through external tools run by the ReportFixture
 * member. The fixture also supplies file paths and datasets. initTestCase installs the report
 * hooks before any test runs. In the designer tests, a MessageDlgScript::Scope stands in for the
 * user and records each message dialog shown while it is alive.
 */
#include <QtTest>
#include <atomic>
#include <thread>
#include <QPlainTextEdit>
#include <QPrinter>
#include "ReportPageView.h"

#include "MessageDlgPersian.h"
#include "ReportDesigner.h"
#include "ReportExport.h"
#include "ReportFixture.h"
#include "ReportPreview.h"
#include "ReportSupport.h"

// Exports, printing with its "printed" signal, the preview and the designer.
class TstReportExport : public QObject
{
    Q_OBJECT
    ReportFixture fx;

    // Attaches the datasets and the arm picture before prepare, so the pages that later exports
    // and page counts use include them. A failed QVERIFY returns only from load, so the calling
    // test keeps running with the failure already recorded.
    void load(TReport &report)
    {
        QVERIFY(report.loadTemplate(QStringLiteral("ReportCard")));
        fx.addDatasets(report);
        report.setPicture(QStringLiteral("ImageArm"), QStringLiteral("Arm.jpg"));
        QVERIFY(report.prepare());
    }

    static QString unzipEntry(const QString &zip, const QString &entry)
    {
        // unzip -p writes the entry's contents to standard output, which run hands back as a
        // string without extracting anything to disk.
        return ReportFixture::run(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    }

private Q_SLOTS:
    // QtTest calls initTestCase once, before the first test function.
    void initTestCase() { InstallReportHooks(); }

    void html()
    {
        TReport report;
        load(report);
        const QString file = fx.path(QStringLiteral("card.html"));
        QVERIFY2(report.exportHtml(file), qPrintable(report.lastError()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // The Persian title must survive as UTF-8, the charset must be declared, and the picture
        // must be embedded inline as base64 PNG. No src may still carry the rep: prefix.
        QVERIFY(html.contains(QStringLiteral("کارنامه")));
        QVERIFY(html.contains(QStringLiteral("charset=\"utf-8\"")));
        QVERIFY(html.contains(QStringLiteral("src=\"data:image/png;base64,")));
        QVERIFY(!html.contains(QStringLiteral("src=\"rep:")));
    }

    void pictures_data()
    {
        // Each row names a picture format and says whether all pages go into one picture or one
        // file per page.
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("single");
        QTest::newRow("png per page") << "png" << false;
        QTest::newRow("jpg per page") << "jpg" << false;
        QTest::newRow("bmp per page") << "bmp" << false;
        QTest::newRow("gif, all pages in one cropped picture") << "gif" << true;
        QTest::newRow("png, all pages in one cropped picture") << "png" << true;
    }
    void pictures()
    {
        QFETCH(QString, format);
        QFETCH(bool, single);
        TReport report;
        load(report);
        const int pages = report.pageCount();
        // %1 is used twice, so each row gets its own file name, ending in its own format as the
        // extension.
        const QString file = fx.path(QStringLiteral("pic_%1_%2.%1").arg(format).arg(single));
        QVERIFY2(report.exportImage(file, format, single), qPrintable(report.lastError()));
        const QStringList files = report.lastExportedFiles();
        // One file per page when single is false; exactly one file when it is true.
        QCOMPARE(files.size(), single ? 1 : pages);
        const QImage first(files.first());
        QVERIFY2(!first.isNull(), qPrintable(files.first()));
        if (single) {
            // Cropped: narrower than the page, and the pages stacked are taller than one page.
            const QImage page = report.pageImage(0, 150);
            // Both pictures are rendered from the same report, so the comparison shows the stacked
            // picture was cropped sideways and holds more than one page.
            QVERIFY(first.width() < page.width());
            QVERIFY(first.height() > page.height());
        }
        // The barcodes read back from the picture (zbar finds every symbol in a stacked picture).
        const QString decoded = ReportFixture::run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), files.first()});
        // The first file always holds the first page's barcode; only the stacked picture also
        // holds the later page's code.
        QVERIFY2(decoded.contains(QStringLiteral("CODE-128:1001")), qPrintable(decoded));
        if (single)
            QVERIFY2(decoded.contains(QStringLiteral("CODE-128:1003")), qPrintable(decoded));
    }

    void unknownPictureFormat()
    {
        TReport report;
        load(report);
        // tiff is not an accepted format, so the export must fail and leave a message in
        // lastError.
        QVERIFY(!report.exportImage(fx.path(QStringLiteral("x.tiff")), QStringLiteral("tiff")));
        QVERIFY(!report.lastError().isEmpty());
    }

    void odfText()
    {
        TReport report;
        load(report);
        const QString file = fx.path(QStringLiteral("card.odt"));
        QVERIFY2(report.exportOdf(file), qPrintable(report.lastError()));
        // The skip comes after the export, so the export itself is still tested on machines
        // without unzip.
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is not installed");
        const QString content = unzipEntry(file, QStringLiteral("content.xml"));
        QVERIFY(content.contains(QStringLiteral("علی")));
        QVERIFY(content.contains(QStringLiteral("ادبیات")));
    }

    void spreadsheet()
    {
        TReport report;
        load(report);
        const QString file = fx.path(QStringLiteral("card.xlsx"));
        QVERIFY2(report.exportXlsx(file), qPrintable(report.lastError()));
        // After a successful export, no .part.xlsx working file may remain beside the result.
        QVERIFY(!QFile::exists(file + QStringLiteral(".part.xlsx")));
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is not installed");
        const QString strings = unzipEntry(file, QStringLiteral("xl/sharedStrings.xml"));
        QVERIFY(strings.contains(QStringLiteral("ریاضی")));
        QVERIFY(strings.contains(QStringLiteral("نمره")));
        const QString sheet = unzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains(QStringLiteral("rightToLeft=\"1\"")));
        QVERIFY(sheet.contains(QStringLiteral("<v>18.5</v>"))); // numbers stay numbers
    }

    void unwritableTargetFails()
    {
        TReport report;
        load(report);
        // The folder does not exist. Every export kind must report failure rather than create the
        // folder, and no PDF may appear.
        const QString file = fx.path(QStringLiteral("no/such/folder/card.pdf"));
        QVERIFY(!report.exportPdf(file));
        QVERIFY(!report.exportXlsx(fx.path(QStringLiteral("no/such/folder/card.xlsx"))));
        QVERIFY(!report.exportImage(fx.path(QStringLiteral("no/such/folder/card.gif")), QStringLiteral("gif"), true));
        QVERIFY(!QFile::exists(file));
    }

    // An export replaces its file in one step: a reader watching the name
    // never finds it missing or half written, two exports to one name do not
    // share a temporary file, and nothing is left beside the file.
    void exportsReplaceTheirFileAtomically_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("PDF") << "pdf";
        QTest::newRow("OpenDocument") << "odt";
        QTest::newRow("spreadsheet") << "xlsx";
        QTest::newRow("GIF") << "gif";
        QTest::newRow("PNG") << "png";
        QTest::newRow("HTML") << "html";
    }
    void exportsReplaceTheirFileAtomically()
    {
        QFETCH(QString, kind);
        TReport report;
        load(report);
        const QString folder = fx.path(QStringLiteral("atomic_") + kind);
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/card.") + kind;
        // pdf, odt, xlsx and html have their own exports; any other kind (gif, png) goes to
        // exportImage as a single picture.
        auto exportOnce = [&]() {
            if (kind == QLatin1String("pdf")) return report.exportPdf(file);
            if (kind == QLatin1String("odt")) return report.exportOdf(file);
            if (kind == QLatin1String("xlsx")) return report.exportXlsx(file);
            if (kind == QLatin1String("html")) return report.exportHtml(file);
            return report.exportImage(file, kind, true);
        };
        // The first export creates the file before the watcher starts, so its first absence is not
        // counted as missing.
        QVERIFY2(exportOnce(), qPrintable(report.lastError()));
        // Somebody's own file that happens to carry the old temporary name.
        const QString bystander = file + QStringLiteral(".part");
        {
            // Written before the repeated exports; the check at the end proves none of them wrote
            // to or removed this file.
            QFile b(bystander);
            QVERIFY(b.open(QIODevice::WriteOnly));
            b.write("mine");
        }
        std::atomic<bool> stop{false};
        std::atomic<int> missing{0};
        // The watcher polls the name as fast as it can while the main thread re-exports, counting
        // each moment the file is absent or empty. Both flags are atomics because the two threads
        // share them.
        std::thread watcher([&] {
            while (!stop) {
                QFileInfo fi(file);
                if (!fi.exists() || fi.size() == 0)
                    ++missing;
            }
        });
        bool ok = true;
        // Eight replacements, stopping at the first failure.
        for (int i = 0; i < 8 && ok; ++i)
            ok = exportOnce();
        // The thread is stopped and joined before any QVERIFY can return from the test. A
        // std::thread destroyed while still joinable calls std::terminate.
        stop = true;
        watcher.join();
        QVERIFY2(ok, qPrintable(report.lastError()));
        QCOMPARE(missing.load(), 0);
        QFile b(bystander);
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray("mine"));
        // Hidden is included so that dot-named temporary files would also show up. The default
        // name sort puts card.<kind> before card.<kind>.part.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("card.") + kind, QStringLiteral("card.") + kind + QStringLiteral(".part")}));
    }

    // A template with its own <html> and no direction still opens right to
    // left in a browser, like the printed page; one that names it keeps it.
    void htmlReadsRightToLeft_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("opening");
        // Rows: a template whose html element has no direction gains dir="rtl"; one whose body
        // names ltr keeps a bare <html>; a fragment with no html element is still opened right to
        // left.
        QTest::newRow("no direction") << "<html><body><table><tr><td>1</td></tr></table></body></html>" << "<html dir=\"rtl\">";
        QTest::newRow("body names it") << "<html><body dir=\"ltr\"><p>x</p></body></html>" << "<html>";
        QTest::newRow("no html element") << "<p>x</p>" << "<html dir=\"rtl\">";
    }
    void htmlReadsRightToLeft()
    {
        QFETCH(QString, html);
        QFETCH(QString, opening);
        TReport report;
        // No prepare is called here; exportHtml works from the template text alone.
        report.setTemplateText(html);
        const QString file = fx.path(QStringLiteral("dir.html"));
        QVERIFY(report.exportHtml(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(QString::fromUtf8(f.readAll()).contains(opening), qPrintable(opening));
    }

    void printEmitsPrinted()
    {
        TReport report;
        load(report);
        // The spy counts each emission of printed from this report.
        QSignalSpy printed(&report, &TReport::printed);
        QPrinter printer(QPrinter::HighResolution);
        // PDF output makes print write a file that can be read back, rather than going to a
        // device.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fx.path(QStringLiteral("printed.pdf")));
        QVERIFY(report.print(&printer));
        QCOMPARE(printed.count(), 1);
        // pdfWords gives one word list per page, so its size is the PDF's page count.
        QCOMPARE(ReportFixture::pdfWords(fx.path(QStringLiteral("printed.pdf"))).size(), report.pageCount());
        // Painting for a preview is not printing.
        QVERIFY(report.paint(&printer));
        QCOMPARE(printed.count(), 1);
    }

    void previewShowsPages()
    {
        TReport report;
        load(report);
        TReportPreview preview(&report);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Refreshed only after the window is exposed, and its page count must then match the
        // report's.
        preview.refresh();
        QCOMPARE(preview.previewWidget()->pageCount(), report.pageCount());
        // Paging through: "بعدي" and "آخر" as the tool bar does.
        preview.resize(900, 700);
        preview.previewWidget()->fitToWidth();
        // Pages are counted from 1 here: after fitting to width the view is on the first page.
        QCOMPARE(preview.previewWidget()->currentPage(), 1);
        preview.previewWidget()->setCurrentPage(2);
        QCOMPARE(preview.previewWidget()->currentPage(), 2);
        preview.previewWidget()->fitInView();   // the whole page in view keeps the page
        QCOMPARE(preview.previewWidget()->currentPage(), 2);
        // The preview exports through the report it shows, chosen by a format string.
        QVERIFY(preview.exportTo(fx.path(QStringLiteral("from-preview.pdf")), QStringLiteral("pdf")));
        QVERIFY(QFile::exists(fx.path(QStringLiteral("from-preview.pdf"))));
    }

    void designerSavesTemplate()
    {
        // Gives pRep a Letter.html before the template named Letter.fr3 is loaded. save writes the
        // edited text to that file, which is read back below.
        QFile::copy(fx.path(QStringLiteral("pRep/ReportCard.html")), fx.path(QStringLiteral("pRep/Letter.html")));
        TReport report;
        QVERIFY(report.loadTemplate(QStringLiteral("Letter.fr3")));
        fx.addDatasets(report);
        TReportDesigner designer(&report);
        // The edited text refers to a dataset field; refreshPreview lays it out into exactly one
        // page.
        designer.editor()->setPlainText(QStringLiteral("<p>نامه به [FrxCenter.\"CenterName\"]</p>"));
        designer.refreshPreview();
        QCOMPARE(report.pageCount(), 1);
        QVERIFY(designer.save());
        QVERIFY(designer.saved());
        QFile f(fx.path(QStringLiteral("pRep/Letter.html")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("<p>نامه به [FrxCenter.\"CenterName\"]</p>"));

        // Closing with unsaved changes asks; "خير" leaves the file and the report as saved.
        designer.editor()->setPlainText(QStringLiteral("<p>changed</p>"));
        // The Scope answers the one question with the scripted value 2. messages() lists every
        // dialog shown while the Scope lives.
        MessageDlgScript::Scope answers({2});
        designer.reject();
        QCOMPARE(answers.messages().size(), 1);
        // The report keeps the text last saved; the unsaved edit is not applied to it.
        QCOMPARE(report.templateText(), QStringLiteral("<p>نامه به [FrxCenter.\"CenterName\"]</p>"));
    }

    // A template refused before layout says why under the text while it is
    // edited, and the message goes once the text is mended.
    void designerShowsWhyATemplateIsRefused()
    {
        TReport report;
        // A new designer on a plain paragraph starts with an empty problem.
        report.setTemplateText(QStringLiteral("<p>x</p>"), QStringLiteral("Deep"));
        TReportDesigner designer(&report);
        QCOMPARE(designer.problem(), QString());
        // 5000 nested table openings are refused before layout, so the problem text is set and the
        // report has no pages.
        designer.editor()->setPlainText(QStringLiteral("<table><tr><td>").repeated(5000) + QStringLiteral("x"));
        designer.refreshPreview();
        QVERIFY2(designer.problem().contains(QStringLiteral("جدول تو در تو")), qPrintable(designer.problem()));
        QCOMPARE(report.pageCount(), 0);
        // Once valid text replaces it, the problem clears and the report lays out one page again.
        designer.editor()->setPlainText(QStringLiteral("<table><tr><td>x</td></tr></table>"));
        designer.refreshPreview();
        QCOMPARE(designer.problem(), QString());
        QCOMPARE(report.pageCount(), 1);
    }

    void designerReportsSaveFailure()
    {
        TReport report;
        report.setTemplateText(QStringLiteral("<p>x</p>"), QStringLiteral("ReadOnly"));
        // A folder occupying the file's name makes the write fail.
        QDir().mkpath(fx.path(QStringLiteral("pRep/ReadOnly.html"))); // a folder where the file should go
        TReportDesigner designer(&report);
        // The Scope has no scripted answers here; it only records messages. save must return false
        // and show exactly one error.
        MessageDlgScript::Scope answers;
        QVERIFY(!designer.save());
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().first().type, mtError);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstReportExport)
#include "tst_reportexport.moc"
