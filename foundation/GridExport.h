#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QTableView;

// The list windows' exports: the visible columns of a grid, in the order the
// user sees them, with their titles, written as a SYLK spreadsheet, an HTML
// table or a plain text file.
//
// Encodings, chosen so that Persian text reads right where the files are
// opened: HTML is UTF-8 and says so in its head, right to left; text is UTF-8
// with a byte-order mark; SYLK has no field for a character set, and
// LibreOffice Calc reads it in the desktop's character set, which is UTF-8 on
// the Linux desktops the station runs on, so SYLK is written in UTF-8 too
// (plain ASCII where the text allows).
namespace GridExport {

// A model answers true to headerData(column, Qt::Horizontal, NoExportRole)
// for a column that holds no data of its own (the list's check boxes).
constexpr int NoExportRole = Qt::UserRole + 0x4e58;

struct Table {
    QString title;
    QStringList headers;
    // One entry per row and column: numbers stay numbers (a number cell in
    // the spreadsheet), everything else is the text the grid shows.
    QList<QVariantList> rows;
    // The width the exported table takes, in inches; 0: as wide as its
    // texts. The HTML table is set to it and the spreadsheet's column widths
    // are scaled to add up to it; the text file keeps its own.
    qreal widthInches = 0;
};

// Characters of a spreadsheet's default font in an inch (7 pixels a character
// at 96 pixels an inch): the unit of SYLK column widths.
constexpr qreal SylkCharsPerInch = 96.0 / 7.0;

// The grid's visible columns in visual order (the check column of a list is
// not data and is left out, NoExportRole), every row of its model in the model's order,
// and each cell as the grid shows it.
Table collect(const QTableView *view, const QString &title);

QByteArray toSylk(const Table &table);
QByteArray toHtml(const Table &table);
QByteArray toText(const Table &table);

// Writes the bytes to the file, replacing it; false and *error on failure.
bool writeFile(const QString &path, const QByteArray &data, QString *error = nullptr);
}
