#include "SheetReader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

QVariant SheetTable::value(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows.at(row).size())
        return {};
    return rows.at(row).at(column);
}

QString SheetTable::text(int row, int column) const
{
    const QVariant v = value(row, column);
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
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    // A sheet shows at most 15 significant digits; the binary tail beyond them
    // (0.1 + 0.2 = 0.30000000000000004) is not what anyone typed.
    const QString shown = QString::number(value, 'g', 15);
    if (!shown.contains(QLatin1Char('e')))
        return shown;
    return QString::number(shown.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QVariant dateFromSerial(double serial, bool epoch1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return {};
    double whole = std::floor(serial);
    const qint64 ms = qRound64((serial - whole) * 86400000.0);
    QDate date;
    if (epoch1904) {
        date = QDate(1904, 1, 1).addDays(qint64(whole));
    } else {
        // The 1900 system counts a 29 February 1900 that never was (serial
        // 60); serials before it are a day later than plain counting gives.
        date = QDate(1899, 12, 30).addDays(qint64(whole) + (whole < 61 ? 1 : 0));
        if (whole < 1)
            return ms ? QVariant(QTime(0, 0).addMSecs(int(ms))) : QVariant();
    }
    if (ms == 0)
        return date;
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime(0, 0).addMSecs(int(ms)));
}

} // namespace SheetCells

namespace {

// Rows as read, possibly ragged: make them a table under row 1's titles.
SheetTable makeTable(const QString &name, QList<QList<QVariant>> grid)
{
    while (!grid.isEmpty()) {
        const auto &last = grid.constLast();
        if (std::any_of(last.cbegin(), last.cend(), [](const QVariant &v) {
                return v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty());
            }))
            break;
        grid.removeLast();
    }
    int columns = 0;
    for (const auto &row : grid) {
        int used = int(row.size());
        while (used > 0 && !row.at(used - 1).isValid())
            --used;
        columns = std::max(columns, used);
    }
    SheetTable table;
    table.name = name;
    for (auto &row : grid)
        row.resize(columns);
    if (!grid.isEmpty()) {
        SheetTable header;
        header.rows = {grid.first()};
        for (int c = 0; c < columns; ++c)
            table.titles.append(header.text(0, c).trimmed());
        grid.removeFirst();
    }
    table.rows = std::move(grid);
    return table;
}

// ---- .xlsx --------------------------------------------------------------

bool readZipEntry(QuaZip &zip, const QString &name, QByteArray *data)
{
    QString path = name;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (!zip.setCurrentFile(path, QuaZip::csInsensitive))
        return false;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    *data = entry.readAll();
    const bool ok = entry.getZipError() == UNZ_OK;
    entry.close();
    return ok && entry.getZipError() == UNZ_OK;
}

// Format codes that show a date or a time: the built-in ones by number, our
// own ones by the letters they hold outside quotes, escapes and [colours].
bool isDateFormat(int id, const QString &code)
{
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
    return bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'))
        || bare.contains(QLatin1Char('h')) || bare.contains(QLatin1Char('s'))
        || bare.contains(QLatin1String("mmm"));
}

// Text of an <si> or <is>: its <t>, or the <t> of each run; phonetic runs
// (<rPh>) are guides, not content.
QString readRichText(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh")) ++phonetic;
            else if (xml.name() == QLatin1String("t") && !phonetic) text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh")) --phonetic;
            else if (xml.name() == end) break;
        }
    }
    return text;
}

int columnIndex(QStringView ref)
{
    int index = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) index = index * 26 + (c.unicode() - 'A' + 1);
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) index = index * 26 + (c.unicode() - 'a' + 1);
        else break;
        ++letters;
    }
    return letters ? index - 1 : -1;
}

} // namespace

bool SheetWorkbook::openXlsx(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        m_problem = Damaged;
        return false;
    }
    QByteArray workbookXml, relsXml, stringsXml, stylesXml;
    if (!readZipEntry(zip, QStringLiteral("xl/workbook.xml"), &workbookXml)
        || !readZipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &relsXml)) {
        // A zip without a workbook is some other kind of file.
        m_problem = zip.getZipError() == UNZ_OK && !zip.setCurrentFile(QStringLiteral("[Content_Types].xml"))
            ? UnknownFormat : Damaged;
        return false;
    }
    const bool haveStrings = zip.setCurrentFile(QStringLiteral("xl/sharedStrings.xml"), QuaZip::csInsensitive);
    if (haveStrings && !readZipEntry(zip, QStringLiteral("xl/sharedStrings.xml"), &stringsXml)) {
        m_problem = Damaged;
        return false;
    }
    const bool haveStyles = zip.setCurrentFile(QStringLiteral("xl/styles.xml"), QuaZip::csInsensitive);
    if (haveStyles && !readZipEntry(zip, QStringLiteral("xl/styles.xml"), &stylesXml)) {
        m_problem = Damaged;
        return false;
    }

    // Relationship id -> part name.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(relsXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const auto a = xml.attributes();
                QString target = a.value(QLatin1String("Target")).toString();
                target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(a.value(QLatin1String("Id")).toString(), target);
            }
        }
        if (xml.hasError()) { m_problem = Damaged; return false; }
    }

    bool epoch1904 = false;
    QList<QPair<QString, QString>> sheetParts;   // name, part
    {
        QXmlStreamReader xml(workbookXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                epoch1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                const auto a = xml.attributes();
                QString rid;
                for (const auto &attr : a)
                    if (attr.name() == QLatin1String("id")) rid = attr.value().toString();
                sheetParts.append({a.value(QLatin1String("name")).toString(), targets.value(rid)});
            }
        }
        if (xml.hasError() || sheetParts.isEmpty()) { m_problem = Damaged; return false; }
    }

    QStringList shared;
    if (haveStrings) {
        QXmlStreamReader xml(stringsXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                shared.append(readRichText(xml));
        }
        if (xml.hasError()) { m_problem = Damaged; return false; }
    }

    QList<bool> dateStyles;   // by cell style index
    if (haveStyles) {
        QHash<int, QString> formats;
        QXmlStreamReader xml(stylesXml);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("numFmt")) {
                    const auto a = xml.attributes();
                    formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                } else if (xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    dateStyles.append(isDateFormat(id, formats.value(id)));
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (xml.hasError()) { m_problem = Damaged; return false; }
    }

    for (const auto &[name, part] : sheetParts) {
        QByteArray sheetXml;
        if (part.isEmpty() || !readZipEntry(zip, part, &sheetXml)) { m_problem = Damaged; return false; }
        QList<QList<QVariant>> grid;
        QXmlStreamReader xml(sheetXml);
        int rowIndex = -1;
        int column = -1;
        QString type;
        int style = 0;
        QVariant cell;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto n = xml.name();
                if (n == QLatin1String("row")) {
                    const int r = xml.attributes().value(QLatin1String("r")).toInt();
                    rowIndex = r > 0 ? r - 1 : rowIndex + 1;
                    if (rowIndex > 1048575) { m_problem = Damaged; return false; }
                    column = -1;
                } else if (n == QLatin1String("c")) {
                    const auto a = xml.attributes();
                    const int c = columnIndex(a.value(QLatin1String("r")));
                    column = c >= 0 ? c : column + 1;
                    if (column > 16383) { m_problem = Damaged; return false; }
                    type = a.value(QLatin1String("t")).toString();
                    style = a.value(QLatin1String("s")).toInt();
                    cell = QVariant();
                } else if (n == QLatin1String("v")) {
                    const QString v = xml.readElementText();
                    if (type == QLatin1String("s")) {
                        const int i = v.toInt();
                        cell = i >= 0 && i < shared.size() ? shared.at(i) : QString();
                    } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                        cell = v;
                    } else if (type == QLatin1String("b")) {
                        cell = v.trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
                    } else if (type == QLatin1String("d")) {
                        const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
                        cell = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
                    } else {
                        bool ok = false;
                        const double d = v.toDouble(&ok);
                        if (!ok) cell = v;
                        else if (style >= 0 && style < dateStyles.size() && dateStyles.at(style))
                            cell = SheetCells::dateFromSerial(d, epoch1904);
                        else cell = SheetCells::numberText(d);
                    }
                } else if (n == QLatin1String("is")) {
                    cell = readRichText(xml);
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c") && rowIndex >= 0) {
                if (cell.isValid()) {
                    if (grid.size() <= rowIndex) grid.resize(rowIndex + 1);
                    auto &row = grid[rowIndex];
                    if (row.size() <= column) row.resize(column + 1);
                    row[column] = cell;
                }
            }
        }
        if (xml.hasError()) { m_problem = Damaged; return false; }
        m_sheets.append(makeTable(name, std::move(grid)));
    }
    return true;
}

// ---- .xls ---------------------------------------------------------------

bool SheetWorkbook::openXls(const QString &path)
{
    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (opened != FREEXL_OK) {
        if (handle) freexl_close(handle);
        m_problem = Damaged;
        return false;
    }
    struct Closer { const void *h; ~Closer() { freexl_close(h); } } closer{handle};

    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        m_problem = Encrypted;
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
        m_problem = Damaged;
        return false;
    }
    for (unsigned short s = 0; s < count; ++s) {
        const char *utf8 = nullptr;
        if (freexl_get_worksheet_name(handle, s, &utf8) != FREEXL_OK
            || freexl_select_active_worksheet(handle, s) != FREEXL_OK) {
            m_problem = Damaged;
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            m_problem = Damaged;
            return false;
        }
        QList<QList<QVariant>> grid(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            auto &row = grid[r];
            row.resize(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                    m_problem = Damaged;
                    return false;
                }
                switch (cell.type) {
                case FREEXL_CELL_INT: row[c] = QString::number(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: row[c] = SheetCells::numberText(cell.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT: row[c] = QString::fromUtf8(cell.value.text_value); break;
                case FREEXL_CELL_DATE:
                    row[c] = QDate::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd"));
                    break;
                case FREEXL_CELL_DATETIME: {
                    const QDateTime dt = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                               QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    row[c] = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
                    break;
                }
                case FREEXL_CELL_TIME:
                    row[c] = QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss"));
                    break;
                default: break;
                }
            }
        }
        m_sheets.append(makeTable(QString::fromUtf8(utf8), std::move(grid)));
    }
    return true;
}

// ---- the workbook ---------------------------------------------------------

bool SheetWorkbook::open(const QString &path)
{
    close();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_problem = Missing;
        return false;
    }
    const QByteArray head = file.read(8);
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bool ok = false;
    if (head == ole2) {
        // An encrypted .xlsx is an OLE2 file holding the encrypted package.
        const QByteArray marker = QByteArray::fromRawData(
            reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
        file.seek(0);
        if (file.readAll().contains(marker)) {
            m_problem = Encrypted;
            return false;
        }
        file.close();
        ok = openXls(path);
    } else if (head.startsWith("PK")) {
        file.close();
        ok = openXlsx(path);
    } else {
        m_problem = head.isEmpty() ? Damaged : UnknownFormat;
    }
    if (!ok)
        m_sheets.clear();
    return ok;
}

void SheetWorkbook::close()
{
    m_sheets.clear();
    m_problem = NoProblem;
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
    return index >= 0 && index < m_sheets.size() ? m_sheets.at(index) : none;
}

QString SheetWorkbook::problemMessage() const
{
    return problemMessage(m_problem);
}

QString SheetWorkbook::problemMessage(Problem problem)
{
    switch (problem) {
    case NoProblem: return {};
    case Missing: return QStringLiteral("فايل انتخاب شده يافت نشد.");
    case Damaged: return QStringLiteral("فايل انتخاب شده آسيب ديده يا ناقص است و خوانده نمي شود.");
    case Encrypted: return QStringLiteral("فايل انتخاب شده رمزگذاري شده است. رمز آن را در اکسل برداريد و دوباره انتخاب نماييد.");
    case UnknownFormat: return QStringLiteral("فايل انتخاب شده فايل اکسل (xls يا xlsx) نيست.");
    }
    return {};
}
