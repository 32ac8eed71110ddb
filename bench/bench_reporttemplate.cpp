// Reading report templates that hold many unclosed field starts: 96 KB of
// "[a|" inside one tag's attribute, and the same in text. A template is read
// every time a report opens and on every keystroke of the designer's live
// preview, so reading must stay linear in the template's size.
// Target: each under 200 ms (median and worst of 5 runs).
#include <QApplication>

#include "BenchSupport.h"
#include "Report.h"
#include "ReportSupport.h"

namespace {
void measure(const char *name, const QString &html)
{
    BenchSamples reads;
    for (int run = 0; run < 5; ++run) {
        TReport report;
        report.setVariable(QStringLiteral("Title"), QStringLiteral("x"));
        reads.time([&] { report.setTemplateText(html); });
    }
    benchFigure(QStringLiteral("%1 (%2 KB)").arg(QLatin1String(name)).arg(html.size() / 1024), reads, 200);
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallReportHooks();
    const QString starts = QStringLiteral("[a|").repeated(32000);
    measure("unclosed fields in a tag", QStringLiteral("<p title=\"") + starts + QStringLiteral("\">[Title]</p>"));
    measure("unclosed fields in text", QStringLiteral("<p>") + starts + QStringLiteral("</p><p>[Title]</p>"));
    measure("unclosed quoted fields in a tag",
            QStringLiteral("<p title=\"") + QStringLiteral("[a.\"").repeated(24000) + QStringLiteral("\">[Title]</p>"));
    return 0;
}
