#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A worksheet read as a table: the first row holds the column titles, the rows
// under it are the data. Every workbook the office brings in (member lists,
// teachers' score sheets) goes through here, whether Excel 97-2003 (.xls) or
// the newer .xlsx, so both read the same way:
// - text as it stands;
// - numbers as plain decimal text: 12345 not "12345.0" nor "1.2345E4", so a
//   member code or a card number typed as a number reads like the typed text;
// - cells formatted as dates as the QDate they hold (with the time of day as a
//   QDateTime when it has one);
// - empty cells as an invalid QVariant.
//
//   SheetWorkbook book;
//   if (!book.open(path)) MessageDlgPersian(book.problemMessage(), ...);
//   const SheetTable &t = book.sheet(0);
//   for (int r = 0; r < t.rowCount(); ++r) code = t.text(r, 0);
struct SheetTable {
    QString name;
    QStringList titles;             // row 1, one per column (empty text where blank)
    QList<QList<QVariant>> rows;    // rows 2.., each as long as titles

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return int(titles.size()); }
    // The cell (0-based data row and column); invalid outside the sheet.
    QVariant value(int row, int column) const;
    // The cell as text; a date as yyyy-MM-dd (Gregorian, as the sheet holds it).
    QString text(int row, int column) const;
};

// A workbook comes from outside the office and may have been made to harm the
// station: nothing is sized from what the file declares, and a workbook beyond
// the limits below (far above any school's list) is refused as TooLarge with a
// message naming the limit passed.
class SheetWorkbook {
public:
    enum Problem { NoProblem, Missing, Damaged, Encrypted, UnknownFormat, TooLarge };
    enum Limit { NoLimit, DataSize, Cells, Sheets, Texts };

    // Bytes of sheet data: the parts of an .xlsx together once inflated, the
    // workbook stream of an .xls.
    static constexpr qint64 MaxDataBytes = 256LL * 1024 * 1024;
    // Cells holding a value in the whole workbook, and the cells (rows times
    // columns) of the table one sheet becomes. An .xlsx may hold at most
    // three XML elements per such cell. The limits are also set so that a
    // workbook beyond them is refused within about a second.
    static constexpr int MaxCells = 1000000;
    static constexpr int MaxSheets = 1000;
    // Texts of the shared string table.
    static constexpr int MaxTexts = 1000000;

    // Reads the whole workbook. On failure nothing is kept: no sheets.
    bool open(const QString &path);
    void close();

    Problem problem() const { return m_problem; }
    // A message for the office, in Persian, naming what is wrong with the file.
    QString problemMessage() const;
    static QString problemMessage(Problem problem);
    // Which limit a TooLarge workbook passed, and the message naming it.
    Limit limit() const { return m_limit; }
    static QString limitMessage(Limit limit);

    int sheetCount() const { return int(m_sheets.size()); }
    QStringList sheetNames() const;
    const SheetTable &sheet(int index) const;

private:
    Problem m_problem = NoProblem;
    Limit m_limit = NoLimit;
    QList<SheetTable> m_sheets;
};

namespace SheetCells {
// A spreadsheet number as plain decimal text (no exponent, no ".0").
QString numberText(double value);
// A spreadsheet date serial (days since the epoch of the workbook) as a date,
// or a date and time when it has a fraction of a day.
QVariant dateFromSerial(double serial, bool epoch1904);
}
