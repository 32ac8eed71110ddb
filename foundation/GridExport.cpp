/*
 * Turns a QTableView into an export file. collect reads the visible, exportable columns in visual
 * order and every model row into a Table, keeping numeric values as numbers and turning everything
 * else into text. toSylk, toHtml and toText each render that Table as bytes in their own format,
 * and writeFile puts the bytes on disk through QSaveFile. The helpers above them share the cell
 * rules: isNumber decides what counts as a number in every format, cellText gives a cell's text,
 * and the escaping helpers fit that text to each format.
 */
#include "GridExport.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>

namespace {
// Only these integer and floating types count. A numeric string such as "12" stays text and is
// exported as the grid shows it.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString cellText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Text for a SYLK string value: semicolons doubled, line breaks as the
// format's escape, nothing a reader could take for the end of a record.
// Readers split records at CR and LF, and many also at the other Unicode line
// ends (VT, FF, NEL, the line and paragraph separators); a stray ESC would
// start an escape of its own. Line ends become the format's line-break
// escape, every other control character a blank.
QString sylkString(const QString &text)
{
    static const QString lineBreak = QStringLiteral("\x1b :");
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // For example, "a\r\nb" gives a, one break escape, b; a lone CR or LF also gives one.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;   // the LF that follows writes the break
        // "a;b" becomes "a;;b", and a tab, being below 0x20, becomes a blank.
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || c == 0x85)
            out += lineBreak;
        else if (c == u';')
            out += QLatin1String(";;");
        else if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            out += QLatin1Char(' ');
        else
            out += QChar(c);
    }
    return out;
}

QString htmlEscaped(const QString &s)
{
    // Escaping runs first, so the <br> tags inserted after it are not escaped themselves.
    QString out = s.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

QString oneLine(QString s)
{
    // CRLF is replaced first so it gives one blank, not two; a cell must stay on one line for the
    // text file's columns.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return s;
}
}

GridExport::Table GridExport::collect(const QTableView *view, const QString &title)
{
    Table t;
    t.title = title;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return t;
    const QHeaderView *header = view->horizontalHeader();
    QList<int> columns;
    // Walking visual positions and mapping each one to its logical index follows the order the
    // user sees. Each kept column adds one header, so cell c of every row belongs to header c.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || view->isColumnHidden(logical))
            continue;
        if (model->headerData(logical, Qt::Horizontal, NoExportRole).toBool())
            continue;
        columns << logical;
        t.headers << model->headerData(logical, Qt::Horizontal).toString();
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantList row;
        for (int c : std::as_const(columns)) {
            const QVariant v = model->data(model->index(r, c), Qt::DisplayRole);
            // Later code sees only numbers and strings: numbers stay QVariant numbers, and
            // everything else becomes its text.
            row << (isNumber(v) ? v : QVariant(cellText(v)));
        }
        t.rows << row;
    }
    return t;
}

QByteArray GridExport::toSylk(const Table &table)
{
    QString out;
    const QLatin1String crlf("\r\n");
    out += QLatin1String("ID;PTELVARINO;N;E") + crlf;
    // Column widths fitted to the longest text of each column, then scaled
    // to the table's width where it has one.
    QList<qreal> widths;
    qreal total = 0;
    // Example: the header "Name" (4) with a longest cell of 10 characters gives 12. The clamp
    // turns a 2-character column into 6 and a 200-character one into 80.
    for (int c = 0; c < table.headers.size(); ++c) {
        qsizetype width = table.headers[c].size();
        for (const QVariantList &row : table.rows)
            width = std::max(width, cellText(row.value(c)).size());
        widths << qreal(std::clamp<qsizetype>(width + 2, 6, 80));
        total += widths.last();
    }
    // Example: 7 inches is 7 × 96/7 = 96 characters; with widths totalling 48 the scale is 2, so
    // every width doubles. Without a width, or with a zero total, the scale stays 1, and each
    // width is kept at least 1.
    const qreal scale = table.widthInches > 0 && total > 0 ? table.widthInches * SylkCharsPerInch / total : 1;
    for (int c = 0; c < widths.size(); ++c)
        out += QStringLiteral("F;W%1 %1 %2").arg(c + 1).arg(std::max(1, qRound(widths[c] * scale))) + crlf;
    // y is the sheet row being written. A title takes row 1 and leaves row 2 empty, so the headers
    // land on row 3; without a title they land on row 1.
    int y = 1;
    auto text = [&](int x, const QString &s) {
        out += QStringLiteral("C;Y%1;X%2;K\"").arg(y).arg(x) + sylkString(s) + QLatin1Char('"') + crlf;
    };
    if (!table.title.isEmpty()) {
        text(1, table.title);
        y += 2;
    }
    for (int c = 0; c < table.headers.size(); ++c)
        text(c + 1, table.headers[c]);
    ++y;
    for (const QVariantList &row : table.rows) {
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row[c];
            // Numbers are written bare so the reader takes them as numbers; empty text cells are
            // not written at all.
            if (isNumber(v))
                out += QStringLiteral("C;Y%1;X%2;K").arg(y).arg(c + 1) + cellText(v) + crlf;
            else if (!cellText(v).isEmpty())
                text(c + 1, cellText(v));
        }
        ++y;
    }
    out += QLatin1String("E") + crlf;
    return out.toUtf8();
}

QByteArray GridExport::toHtml(const Table &table)
{
    QString out;
    out += QLatin1String("<!DOCTYPE html>\n<html dir=\"rtl\" lang=\"fa\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + htmlEscaped(table.title) + QLatin1String("</title>\n<style>\n"
        "body { font-family: Tahoma, 'Noto Sans Arabic', sans-serif; font-size: 10pt; direction: rtl; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #a0a0a0; padding: 2px 8px; text-align: right; }\n"
        "th { background: #dcdcdc; }\n"
        "tr.alt td { background: #ffebec; }\n"
        "td.num { direction: ltr; text-align: left; }\n"
        "</style>\n</head>\n<body>\n");
    if (!table.title.isEmpty())
        out += QLatin1String("<h3>") + htmlEscaped(table.title) + QLatin1String("</h3>\n");
    out += table.widthInches > 0
               ? QStringLiteral("<table style=\"width: %1in\">\n<tr>").arg(table.widthInches)
               : QStringLiteral("<table>\n<tr>");
    for (const QString &h : table.headers)
        out += QLatin1String("<th>") + htmlEscaped(h) + QLatin1String("</th>");
    out += QLatin1String("</tr>\n");
    for (int r = 0; r < table.rows.size(); ++r) {
        // Odd rows (1, 3, …) get the "alt" class, which the style shades.
        out += r % 2 ? QLatin1String("<tr class=\"alt\">") : QLatin1String("<tr>");
        for (const QVariant &v : table.rows[r]) {
            // Number cells read left to right and align left inside the right-to-left table.
            out += isNumber(v) ? QLatin1String("<td class=\"num\">") : QLatin1String("<td>");
            out += htmlEscaped(cellText(v)) + QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray GridExport::toText(const Table &table)
{
    // Columns padded to their widest text, two blanks apart.
    QList<qsizetype> widths;
    for (int c = 0; c < table.headers.size(); ++c) {
        qsizetype w = oneLine(table.headers[c]).size();
        // row.value(c) gives an invalid QVariant for a short row, which cellText turns into empty
        // text.
        for (const QVariantList &row : table.rows)
            w = std::max(w, oneLine(cellText(row.value(c))).size());
        widths << w;
    }
    auto line = [&](const QStringList &cells) -> QString {
        QString s;
        for (int c = 0; c < cells.size(); ++c) {
            if (c) s += QLatin1String("  ");
            // The last cell is not padded, and trailing blanks are cut. Example: with widths {4,
            // 6}, the cells {"Ali", "Rez"} give "Ali" padded to 4, two blanks, then "Rez".
            s += c + 1 < cells.size() ? cells[c].leftJustified(widths[c]) : cells[c];
        }
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        return s + QLatin1String("\r\n");
    };
    QString out;
    if (!table.title.isEmpty())
        out += oneLine(table.title) + QLatin1String("\r\n\r\n");
    QStringList heads;
    for (const QString &h : table.headers) heads << oneLine(h);
    out += line(heads);
    for (const QVariantList &row : table.rows) {
        QStringList cells;
        for (int c = 0; c < table.headers.size(); ++c) cells << oneLine(cellText(row.value(c)));
        out += line(cells);
    }
    // Only the text file gets a byte-order mark; the SYLK and HTML bytes have none.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool GridExport::writeFile(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit, so any earlier file at the path stays as it
    // was if the write fails. A short write counts as a failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}
