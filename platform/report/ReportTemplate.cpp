/*
 * Turns an HTML report template into page setup, header, footer and body node trees, a collected
 * style sheet, a list of object ids and warnings. parse resets all state, rejects templates over
 * the size or layout limits, removes the page comment and the header and footer sections from a
 * copy, gathers style blocks, then builds the body. parseNodes makes Band nodes from band
 * comments, Element nodes from tags with an id, and Image nodes from img tags; everything else
 * becomes Text nodes. parseText splits text into literal and field segments with the one field
 * pattern, which fieldEnd also uses to step over fields inside tags and attribute values.
 */
#include "ReportTemplate.h"
#include "HtmlTag.h"

#include <QRegularExpression>

namespace {
// Capture 1 is the leading name (a letter or underscore first, optional #), 2 a quoted field, 3 a
// bare field, 4 the format. Example: [Orders."Total Sum"|0.00] gives Orders, Total Sum and 0.00;
// [Date] gives only Date.
const QRegularExpression &fieldRegex()
{
    // [Name], [Name#], [Dataset."Field"], [Dataset.Field], each with an optional "|format".
    // A quoted name and a format stop at the next "[": a failed attempt then
    // never reads past the next field's start, so a template full of
    // unclosed "[a|" is still read in one pass.
    static const QRegularExpression re(
        QStringLiteral(R"re(\[\s*([^\W\d]\w*#?)(?:\s*\.\s*(?:"([^"\[\]]+)"|([^\W\d]\w*)))?(?:\s*\|\s*([^\[\]]*?))?\s*\])re"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// End (one past) of a field starting at i, or -1 when no field starts there.
int fieldEnd(const QString &s, int i)
{
    // Only a "[" can start a field.
    if (i >= s.size() || s.at(i) != QLatin1Char('['))
        return -1;
    // The tag scanner asks at every "[" of a tag: matching against the whole
    // template would have the engine read all of it on each call. A field
    // is a name and a short format, so a bounded stretch is enough.
    constexpr int kLongestField = 1024;
    // Anchored at the window's start, so a match must begin exactly at i; a field longer than the
    // window is not found.
    const QRegularExpressionMatch m = fieldRegex().match(QStringView(s).mid(i, kLongestField), 0,
                                                         QRegularExpression::NormalMatch,
                                                         QRegularExpression::AnchorAtOffsetMatchOption);
    // capturedEnd is relative to the window, so i is added back: s = "ab[x]c", i = 2 gives window
    // "[x]c", end 3, result 5.
    return m.hasMatch() ? i + int(m.capturedEnd()) : -1;
}

// Compared case-sensitively, so the name must already be lower case.
bool isVoidTag(const QString &tag)
{
    static const QStringList voids = {QStringLiteral("br"), QStringLiteral("hr"), QStringLiteral("img"),
                                      QStringLiteral("input"), QStringLiteral("meta"), QStringLiteral("link"),
                                      QStringLiteral("col"), QStringLiteral("area"), QStringLiteral("base")};
    return voids.contains(tag);
}

// Adjacent literal segments with the same inTag are joined into one, while each field stays its
// own segment: "a" + "b" + [x] gives "ab", [x].
void appendSegments(TReportText &to, const TReportText &from)
{
    for (const TReportSegment &s : from) {
        if (!s.field && !to.isEmpty() && !to.last().field && to.last().inTag == s.inTag)
            to.last().text += s.text;
        else
            to.append(s);
    }
}

// Only the literal parts of the value; fields are dropped, so a[x]b reads as ab.
QString literalValue(const TReportAttribute &a)
{
    QString v;
    for (const TReportSegment &s : a.value)
        if (!s.field)
            v += s.text;
    return v;
}

// Portrait sizes in millimetres; an unknown or empty name gives A4, 210 x 297.
QSizeF paperSize(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("A3"))
        return {297, 420};
    if (n == QLatin1String("A5"))
        return {148, 210};
    if (n == QLatin1String("A6"))
        return {105, 148};
    if (n == QLatin1String("B5"))
        return {176, 250};
    if (n == QLatin1String("LETTER"))
        return {215.9, 279.4};
    return {210, 297};
}
}

// One pass over the raw HTML that counts characters since the last block tag and keeps a stack of
// open elements. It returns the message for the first limit passed, or an empty string when none
// is passed.
QString TReportTemplate::layoutLimitError(QStringView html)
{
    // Elements whose end tag is usually left out and which cannot hold
    // themselves: they end where the next one starts, so they are not
    // counted as nesting (a table's depth is counted by its table tags).
    static const QStringList unnested = {
        QStringLiteral("p"),     QStringLiteral("li"),    QStringLiteral("dt"),       QStringLiteral("dd"),
        QStringLiteral("tr"),    QStringLiteral("td"),    QStringLiteral("th"),       QStringLiteral("thead"),
        QStringLiteral("tbody"), QStringLiteral("tfoot"), QStringLiteral("option"),   QStringLiteral("colgroup"),
        QStringLiteral("caption"), QStringLiteral("html"), QStringLiteral("head"),    QStringLiteral("body")};
    // Tags that start or end a paragraph; a line break does not: the lines
    // of one paragraph are laid out together.
    static const QStringList blocks = {
        QStringLiteral("p"),     QStringLiteral("div"),   QStringLiteral("table"),    QStringLiteral("tr"),
        QStringLiteral("td"),    QStringLiteral("th"),    QStringLiteral("li"),       QStringLiteral("ul"),
        QStringLiteral("ol"),    QStringLiteral("dl"),    QStringLiteral("dt"),       QStringLiteral("dd"),
        QStringLiteral("h1"),    QStringLiteral("h2"),    QStringLiteral("h3"),       QStringLiteral("h4"),
        QStringLiteral("h5"),    QStringLiteral("h6"),    QStringLiteral("hr"),       QStringLiteral("blockquote"),
        QStringLiteral("center"), QStringLiteral("pre"),  QStringLiteral("thead"),    QStringLiteral("tbody"),
        QStringLiteral("tfoot"), QStringLiteral("caption"), QStringLiteral("body"),   QStringLiteral("html")};
    QStringList open;   // the elements open at this point, innermost last
    int tables = 0;
    qsizetype paragraph = 0;
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype lt = html.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            lt = n;
        // Text between tags counts toward the current paragraph; inline tags do not reset it, and
        // the tags' own characters are not counted.
        paragraph += lt - i;
        if (paragraph > kLongestParagraph)
            return QStringLiteral("بندي بلندتر از %1 نويسه دارد").arg(kLongestParagraph);
        if (lt >= n)
            break;
        const THtmlTag tag = ReadHtmlTag(html, int(lt));
        i = tag.end;
        if (tag.name.isEmpty()) {
            if (tag.end == lt + 1)   // a "<" in text; a comment is not
                ++paragraph;
            continue;
        }
        const QString &name = tag.name;
        const bool closing = tag.closing;
        const bool selfClosed = tag.selfClosed;
        // Opening and closing block tags both start a new count.
        if (blocks.contains(name))
            paragraph = 0;
        if (!closing && (name == QLatin1String("style") || name == QLatin1String("script")
                         || name == QLatin1String("title"))) {
            // Their text is never laid out.
            const QString closeTag = QStringLiteral("</") + name;
            // Skips to the matching close tag, or to the end when there is none; that close tag is
            // then read as a closing tag with nothing open to pop.
            const qsizetype e = html.indexOf(QStringView(closeTag), i, Qt::CaseInsensitive);
            i = e < 0 ? n : e;
            continue;
        }
        // Void, unnested and self-closed tags never go on the stack, so their closing tags find
        // nothing to pop.
        if (isVoidTag(name) || unnested.contains(name) || selfClosed)
            continue;
        if (closing) {
            // Pops back to and including the innermost open element of that name, closing
            // everything left open inside it; a closing tag with no open match pops nothing. Each
            // table popped lowers the table count.
            const qsizetype at = open.lastIndexOf(name);
            while (at >= 0 && open.size() > at)
                if (open.takeLast() == QLatin1String("table"))
                    --tables;
            continue;
        }
        open.append(name);
        // Only an opening table tag raises the count, checked right after the push.
        if (name == QLatin1String("table") && ++tables > kMaxTableNesting)
            return QStringLiteral("بيش از %1 لايه جدول تو در تو دارد").arg(kMaxTableNesting);
        if (open.size() > kMaxElementNesting)
            return QStringLiteral("بيش از %1 لايه بلوك و عنصر تو در تو دارد").arg(kMaxElementNesting);
    }
    return {};
}

QString TReportTemplate::fieldPattern() { return fieldRegex().pattern(); }

// Walks every field match in order and emits the literal text before each as its own segment, then
// the field, then any tail. Example: "Total: [Orders.Sum|0.00]" gives literal "Total: " and a
// field with dataset Orders, name Sum, format 0.00.
TReportText TReportTemplate::parseText(const QString &raw, bool inTag)
{
    TReportText out;
    int pos = 0;
    auto it = fieldRegex().globalMatch(raw);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > pos) {
            TReportSegment lit;
            lit.inTag = inTag;
            lit.text = raw.mid(pos, m.capturedStart() - pos);
            out.append(lit);
        }
        TReportSegment f;
        f.field = true;
        f.inTag = inTag;
        // A quoted or bare second part makes capture 1 the dataset; without one, capture 1 is the
        // field name itself, keeping any trailing #.
        const QString field = !m.captured(2).isEmpty() ? m.captured(2) : m.captured(3);
        if (field.isEmpty()) {
            f.name = m.captured(1);
        } else {
            f.dataset = m.captured(1);
            f.name = field.trimmed();
        }
        f.format = m.captured(4).trimmed();
        out.append(f);
        pos = int(m.capturedEnd());
    }
    if (pos < raw.size()) {
        TReportSegment lit;
        lit.inTag = inTag;
        lit.text = raw.mid(pos);
        out.append(lit);
    }
    return out;
}

// A loose attribute reader: names run to whitespace, "=" or ">" and are lower-cased; a name
// without "=" gets hasValue false. Values are split into segments with inTag set.
QList<TReportAttribute> TReportTemplate::parseAttributes(const QString &raw)
{
    QList<TReportAttribute> attrs;
    const int n = int(raw.size());
    int i = 0;
    while (i < n) {
        // Slashes are skipped so the "/" of a self-closing tag is not read as an attribute name.
        while (i < n && (raw.at(i).isSpace() || raw.at(i) == QLatin1Char('/')))
            ++i;
        if (i >= n)
            break;
        const int nameStart = i;
        while (i < n && !raw.at(i).isSpace() && raw.at(i) != QLatin1Char('=') && raw.at(i) != QLatin1Char('>'))
            ++i;
        TReportAttribute a;
        a.name = raw.mid(nameStart, i - nameStart).toLower();
        int j = i;
        while (j < n && raw.at(j).isSpace())
            ++j;
        if (j < n && raw.at(j) == QLatin1Char('=')) {
            ++j;
            while (j < n && raw.at(j).isSpace())
                ++j;
            QString value;
            if (j < n && (raw.at(j) == QLatin1Char('"') || raw.at(j) == QLatin1Char('\''))) {
                const QChar q = raw.at(j++);
                const int start = j;
                while (j < n && raw.at(j) != q) {
                    // A field inside a quoted value is stepped over whole, so in
                    // value="[Orders."Total"]" the inner quotes do not end the value.
                    const int fe = fieldEnd(raw, j);
                    j = fe > 0 ? fe : j + 1;
                }
                value = raw.mid(start, j - start);
                // Steps past the closing quote; an unclosed value runs to the end of the text.
                if (j < n)
                    ++j;
            } else {
                const int start = j;
                while (j < n && !raw.at(j).isSpace() && raw.at(j) != QLatin1Char('>'))
                    ++j;
                value = raw.mid(start, j - start);
            }
            a.hasValue = true;
            a.value = parseText(value, true);
            i = j;
        }
        // An empty name (for example a stray "=") is dropped, and stepping one character keeps the
        // loop moving.
        if (!a.name.isEmpty())
            attrs.append(a);
        else
            ++i;
    }
    return attrs;
}

// Takes the first <!-- name --> ... <!-- /name --> block (shortest match, any case, across lines),
// removes it with its markers from html and returns what lies between; with no such block html is
// unchanged and the result is empty.
QString TReportTemplate::takeSection(QString &html, const QString &name)
{
    const QRegularExpression re(QStringLiteral("<!--\\s*%1\\s*-->(.*?)<!--\\s*/%1\\s*-->").arg(name),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch())
        return {};
    const QString content = m.captured(1);
    html.remove(m.capturedStart(), m.capturedLength());
    return content;
}

// Reads only the first page comment; its attributes set size, orientation, explicit width and
// height in millimetres, and margins. The comment is removed from html afterwards.
void TReportTemplate::parsePageSetup(QString &html)
{
    static const QRegularExpression re(QStringLiteral("<!--\\s*page\\b(.*?)-->"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch())
        return;
    bool landscape = false;
    // Starts from the current size, which parse has reset to the default page setup.
    QSizeF size = m_page.sizeMm;
    double width = 0, height = 0;
    for (const TReportAttribute &a : parseAttributes(m.captured(1))) {
        const QString v = literalValue(a).trimmed();
        if (a.name == QLatin1String("size"))
            size = paperSize(v);
        else if (a.name == QLatin1String("orientation"))
            landscape = v.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
        else if (a.name == QLatin1String("width"))
            width = v.toDouble();
        else if (a.name == QLatin1String("height"))
            height = v.toDouble();
        else if (a.name == QLatin1String("margins") || a.name == QLatin1String("margin")) {
            // Numbers separated by commas or spaces; a part that is not a number reads as 0.
            QList<double> m4;
            for (const QString &p : v.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts))
                m4.append(p.toDouble());
            // Four numbers go in CSS order but QMarginsF takes left, top, right, bottom:
            // margins="10,15,20,25" gives top 10, right 15, bottom 20, left 25.
            if (m4.size() == 1)
                m_page.marginsMm = QMarginsF(m4[0], m4[0], m4[0], m4[0]);
            else if (m4.size() == 4) // CSS order: top, right, bottom, left
                m_page.marginsMm = QMarginsF(m4[3], m4[0], m4[1], m4[2]);
            else
                m_warnings.append(QStringLiteral("page margins need one or four numbers: %1").arg(v));
        }
    }
    // Swapped only when narrower than tall, so an already wide size stays as it is: A4 210 x 297
    // becomes 297 x 210.
    if (landscape && size.width() < size.height())
        size.transpose();
    // Explicit width and height are applied after the orientation, so they win over both size and
    // orientation.
    if (width > 0)
        size.setWidth(width);
    if (height > 0)
        size.setHeight(height);
    m_page.sizeMm = size;
    html.remove(m.capturedStart(), m.capturedLength());
}

void TReportTemplate::parse(const QString &html)
{
    // Every result is cleared first, so a rejected template leaves nothing from an earlier parse.
    m_body.clear();
    m_header.clear();
    m_footer.clear();
    m_styleSheet.clear();
    m_page = TReportPageSetup();
    m_warnings.clear();
    m_objects.clear();
    m_error.clear();

    // Limits first: a template beyond them is not even parsed into bands.
    if (html.size() > kLargestTemplate) {
        m_error = QStringLiteral("قالب گزارش بيش از %1 نويسه دارد و خوانده نشد.").arg(kLargestTemplate);
        return;
    }
    const QString limit = layoutLimitError(html);
    if (!limit.isEmpty()) {
        m_error = QStringLiteral("قالب گزارش %1 و خوانده نشد.").arg(limit);
        return;
    }

    // A copy, since the page comment and the sections are cut out of it.
    QString text = html;
    parsePageSetup(text);
    m_header = parseNodes(takeSection(text, QStringLiteral("pageheader")));
    m_footer = parseNodes(takeSection(text, QStringLiteral("pagefooter")));
    // Only the contents of each style block are gathered; the blocks stay in the text and reach
    // the body as text too.
    static const QRegularExpression styleRe(QStringLiteral("<style[^>]*>(.*?)</style>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    auto it = styleRe.globalMatch(text);
    while (it.hasNext())
        m_styleSheet += it.next().captured(1) + QLatin1Char('\n');
    m_body = parseNodes(text);
    // m_error can be set by any of the three parseNodes calls; the trees and object list are then
    // dropped, while page setup, style sheet and warnings remain.
    if (!m_error.isEmpty()) {
        m_body.clear();
        m_header.clear();
        m_footer.clear();
        m_objects.clear();
    }
}

// A stack of open frames over the text: band comments push Band frames, a tag with an id pushes an
// Element frame, img becomes an Image leaf, and all other tags and text are joined into Text nodes
// of the innermost frame. Closing a frame appends its node to its parent's children.
QList<TReportNode> TReportTemplate::parseNodes(const QString &text)
{
    struct Frame {
        TReportNode node;
        // Counts open tags of the element's own name without an id, so their closing tags do not
        // end the element. Example: <div id="a"><div>x</div></div>: the inner div raises it to 1,
        // the first </div> lowers it to 0 as text, the second closes a.
        int sameTagDepth = 0;
    };
    QList<Frame> stack;
    stack.append(Frame());

    auto appendText = [&](const QString &raw, bool inTag) {
        if (raw.isEmpty())
            return;
        // Text joins the last child when that child is already a Text node, so text and plain tags
        // in a row form one node.
        QList<TReportNode> &children = stack.last().node.children;
        if (children.isEmpty() || children.last().kind != TReportNode::Text) {
            TReportNode t;
            t.kind = TReportNode::Text;
            children.append(t);
        }
        appendSegments(children.last().text, parseText(raw, inTag));
    };
    auto closeTop = [&]() {
        // Called only while stack.size() > 1, so the root frame is never taken.
        Frame f = stack.takeLast();
        stack.last().node.children.append(f.node);
    };
    // The first frame is the list being built, not a nesting level.
    auto tooDeep = [&]() {
        // stack.size() - 1 is the depth of bands and elements, checked right after each push.
        if (stack.size() - 1 <= kMaxNesting)
            return false;
        m_error = QStringLiteral("قالب گزارش بيش از %1 لايه باند و شيء تو در تو دارد و خوانده نشد.").arg(kMaxNesting);
        return true;
    };

    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (text.at(i) == QLatin1Char('<')) {
            if (text.mid(i, 4) == QLatin1String("<!--")) {
                // An unclosed comment runs to the end of the text.
                int e = int(text.indexOf(QLatin1String("-->"), i + 4));
                if (e < 0)
                    e = n;
                const QString body = text.mid(i + 4, e - i - 4).trimmed();
                i = qMin(n, e + 3);
                const QString lower = body.toLower();
                // Only "band" alone or followed by a space opens a band; any other comment is
                // dropped without a trace.
                if (lower == QLatin1String("band") || lower.startsWith(QLatin1String("band "))) {
                    Frame f;
                    f.node.kind = TReportNode::Band;
                    // mid(4) drops the word band, keeping the original case of the attributes.
                    for (const TReportAttribute &a : parseAttributes(body.mid(4))) {
                        const QString v = literalValue(a).trimmed();
                        // A bare pagebreak means true; only "0" or "false" (any case) turn it off.
                        if (a.name == QLatin1String("pagebreak"))
                            f.node.pageBreak = !a.hasValue || (v != QLatin1String("0") && v.toLower() != QLatin1String("false"));
                        else if (a.name == QLatin1String("link")) {
                            const int eq = int(v.indexOf(QLatin1Char('=')));
                            // eq > 0 requires a detail name before "=": link="OrderId=Id" gives
                            // detail OrderId and master Id.
                            if (eq > 0) {
                                f.node.linkDetail = v.left(eq).trimmed();
                                f.node.linkMaster = v.mid(eq + 1).trimmed();
                            } else {
                                m_warnings.append(QStringLiteral("band link needs DetailField=MasterField: %1").arg(v));
                            }
                        } else if (a.name == QLatin1String("dataset"))
                            f.node.dataset = v;
                        else if (!a.hasValue && f.node.dataset.isEmpty())
                            f.node.dataset = a.name;
                    }
                    if (f.node.dataset.isEmpty())
                        m_warnings.append(QStringLiteral("a band without a dataset"));
                    stack.append(f);
                    if (tooDeep())
                        return {};
                } else if (lower == QLatin1String("/band")) {
                    // Elements still open inside the band are closed with a warning before the
                    // band itself.
                    while (stack.size() > 1 && stack.last().node.kind != TReportNode::Band) {
                        m_warnings.append(QStringLiteral("<%1 id=\"%2\"> is not closed inside its band")
                                              .arg(stack.last().node.tag, stack.last().node.id));
                        closeTop();
                    }
                    if (stack.size() > 1)
                        closeTop();
                    else
                        m_warnings.append(QStringLiteral("<!--/band--> without a band"));
                }
                continue;
            }
            // Only "<" followed by a letter or "/" starts a tag; any other "<" falls through and
            // is read as text.
            if (i + 1 < n && (text.at(i + 1).isLetter() || text.at(i + 1) == QLatin1Char('/'))) {
                // Find the end of the tag, stepping over quoted values and fields.
                int j = i + 1;
                QChar quote;
                while (j < n) {
                    const QChar c = text.at(j);
                    // Fields are stepped over before quotes are looked at, so quote marks inside a
                    // field never open or close a quoted value.
                    const int fe = fieldEnd(text, j);
                    if (fe > 0) {
                        j = fe;
                        continue;
                    }
                    if (!quote.isNull()) {
                        if (c == quote)
                            quote = QChar();
                    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                        quote = c;
                    } else if (c == QLatin1Char('>')) {
                        break;
                    }
                    ++j;
                }
                // An unclosed tag (j == n) is taken up to the last character of the text.
                const QString tagText = text.mid(i, qMin(j, n - 1) - i + 1);
                i = qMin(n, j + 1);
                const bool closing = tagText.size() > 1 && tagText.at(1) == QLatin1Char('/');
                int k = closing ? 2 : 1;
                const int nameStart = k;
                // The name is letters and digits only, so "</ div>" gets an empty name and becomes
                // text.
                while (k < tagText.size() && (tagText.at(k).isLetterOrNumber()))
                    ++k;
                const QString name = tagText.mid(nameStart, k - nameStart).toLower();
                Frame &top = stack.last();
                if (closing) {
                    // Only a closing tag that matches the innermost element ends it; a closing tag
                    // for anything else is kept as text.
                    if (top.node.kind == TReportNode::Element && top.node.tag == name) {
                        if (top.sameTagDepth > 0) {
                            --top.sameTagDepth;
                            appendText(tagText, true);
                        } else {
                            // The raw closing tag is kept as is, while the opening tag is split
                            // into segments so fields inside its attributes stay fields.
                            top.node.closeTag = tagText;
                            closeTop();
                        }
                    } else {
                        appendText(tagText, true);
                    }
                    continue;
                }
                QString attrText = tagText.mid(k);
                if (attrText.endsWith(QLatin1Char('>')))
                    attrText.chop(1);
                const QList<TReportAttribute> attrs = parseAttributes(attrText);
                QString id;
                // The id comes from id, or from name on img; when both appear, the last one wins.
                for (const TReportAttribute &a : attrs)
                    if (a.name == QLatin1String("id") || (name == QLatin1String("img") && a.name == QLatin1String("name")))
                        id = literalValue(a).trimmed();
                // Every img becomes an Image node, with or without an id; only an id is recorded
                // in m_objects, lower-cased.
                if (name == QLatin1String("img")) {
                    TReportNode img;
                    img.kind = TReportNode::Image;
                    img.id = id;
                    img.attributes = attrs;
                    stack.last().node.children.append(img);
                    if (!id.isEmpty())
                        m_objects.append(id.toLower());
                    continue;
                }
                // A void or self-closed tag with an id cannot hold children, so it stays text.
                if (!id.isEmpty() && !isVoidTag(name) && !attrText.trimmed().endsWith(QLatin1Char('/'))) {
                    Frame f;
                    f.node.kind = TReportNode::Element;
                    f.node.id = id;
                    f.node.tag = name;
                    f.node.openTag = parseText(tagText, true);
                    m_objects.append(id.toLower());
                    stack.append(f);
                    if (tooDeep())
                        return {};
                    continue;
                }
                // A plain tag with the element's own name raises sameTagDepth so its closing tag
                // is kept as text.
                if (top.node.kind == TReportNode::Element && top.node.tag == name && !isVoidTag(name))
                    ++top.sameTagDepth;
                appendText(tagText, true);
                continue;
            }
        }
        // Searching from i + 1 moves past a "<" that did not start a tag, so the loop always
        // advances.
        int next = int(text.indexOf(QLatin1Char('<'), i + 1));
        if (next < 0)
            next = n;
        appendText(text.mid(i, next - i), false);
        i = next;
    }
    // Frames still open at the end are closed innermost first, each with a warning.
    while (stack.size() > 1) {
        const TReportNode &open = stack.last().node;
        if (open.kind == TReportNode::Band)
            m_warnings.append(QStringLiteral("band %1 is not closed").arg(open.dataset));
        else
            m_warnings.append(QStringLiteral("<%1 id=\"%2\"> is not closed").arg(open.tag, open.id));
        closeTop();
    }
    // The root frame's children are the parsed list; the root node itself is never returned.
    return stack.first().node.children;
}
