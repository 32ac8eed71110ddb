// 500 one-page report cards (a master band with a 15-row detail table, the
// member's photo and a barcode each), prepared and written to PDF.
// Target: under 10 s and under 500 MB peak memory.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "Report.h"
#include "ReportDataSource.h"
#include "ReportSupport.h"

namespace {
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

const char *kTemplate = R"html(<!--page size="A4" margins="12"-->
<html><head><style>td, th { padding: 3px; } .title { font-size: 15pt; font-weight: bold; }</style></head>
<body dir="rtl">
<!--pageheader--><p align="center">[FrxCenter."CenterName"] - [mYear]</p><!--/pageheader-->
<!--pagefooter--><p align="center">صفحه [Page#] از [TotalPages#]</p><!--/pagefooter-->
<!--band FrxStudent pagebreak-->
<table width="100%"><tr>
<td width="90"><img id="ImageArm" width="70" height="70"></td>
<td><p class="title" align="center">كارنامه [FrxStudent."Name"] [FrxStudent."Family"]</p>
<p align="center">كلاس [FrxStudent."ClassName"] - شماره [FrxStudent."Code"]</p></td>
<td width="90"><img id="ImageSt" width="75" height="100"></td></tr></table>
<table border="1" cellspacing="0" width="100%">
<tr><th>رديف</th><th>درس</th><th>واحد</th><th>نمره</th></tr>
<!--band FrxReport link="Student_Ref=Student_Id"-->
<tr><td>[Line]</td><td>[FrxReport."LessonName"]</td><td>[FrxReport."Vahed"]</td><td>[FrxReport."Num"|0.00]</td></tr>
<!--/band-->
</table>
<p>معدل: [FrxStudent."Moadel"|0.00]</p>
<p align="center"><img barcode="code128" value="[FrxStudent."Code"]" width="220" height="60"></p>
<!--/band-->
</body></html>
)html";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallReportHooks();
    const int cards = argc > 1 ? atoi(argv[1]) : 500;

    QTemporaryDir dir;
    TReport::setProgramDir(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("pImage")));
    QImage arm(140, 140, QImage::Format_RGB32);
    arm.fill(Qt::white);
    { QPainter p(&arm); p.setBrush(Qt::darkGreen); p.drawEllipse(10, 10, 120, 120); }
    arm.save(dir.filePath(QStringLiteral("Arm.jpg")));

    static const char *lessons[15] = {"رياضي", "فيزيك", "شيمي", "زيست", "ادبيات", "عربي", "زبان", "ديني",
                                      "تاريخ", "جغرافيا", "هنر", "ورزش", "فلسفه", "منطق", "آمار"};
    TReportMemoryData center({QStringLiteral("CenterName")}, {{QStringLiteral("دبيرستان نمونه دولتي")}});
    TReportMemoryData students({QStringLiteral("Student_Id"), QStringLiteral("Code"), QStringLiteral("Name"),
                                QStringLiteral("Family"), QStringLiteral("ClassName"), QStringLiteral("Moadel")});
    TReportMemoryData scores({QStringLiteral("Student_Ref"), QStringLiteral("LessonName"), QStringLiteral("Vahed"),
                              QStringLiteral("Num")});
    for (int i = 1; i <= cards; ++i) {
        const QString code = QString::number(100000 + i);
        students.appendRow({i, code, QStringLiteral("نام%1").arg(i), QStringLiteral("خانوادگي%1").arg(i),
                            QStringLiteral("دهم %1").arg(i % 4 + 1), 15 + (i % 50) / 10.0});
        for (int l = 0; l < 15; ++l)
            scores.appendRow({i, QString::fromUtf8(lessons[l]), 1 + l % 3, 10 + ((i * 7 + l * 3) % 100) / 10.0});
        QImage photo(90, 120, QImage::Format_RGB32); // a photo of its own per member
        photo.fill(QColor::fromHsv((i * 37) % 360, 120, 220));
        { QPainter p(&photo); p.setBrush(Qt::darkGray); p.drawEllipse(20, 15, 50, 60); p.drawRect(10, 80, 70, 40); }
        photo.save(dir.filePath(QStringLiteral("pImage/%1.jpg").arg(code)), "JPG", 85);
    }
    const long baseKb = peakKb();

    QElapsedTimer total;
    total.start();
    const std::clock_t cpuStart = std::clock();
    TReport report;
    report.setTemplateText(QString::fromUtf8(kTemplate), QStringLiteral("Karname"));
    report.addDataset(QStringLiteral("FrxCenter"), &center);
    report.addDataset(QStringLiteral("FrxStudent"), &students);
    report.addDataset(QStringLiteral("FrxReport"), &scores);
    report.setVariable(QStringLiteral("mYear"), QStringLiteral("1403-1404"));
    report.setPicture(QStringLiteral("ImageArm"), QStringLiteral("Arm.jpg"));
    QObject::connect(&report, &TReport::beforeRecord, &report, [&](const QString &ds) {
        if (ds == QLatin1String("FrxStudent"))
            report.setPicture(QStringLiteral("ImageSt"),
                              QStringLiteral("pImage/") + students.value(QStringLiteral("Code")).toString() + QStringLiteral(".jpg"));
    });
    QElapsedTimer step;
    step.start();
    if (!report.prepare()) {
        fprintf(stderr, "prepare failed: %s\n", qPrintable(report.lastError()));
        return 1;
    }
    const qint64 prepareMs = step.elapsed();
    const int pages = report.pageCount();
    step.restart();
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    if (!report.exportPdf(pdf)) {
        fprintf(stderr, "export failed: %s\n", qPrintable(report.lastError()));
        return 1;
    }
    const qint64 pdfMs = step.elapsed();
    const qint64 totalMs = total.elapsed();
    const long cpuMs = long((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
    const long peak = peakKb();
    printf("report cards: %d, pages: %d\n", cards, pages);
    printf("report cards, prepared and written as PDF: %lld ms, prepare %lld ms, PDF %lld ms (target < 10000 ms)\n",
           totalMs, prepareMs, pdfMs);
    printf("processor time of the run: %ld ms (wall time suffers when the machine is busy)\n", cpuMs);
    printf("report cards, peak memory: %ld MB, before the report %ld MB (target < 500 MB)\n", peak / 1024,
           baseKb / 1024);
    printf("PDF size: %lld KB\n", QFileInfo(pdf).size() / 1024);
    if (!report.warnings().isEmpty())
        printf("warnings: %s\n", qPrintable(report.warnings().join(QStringLiteral("; "))));
    return pages == cards ? 0 : 1;   // a card without its page is a fault, not a figure
}
