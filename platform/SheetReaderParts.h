#pragma once
#include "SheetReader.h"

// What the .xls and .xlsx readers of SheetWorkbook share: the cells of a sheet
// as they are read (a sparse list, never a grid sized from a reference), the
// workbook-wide counts checked against SheetWorkbook's limits, and the refusal.
namespace SheetParts {

struct Cell {
    int row;
    int column;
    QVariant value;
};

struct Reading {
    SheetWorkbook::Problem problem = SheetWorkbook::NoProblem;
    SheetWorkbook::Limit limit = SheetWorkbook::NoLimit;
    qint64 cells = 0;
    QList<SheetTable> sheets;

    bool fail(SheetWorkbook::Problem p)
    {
        problem = p;
        return false;
    }
    bool tooLarge(SheetWorkbook::Limit l)
    {
        limit = l;
        return fail(SheetWorkbook::TooLarge);
    }
    // Keeps a cell with a value; false once the workbook holds too many.
    bool addCell(QList<Cell> &cells, int row, int column, QVariant value);
    // The sheet's cells become a table under row 1's titles; false when that
    // table would be too large.
    bool addSheet(const QString &name, QList<Cell> cells);
};

// True when a cell of this number format (built-in id, or the format's code)
// shows a date or a time.
bool isDateFormat(int id, const QString &code);

bool readXls(const QString &path, Reading &reading);
bool readXlsx(const QString &path, Reading &reading);

} // namespace SheetParts
