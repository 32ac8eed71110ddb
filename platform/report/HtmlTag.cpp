/*
 * Reads one HTML tag from its "<" and reports its lower-cased name, whether it closes or closes
 * itself, and the position just past it.
 */
#include "HtmlTag.h"

THtmlTag ReadHtmlTag(QStringView s, int at)
{
    THtmlTag t;
    const int n = int(s.size());
    // A comment ends after "-->", or at the end of the text if it is unclosed.
    if (s.mid(at, 4) == QLatin1String("<!--")) {
        const qsizetype e = s.indexOf(QLatin1String("-->"), at + 4);
        t.end = e < 0 ? n : int(e) + 3;
        return t;
    }
    int i = at + 1;
    if (i < n && s.at(i) == QLatin1Char('/')) {
        t.closing = true;
        ++i;
    }
    const int nameStart = i;
    // Names are letters and digits only, so "<h1 class=x>" gives "h1".
    while (i < n && s.at(i).isLetterOrNumber())
        ++i;
    t.name = s.mid(nameStart, i - nameStart).toString().toLower();
    if (t.name.isEmpty()) {
        // With no name, the "<" is plain text and scanning resumes one character on.
        t.end = at + 1;
        return t;
    }
    // Inside a quoted value a ">" does not end the tag. Only the matching quote closes the value.
    QChar quote;
    while (i < n) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            break;
        }
        ++i;
    }
    // A "/" just before ">" marks a self-closing tag such as "<br/>". An unclosed tag ends at the
    // end of the text.
    t.selfClosed = i < n && i > at && s.at(i - 1) == QLatin1Char('/');
    t.end = qMin(n, i + 1);
    return t;
}
