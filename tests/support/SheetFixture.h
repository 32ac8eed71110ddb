#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// Workbooks written for the tests with libxlsxwriter: each sheet a list of
// rows, a cell a QString (text), a double or int (number), a QDate or QDateTime
// (a date cell with a date format) or an invalid QVariant (left empty).
namespace SheetFixture {
struct Sheet {
    QString name;
    QList<QList<QVariant>> rows;
};
bool writeXlsx(const QString &path, const QList<Sheet> &sheets);

// The member sheet the reader and import tests share; members.xls beside the
// tests holds the same cells, saved by a spreadsheet program as Excel 97-2003.
QList<Sheet> memberWorkbook();
}
