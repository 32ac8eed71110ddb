/*
 * Reads an xls or xlsx workbook into tables of values, one per sheet, with the first row of each
 * taken as column titles. SheetWorkbook::open sniffs the first eight bytes and hands the path to
 * readXls or readXlsx, together with one Reading. That Reading collects the sheets and records the
 * problem and limit that ended the reading. readXlsx streams the package parts in a fixed order
 * through XlsxPackage::parse: relationships, workbook, shared strings, styles, then each sheet.
 * parse charges every part against one shared byte allowance and one element count. Cells pass
 * through Reading::addCell, which counts them over the whole workbook, and Reading::addSheet,
 * which builds the table.
 */
#include "SheetReader.h"
#include "SheetReaderParts.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

QVariant SheetTable::value(int row, int column) const
{
    // Any position outside the table, including a column past a row's end, gives an invalid
    // QVariant, which text() turns into empty text.
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows.at(row).size())
        return {};
    return rows.at(row).at(column);
}

QString SheetTable::text(int row, int column) const
{
    const QVariant v = value(row, column);
    // Dates and times are written in fixed patterns regardless of locale, so a QDate shows as e.g.
    // "1900-01-01". Every other value uses QVariant's own text conversion.
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: return v.toString();
    }
}

namespace SheetCells {

QString numberText(double value)
{
    // NaN and infinities give empty text.
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    // A sheet shows at most 15 significant digits; the binary tail beyond them
    // (0.1 + 0.2 = 0.30000000000000004) is not what anyone typed.
    const QString shown = QString::number(value, 'g', 15);
    // Plain results are used as they are. Exponent forms are rewritten without an exponent from
    // the already-rounded value. For example, 1e20 shows as "1e+20" with 'g' and becomes
    // "100000000000000000000", and 1.5e-7 becomes "0.00000015".
    if (!shown.contains(QLatin1Char('e')))
        return shown;
    return QString::number(shown.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QVariant dateFromSerial(double serial, bool epoch1904)
{
    // Serials below zero or beyond the accepted maximum give an invalid value rather than a date.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return {};
    double whole = std::floor(serial);
    // The fraction of a day becomes milliseconds, rounded to the nearest: a fraction of 0.5 gives
    // 43,200,000, which is 12:00.
    const qint64 ms = qRound64((serial - whole) * 86400000.0);
    QDate date;
    if (epoch1904) {
        date = QDate(1904, 1, 1).addDays(qint64(whole));
    } else {
        // The 1900 system counts a 29 February 1900 that never was (serial
        // 60); serials before it are a day later than plain counting gives.
        date = QDate(1899, 12, 30).addDays(qint64(whole) + (whole < 61 ? 1 : 0));
        // In the 1900 system a serial below 1 has no date part. Only the time is kept, and exactly
        // 0 gives an invalid value.
        if (whole < 1)
            return ms ? QVariant(QTime(0, 0).addMSecs(int(ms))) : QVariant();
    }
    if (ms == 0)
        return date;
    // Rounding can reach a full day (serial 1.9999999999 rounds to 86,400,000 ms); that becomes
    // the next day as a plain date.
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime(0, 0).addMSecs(int(ms)));
}

} // namespace SheetCells

namespace SheetParts {

bool Reading::addCell(QList<Cell> &list, int row, int column, QVariant value)
{
    // cells counts every cell added to this Reading, over all its sheets, so the cap applies to
    // the workbook as a whole. The cell over the cap is refused before it is stored.
    if (++cells > SheetWorkbook::MaxCells)
        return tooLarge(SheetWorkbook::Cells);
    list.append({row, column, std::move(value)});
    return true;
}

bool Reading::addSheet(const QString &name, QList<Cell> list)
{
    // Rows at the end holding nothing but empty text are no rows; the table
    // is as wide as the widest of the rows kept.
    const auto blank = [](const QVariant &v) {
        // Invalid values and empty text count as blank; non-empty text, numbers and dates do not.
        return !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    int lastRow = -1;
    for (const Cell &c : std::as_const(list))
        if (!blank(c.value))
            lastRow = std::max(lastRow, c.row);
    int columns = 0;
    for (const Cell &c : std::as_const(list))
        if (c.row <= lastRow && c.value.isValid())
            columns = std::max(columns, c.column + 1);
    // The product is taken in 64 bits so it cannot overflow int. A grid whose places would exceed
    // MaxCells is refused, however few of them are filled.
    if (qint64(lastRow + 1) * columns > SheetWorkbook::MaxCells)
        return tooLarge(SheetWorkbook::Cells);

    SheetTable table;
    table.name = name;
    if (lastRow >= 0) {
        // Every row gets the same width; places no cell names stay invalid.
        QList<QList<QVariant>> grid(lastRow + 1, QList<QVariant>(columns));
        for (Cell &c : list)
            if (c.row <= lastRow)
                grid[c.row][c.column] = std::move(c.value);
        // The first row is formatted through a temporary table, so titles get the same text that
        // text() gives, dates included, before trimming.
        SheetTable header;
        header.rows = {grid.first()};
        for (int c = 0; c < columns; ++c)
            table.titles.append(header.text(0, c).trimmed());
        // The title row is removed, so row 0 of the table is the sheet's second row.
        grid.removeFirst();
        table.rows = std::move(grid);
    }
    // A sheet whose rows are all blank is still added, with no titles and no rows.
    sheets.append(std::move(table));
    return true;
}

// Format codes that show a date or a time: the built-in ones by number, our
// own ones by the letters they hold outside quotes, escapes and [colours].
bool isDateFormat(int id, const QString &code)
{
    // A built-in format id in these ranges counts as a date or time format whatever code the
    // styles part gives it.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    QString bare;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) { quoted = !quoted; continue; }
        if (quoted) continue;
        if (c == QLatin1Char('\\')) { ++i; continue; }
        if (c == QLatin1Char('[')) { ++bracket; continue; }
        if (c == QLatin1Char(']')) { --bracket; continue; }
        if (bracket) continue;
        if (c == QLatin1Char(';')) break;   // the positive section decides
        bare.append(c.toLower());
    }
    // "m" or "mm" alone does not count, since those letters also mean minutes; "mmm" is a month
    // name. Example: "0.00;[Red]-0.00" stops at ';' with "0.00", no date, while "dd/mm/yyyy" holds
    // d and y.
    return bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'))
        || bare.contains(QLatin1Char('h')) || bare.contains(QLatin1Char('s'))
        || bare.contains(QLatin1String("mmm"));
}

} // namespace SheetParts

namespace {

using SheetParts::Cell;
using SheetParts::Reading;

// The largest row and column counts of a sheet; a reference beyond them is treated as damage.
constexpr int XlsxRows = 1048576;
constexpr int XlsxColumns = 16384;
// The element allowance for all parts together is three per permitted cell.
constexpr qint64 MaxElements = 3LL * SheetWorkbook::MaxCells;

// A zip part read through, refusing to give more than the bytes left of the
// workbook's allowance: a small zip may inflate to gigabytes.
class BoundedPart : public QIODevice
{
public:
    BoundedPart(QIODevice *inner, qint64 allowance) : m_inner(inner), m_left(allowance) {}
    // Zip entries can only be read forward, so the device reports itself sequential.
    bool isSequential() const override { return true; }
    bool passedAllowance() const { return m_passed; }
    qint64 taken() const { return m_taken; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        if (m_passed)
            return -1;
        // Asking for one byte more than is left tells exactly-the-allowance apart from beyond-it.
        // Example: with 10 left, a 10-byte part reads 10 and then reaches its end. An 11-byte part
        // reads 11, m_left becomes -1 and the part is refused.
        const qint64 n = m_inner->read(data, std::min(max, m_left + 1));
        if (n <= 0)
            return n;
        m_taken += n;
        m_left -= n;
        if (m_left < 0) {
            // Once the allowance is passed, every further read fails, so the XML reader stops with
            // an error.
            m_passed = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_inner;
    qint64 m_left;
    qint64 m_taken = 0;
    bool m_passed = false;
};

class XlsxPackage
{
public:
    XlsxPackage(const QString &path, Reading &reading) : m_zip(path), m_reading(reading) {}
    bool open() { return m_zip.open(QuaZip::mdUnzip); }
    bool has(const QString &part) { return m_zip.setCurrentFile(part, QuaZip::csInsensitive); }
    QuaZip &zip() { return m_zip; }

    // Streams the part through body(xml), which returns false after setting
    // the reading's problem. A part missing, broken or holding a DTD (entity
    // declarations have no place in a workbook) makes the workbook damaged.
    // XML elements read so far, in every part.
    qint64 elements = 0;

    template<class Body> bool parse(const QString &part, Body &&body)
    {
        // An empty part name (a sheet id with no target) or a name not in the zip is damage.
        if (part.isEmpty() || !has(part))
            return m_reading.fail(SheetWorkbook::Damaged);
        QuaZipFileInfo64 info;
        // The size declared in the zip gives a quick refusal; BoundedPart below still enforces the
        // allowance on the bytes actually inflated, since the declared size comes from the file.
        if (m_zip.getCurrentFileInfo(&info) && qint64(info.uncompressedSize) > m_left)
            return m_reading.tooLarge(SheetWorkbook::DataSize);
        QuaZipFile entry(&m_zip);
        if (!entry.open(QIODevice::ReadOnly))
            return m_reading.fail(SheetWorkbook::Damaged);
        BoundedPart device(&entry, m_left);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&device);
        const bool ok = body(xml);
        // Every byte taken, including the one past the allowance, comes off what later parts may
        // use.
        m_left -= device.taken();
        // The byte and element checks come before the body's result and the XML error. Running out
        // of either also ends the XML with an error, and that must be reported as too large rather
        // than as damage.
        if (device.passedAllowance())
            return m_reading.tooLarge(SheetWorkbook::DataSize);
        if (elements > MaxElements)
            return m_reading.tooLarge(SheetWorkbook::Cells);
        if (!ok)
            return false;
        if (xml.hasError())
            return m_reading.fail(SheetWorkbook::Damaged);
        // The zip error is read before closing and again after, since closing an entry can itself
        // report an error such as a checksum mismatch.
        const bool intact = entry.getZipError() == UNZ_OK;
        entry.close();
        if (!intact || entry.getZipError() != UNZ_OK)
            return m_reading.fail(SheetWorkbook::Damaged);
        return true;
    }

private:
    QuaZip m_zip;
    Reading &m_reading;
    // Uncompressed bytes left for all remaining parts of this workbook.
    qint64 m_left = SheetWorkbook::MaxDataBytes;
};

// The next token of a part; a DTD, or an element beyond the workbook's
// allowance (counted in `elements`), ends the reading as an error.
QXmlStreamReader::TokenType nextToken(QXmlStreamReader &xml, qint64 &elements)
{
    const auto type = xml.readNext();
    // raiseError makes atEnd() true, so every reading loop stops at its next check; the returned
    // type is the one after that.
    if (type == QXmlStreamReader::DTD)
        xml.raiseError(QStringLiteral("DTD"));
    else if (type == QXmlStreamReader::StartElement && ++elements > MaxElements)
        xml.raiseError(QStringLiteral("elements"));
    return xml.tokenType();
}

// Text of an <si> or <is>: its <t>, or the <t> of each run; phonetic runs
// (<rPh>) are guides, not content.
QString readRichText(QXmlStreamReader &xml, qint64 &elements)
{
    // The opening element's name is kept so the loop ends at its own end tag, e.g. </si>, and not
    // at an inner one.
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        nextToken(xml, elements);
        if (xml.isStartElement()) {
            // rPh may nest, hence a counter; a <t> inside one is skipped. readElementText consumes
            // through </t>, so that end tag is not seen here.
            if (xml.name() == QLatin1String("rPh")) ++phonetic;
            else if (xml.name() == QLatin1String("t") && !phonetic) text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh")) --phonetic;
            else if (xml.name() == end) break;
        }
    }
    return text;
}

// A row number as written in a sheet (1 to 1,048,576, digits only) as its
// 0-based index; -1 for anything else.
int rowIndexOf(QStringView digits)
{
    // More than seven digits is refused before the loop, which also keeps row from overflowing.
    // Example: "12" gives 11, while "0" and "1048577" give -1.
    if (digits.isEmpty() || digits.size() > 7)
        return -1;
    int row = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        row = row * 10 + (c.unicode() - '0');
    }
    return row >= 1 && row <= XlsxRows ? row - 1 : -1;
}

// A cell reference ("B12": column letters A to XFD, then the row) as 0-based
// row and column; false for anything else.
bool parseCellReference(QStringView ref, int *row, int *column)
{
    int letters = 0;
    int index = 0;
    // Up to four letters are taken so that a fourth letter makes the reference invalid instead of
    // being read as the row. Example: "B12" gives index 2, so column 1 and row 11. "XFD" gives
    // 16384, the last column.
    while (letters < ref.size() && letters < 4) {
        const QChar c = ref.at(letters);
        int v;
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) v = c.unicode() - 'A' + 1;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) v = c.unicode() - 'a' + 1;
        else break;
        index = index * 26 + v;
        ++letters;
    }
    if (letters == 0 || letters > 3 || index > XlsxColumns)
        return false;
    *column = index - 1;
    *row = rowIndexOf(ref.mid(letters));
    return *row >= 0;
}

// The part a relationship of xl/workbook.xml points at; empty when the
// target would leave the package.
QString packagePart(const QString &target)
{
    // A leading "/" names a part from the package root; any other target is relative to xl/.
    // Example: "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", while "../../x" climbs
    // past the root and gives empty text.
    const QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    QStringList parts;
    for (const QString &step : path.split(QLatin1Char('/'))) {
        if (step.isEmpty() || step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
        } else {
            parts.append(step);
        }
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

// Each step uses what earlier ones built: part names from the relationships, then sheet parts and
// the date system from the workbook, then shared texts and date styles for the cells. True only
// when every part was read.
bool SheetParts::readXlsx(const QString &path, Reading &reading)
{
    XlsxPackage package(path, reading);
    qint64 &elements = package.elements;
    if (!package.open())
        return reading.fail(SheetWorkbook::Damaged);
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    // has() also selects the entry as the zip's current file. If the zip reads without error but
    // has no [Content_Types].xml, it is reported as an unknown format; otherwise the file is
    // damaged.
    if (!package.has(workbookPart) || !package.has(relsPart)) {
        // A zip without a workbook is some other kind of file.
        return reading.fail(package.zip().getZipError() == UNZ_OK
                                    && !package.has(QStringLiteral("[Content_Types].xml"))
                                ? SheetWorkbook::UnknownFormat
                                : SheetWorkbook::Damaged);
    }

    // Relationship id -> part name; an id whose target leaves the package
    // maps to nothing.
    QHash<QString, QString> targets;
    bool outside = false;
    bool ok = package.parse(relsPart, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            nextToken(xml, elements);
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const auto a = xml.attributes();
                const QString part = packagePart(a.value(QLatin1String("Target")).toString());
                // One target outside the package makes the whole workbook damaged, even one no
                // sheet uses.
                outside = outside || part.isEmpty();
                targets.insert(a.value(QLatin1String("Id")).toString(), part);
            }
        }
        return true;
    });
    if (!ok)
        return false;
    if (outside)
        return reading.fail(SheetWorkbook::Damaged);

    bool epoch1904 = false;
    QList<QPair<QString, QString>> sheetParts;   // name, part
    ok = package.parse(workbookPart, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (nextToken(xml, elements) != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                // The flag selects the 1904 date system for every date serial in the workbook.
                epoch1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                if (sheetParts.size() >= SheetWorkbook::MaxSheets)
                    return reading.tooLarge(SheetWorkbook::Sheets);
                const auto a = xml.attributes();
                QString rid;
                // The relationship attribute is matched by local name, whatever namespace prefix
                // it carries. An id without a target gives an empty part, which parse reports as
                // damage.
                for (const auto &attr : a)
                    if (attr.name() == QLatin1String("id")) rid = attr.value().toString();
                sheetParts.append({a.value(QLatin1String("name")).toString(), targets.value(rid)});
            }
        }
        return true;
    });
    if (!ok)
        return false;
    if (sheetParts.isEmpty())
        return reading.fail(SheetWorkbook::Damaged);
    // Each sheet has a part of its own: one part named twice is no workbook
    // a spreadsheet program wrote, and would be read twice.
    QSet<QString> distinct;
    for (const auto &sheet : std::as_const(sheetParts))
        distinct.insert(sheet.second.toLower());
    if (distinct.size() != sheetParts.size())
        return reading.fail(SheetWorkbook::Damaged);

    QStringList shared;
    const QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
    if (package.has(stringsPart)) {
        ok = package.parse(stringsPart, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                if (nextToken(xml, elements) != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("sst")) {
                    // The declared count refuses an oversized table before any text is read. Each
                    // <si> is counted too, since the attribute may be absent (giving 0) or
                    // understate the count.
                    const auto declared = xml.attributes().value(QLatin1String("uniqueCount")).toLongLong();
                    if (declared > SheetWorkbook::MaxTexts)
                        return reading.tooLarge(SheetWorkbook::Texts);
                } else if (xml.name() == QLatin1String("si")) {
                    if (shared.size() >= SheetWorkbook::MaxTexts)
                        return reading.tooLarge(SheetWorkbook::Texts);
                    // Texts are stored by position: a cell of type "s" with value 3 takes the
                    // fourth <si>.
                    shared.append(readRichText(xml, elements));
                }
            }
            return true;
        });
        if (!ok)
            return false;
    }

    // Entry i tells whether the i-th xf of cellXfs shows dates; a cell's s attribute indexes this
    // list.
    QList<bool> dateStyles;   // by cell style index
    const QString stylesPart = QStringLiteral("xl/styles.xml");
    if (package.has(stylesPart)) {
        ok = package.parse(stylesPart, [&](QXmlStreamReader &xml) {
            QHash<int, QString> formats;
            bool inCellXfs = false;
            while (!xml.atEnd()) {
                nextToken(xml, elements);
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("numFmt")) {
                        const auto a = xml.attributes();
                        // Custom formats are looked up when each xf is reached, so only numFmt
                        // elements earlier in the part can mark it as a date.
                        formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                       a.value(QLatin1String("formatCode")).toString());
                    } else if (xml.name() == QLatin1String("cellXfs")) {
                        inCellXfs = true;
                    } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                        const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                        // An id with no numFmt entry gives empty code, so only the built-in number
                        // ranges decide.
                        dateStyles.append(SheetParts::isDateFormat(id, formats.value(id)));
                    }
                } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = false;
                }
            }
            return true;
        });
        if (!ok)
            return false;
    }

    for (const auto &[name, part] : std::as_const(sheetParts)) {
        QList<Cell> cells;
        ok = package.parse(part, [&](QXmlStreamReader &xml) {
            // rowIndex and column carry over between elements: a row or cell without r is the one
            // after the previous, and column restarts at each row.
            int rowIndex = -1;
            int column = -1;
            QString type;
            int style = 0;
            QVariant cell;
            while (!xml.atEnd()) {
                nextToken(xml, elements);
                if (xml.isStartElement()) {
                    const auto n = xml.name();
                    if (n == QLatin1String("row")) {
                        const auto a = xml.attributes();
                        if (a.hasAttribute(QLatin1String("r"))) {
                            rowIndex = rowIndexOf(a.value(QLatin1String("r")));
                            if (rowIndex < 0)
                                return reading.fail(SheetWorkbook::Damaged);
                        } else if (++rowIndex >= XlsxRows) {
                            return reading.fail(SheetWorkbook::Damaged);
                        }
                        column = -1;
                    } else if (n == QLatin1String("c")) {
                        const auto a = xml.attributes();
                        if (a.hasAttribute(QLatin1String("r"))) {
                            int row = -1;
                            // An explicit reference must lie in the current row; it also sets the
                            // column from which a following cell without r continues.
                            if (!parseCellReference(a.value(QLatin1String("r")), &row, &column) || row != rowIndex)
                                return reading.fail(SheetWorkbook::Damaged);
                        } else if (++column >= XlsxColumns) {
                            return reading.fail(SheetWorkbook::Damaged);
                        }
                        type = a.value(QLatin1String("t")).toString();
                        // A missing s attribute gives style 0, the first xf.
                        style = a.value(QLatin1String("s")).toInt();
                        cell = QVariant();
                    } else if (n == QLatin1String("v")) {
                        const QString v = xml.readElementText();
                        if (type == QLatin1String("s")) {
                            const int i = v.toInt();
                            // An index outside the shared texts gives empty text, which is still
                            // stored but counts as blank.
                            cell = i >= 0 && i < shared.size() ? shared.at(i) : QString();
                        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                            cell = v;
                        } else if (type == QLatin1String("b")) {
                            // Booleans become the text "1" or "0".
                            cell = v.trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
                        } else if (type == QLatin1String("d")) {
                            const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
                            // A value at exactly midnight is kept as a date alone, any other as a
                            // date-time.
                            cell = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
                        } else {
                            bool isNumber = false;
                            const double d = v.toDouble(&isNumber);
                            // Text that is not a number is kept as text. Under a date style, a
                            // number becomes a date, time or date-time; otherwise it becomes its
                            // shortest text. Example: 45000 without a date style gives "45000".
                            if (!isNumber) cell = v;
                            else if (style >= 0 && style < dateStyles.size() && dateStyles.at(style))
                                cell = SheetCells::dateFromSerial(d, epoch1904);
                            else cell = SheetCells::numberText(d);
                        }
                    } else if (n == QLatin1String("is")) {
                        // An inline string is read as rich text, like a shared one.
                        cell = readRichText(xml, elements);
                    }
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c") && rowIndex >= 0
                           && cell.isValid()) {
                    // A cell is stored only at its end tag, only with a value, and only once a row
                    // has been seen; a <c> with no <v> or <is> adds nothing.
                    if (!reading.addCell(cells, rowIndex, column, std::move(cell)))
                        return false;
                    cell = QVariant();
                }
            }
            return true;
        });
        // Sheets are added in workbook order; the first sheet that fails ends the reading.
        if (!ok || !reading.addSheet(name, std::move(cells)))
            return false;
    }
    return true;
}

// ---- the workbook ---------------------------------------------------------

bool SheetWorkbook::open(const QString &path)
{
    // Earlier sheets and problems are cleared first, so a failed open leaves an empty workbook
    // holding only the new problem.
    close();
    QByteArray head;
    {
        QFile file(path);
        // The file is closed when this block ends, before a reader opens the path again.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            m_problem = Missing;
            return false;
        }
        // Eight bytes cover both signatures checked below; a shorter file simply does not match.
        head = file.read(8);
    }
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    SheetParts::Reading reading;
    // A head equal to ole2 goes to the xls reader and one starting with "PK" (a zip file) to the
    // xlsx reader. An empty file is damaged; anything else is an unknown format.
    if (head == ole2)
        SheetParts::readXls(path, reading);
    else if (head.startsWith("PK"))
        SheetParts::readXlsx(path, reading);
    else
        reading.fail(head.isEmpty() ? Damaged : UnknownFormat);
    // Success is judged by reading.problem, not by the readers' return values.
    if (reading.problem != NoProblem) {
        m_problem = reading.problem;
        m_limit = reading.limit;
        return false;
    }
    // Sheets are kept only when the whole reading succeeded.
    m_sheets = std::move(reading.sheets);
    return true;
}

void SheetWorkbook::close()
{
    m_sheets.clear();
    m_problem = NoProblem;
    m_limit = NoLimit;
}

QStringList SheetWorkbook::sheetNames() const
{
    QStringList names;
    for (const auto &s : m_sheets)
        names.append(s.name);
    return names;
}

const SheetTable &SheetWorkbook::sheet(int index) const
{
    static const SheetTable none;
    // An index outside the sheets gives a static empty table, so the returned reference stays
    // valid.
    return index >= 0 && index < m_sheets.size() ? m_sheets.at(index) : none;
}

QString SheetWorkbook::problemMessage() const
{
    // TooLarge gets the message of the particular limit that was hit.
    return m_problem == TooLarge ? limitMessage(m_limit) : problemMessage(m_problem);
}

QString SheetWorkbook::problemMessage(Problem problem)
{
    switch (problem) {
    case NoProblem: return {};
    case Missing: return QStringLiteral("فايل انتخاب شده يافت نشد.");
    case Damaged: return QStringLiteral("فايل انتخاب شده آسيب ديده يا ناقص است و خوانده نمي شود.");
    case Encrypted: return QStringLiteral("فايل انتخاب شده رمزگذاري شده است. رمز آن را در اکسل برداريد و دوباره انتخاب نماييد.");
    case UnknownFormat: return QStringLiteral("فايل انتخاب شده فايل اکسل (xls يا xlsx) نيست.");
    case TooLarge: return QStringLiteral("فايل انتخاب شده بزرگتر از آن است که خوانده شود.");
    }
    // A value outside the enumeration gives empty text.
    return {};
}

QString SheetWorkbook::limitMessage(Limit limit)
{
    // An English locale formats the counts with Latin digits and thousands separators inside the
    // message, so 1048576 shows as "1,048,576".
    const QLocale digits(QLocale::English, QLocale::UnitedStates);
    const auto beyond = [&](qint64 count, const QString &what) {
        return QStringLiteral("فايل انتخاب شده بيش از %1 %2 دارد و خوانده نمي شود.").arg(digits.toString(count), what);
    };
    switch (limit) {
    case NoLimit: return problemMessage(TooLarge);
    // The byte allowance is shown in whole mebibytes, rounded down.
    case DataSize: return beyond(MaxDataBytes / (1024 * 1024), QStringLiteral("مگابايت داده"));
    case Cells: return beyond(MaxCells, QStringLiteral("خانه"));
    case Sheets: return beyond(MaxSheets, QStringLiteral("شيت"));
    case Texts: return beyond(MaxTexts, QStringLiteral("متن"));
    }
    // A value outside the enumeration gives empty text.
    return {};
}
