#include "ReportDocument.h"
#include "HtmlTag.h"
#include "Report.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <algorithm>

TReportDocument::TReportDocument(TReport *report, QObject *parent) : QTextDocument(parent), m_report(report)
{
    documentLayout()->setPaintDevice(layoutDevice());
    setDocumentMargin(0);
    QFont font(defaultFontFamily());
    font.setPointSizeF(10);
    setDefaultFont(font);
    QTextOption option = defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    setDefaultTextOption(option);
}

void TReportDocument::setReportHtml(const QString &html, qreal width, qreal pageHeight)
{
    // Nothing is laid out while the text goes in (an empty page size holds
    // the layout back), so every line is laid out once, at the final size,
    // and keeps its shaped glyphs: drawing a page then does not shape its
    // text a second time.
    setPageSize(QSizeF(0, 0));
    setHtml(html);
    for (QTextBlock b = begin(); b.isValid(); b = b.next())
        b.layout()->setCacheEnabled(true);
    if (pageHeight > 0)
        setPageSize(QSizeF(width, pageHeight));
    else
        setTextWidth(width);
}

QPaintDevice *TReportDocument::layoutDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(96 / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

QString TReportDocument::defaultFontFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *name : {"Tahoma", "Noto Sans Arabic", "Nazli", "Noto Naskh Arabic"})
            if (families.contains(QLatin1String(name), Qt::CaseInsensitive))
                return QString::fromLatin1(name);
        return QFont().family();
    }();
    return family;
}

QVariant TReportDocument::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::ImageResource && m_report) {
        // Qt's text layout takes pictures as pixmaps in the application's
        // thread and as images elsewhere (pixmaps live in that thread only),
        // which is how a layout thread measures a card's photo.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            const QImage img = m_report->imageForUrl(name.toString());
            if (!img.isNull())
                return img;
        } else {
            const QPixmap pm = m_report->pixmapForUrl(name.toString());
            if (!pm.isNull())
                return pm;
        }
    }
    return QTextDocument::loadResource(type, name);
}

namespace {

bool marksLeftToRight(const QString &tag)
{
    static const QRegularExpression dir(QStringLiteral(R"(\bdir\s*=\s*["']?\s*ltr\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dir.match(tag).hasMatch();
}

// The table starting at `at`; *end is one past its closing tag. Tables
// nested deeper than any form needs are copied as they stand.
constexpr int kDeepestTable = 32;
QString mirrorTable(const QString &s, int at, int *end, int depth = 0)
{
    const int n = int(s.size());
    const THtmlTag open = ReadHtmlTag(s, at);
    const bool mirror = !marksLeftToRight(s.mid(at, open.end - at));
    QString out = s.mid(at, open.end - at);
    bool inRow = false, inCell = false;
    QString rowOpen;
    QStringList cells;
    QString before;   // what stands in a row ahead of its first cell
    auto addText = [&](const QString &text) {
        if (inCell)
            cells.last() += text;
        else if (inRow && !cells.isEmpty())
            cells.last() += text;   // blanks after a cell travel with it
        else if (inRow)
            before += text;
        else
            out += text;
    };
    auto flushRow = [&]() {
        if (!inRow)
            return;
        if (mirror)
            std::reverse(cells.begin(), cells.end());
        out += rowOpen + before + cells.join(QString());
        inRow = inCell = false;
        rowOpen.clear();
        before.clear();
        cells.clear();
    };
    int i = open.end;
    while (i < n) {
        const int lt = int(s.indexOf(QLatin1Char('<'), i));
        if (lt < 0) {
            addText(s.mid(i));
            i = n;
            break;
        }
        addText(s.mid(i, lt - i));
        const THtmlTag t = ReadHtmlTag(s, lt);
        const QString raw = s.mid(lt, t.end - lt);
        i = t.end;
        if (t.name == QLatin1String("table")) {
            if (t.closing) {
                flushRow();
                out += raw;
                *end = i;
                return out;
            }
            if (depth >= kDeepestTable) {
                addText(raw);
                continue;
            }
            int e = n;
            const QString inner = mirrorTable(s, lt, &e, depth + 1);
            i = e;
            addText(inner);
        } else if (t.name == QLatin1String("tr")) {
            flushRow();
            if (t.closing) {
                out += raw;
            } else {
                inRow = true;
                rowOpen = raw;
            }
        } else if (t.name == QLatin1String("td") || t.name == QLatin1String("th")) {
            if (t.closing) {
                addText(raw);
                inCell = false;
            } else {
                if (!inRow) {
                    inRow = true;   // a row whose <tr> was left out
                }
                cells.append(raw);
                inCell = true;
            }
        } else if (t.name == QLatin1String("thead") || t.name == QLatin1String("tbody")
                   || t.name == QLatin1String("tfoot") || t.name == QLatin1String("caption")) {
            flushRow();
            out += raw;
        } else {
            addText(raw);
        }
    }
    flushRow();
    *end = n;
    return out;
}
}

QString MirrorTablesForLayout(const QString &html)
{
    QString out;
    out.reserve(html.size());
    const int n = int(html.size());
    int i = 0;
    while (i < n) {
        const int lt = int(html.indexOf(QLatin1Char('<'), i));
        if (lt < 0) {
            out += QStringView(html).mid(i);
            break;
        }
        out += QStringView(html).mid(i, lt - i);
        const THtmlTag t = ReadHtmlTag(html, lt);
        if (t.name == QLatin1String("table") && !t.closing) {
            int end = n;
            out += mirrorTable(html, lt, &end);
            i = end;
        } else {
            out += QStringView(html).mid(lt, t.end - lt);
            i = t.end;
        }
    }
    return out;
}
