// Reading report templates that hold many unclosed field starts: 96 KB of
// "[a|" inside one tag's attribute, and the same in text. A template is read
// every time a report opens and on every keystroke of the designer's live
// preview, so reading must stay linear in the template's size.
// Target: each under 200 ms (median and worst of 5 runs).
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "Report.h"
#include "ReportSupport.h"

namespace {
void measure(const char *name, const QString &html)
{
    QList<qint64> ms;
    for (int run = 0; run < 5; ++run) {
        TReport report;
        report.setVariable(QStringLiteral("Title"), QStringLiteral("x"));
        QElapsedTimer t;
        t.start();
        report.setTemplateText(html);
        ms << t.elapsed();
    }
    std::sort(ms.begin(), ms.end());
    printf("%s (%lld KB): median %lld ms, worst %lld ms (target < 200 ms)\n", name,
           static_cast<long long>(html.size() / 1024), ms.at(ms.size() / 2), ms.last());
    fflush(stdout);
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallReportHooks();
    const QString starts = QStringLiteral("[a|").repeated(32000);
    measure("unclosed fields in a tag", QStringLiteral("<p title=\"") + starts + QStringLiteral("\">[Title]</p>"));
    measure("unclosed fields in text", QStringLiteral("<p>") + starts + QStringLiteral("</p><p>[Title]</p>"));
    measure("unclosed quoted fields in a tag",
            QStringLiteral("<p title=\"") + QStringLiteral("[a.\"").repeated(24000) + QStringLiteral("\">[Title]</p>"));
    return 0;
}
