// Reading report templates that hold many unclosed field starts: 96 KB of
// "[a|" inside one tag's attribute, and the same in text. A template is read
// every time a report opens and on every keystroke of the designer's live
// preview, so reading must stay linear in the template's size.
// Target: each under 200 ms (median and worst of 5 runs). Crafted templates
// (tables and blocks nested thousands deep, one paragraph of millions of
// characters) are refused before layout, each in under 2 s.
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

// A crafted template is refused before layout, at once.
bool measureRefused(const char *name, const QString &html)
{
    BenchSamples refusals;
    bool refused = true;
    for (int run = 0; run < 3; ++run) {
        TReport report;
        refusals.time([&] {
            report.setTemplateText(html);
            refused = refused && !report.prepare();
        });
    }
    benchFigure(QStringLiteral("crafted template (%1) refused").arg(QLatin1String(name)), refusals, 2000);
    return refused;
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
    bool refused = measureRefused("5,000 nested tables", QStringLiteral("<table><tr><td>").repeated(5000) + QStringLiteral("x")
                                                             + QStringLiteral("</td></tr></table>").repeated(5000));
    refused = measureRefused("200,000 nested divs", QStringLiteral("<div>").repeated(200000) + QStringLiteral("x")
                                                        + QStringLiteral("</div>").repeated(200000)) && refused;
    refused = measureRefused("a 20-million-character paragraph",
                             QStringLiteral("<p>") + QStringLiteral("ب").repeated(20000000) + QStringLiteral("</p>")) && refused;
    refused = measureRefused("a 2-million-character paragraph",
                             QStringLiteral("<p>") + QStringLiteral("ب").repeated(2000000) + QStringLiteral("</p>")) && refused;
    return refused ? 0 : 1;   // a crafted template that was laid out is a fault, not a figure
}
