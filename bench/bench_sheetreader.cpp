// Workbooks from outside: a 3,000-row member sheet opened as Excel 97-2003 and
// as .xlsx (target under 1 s each), and every crafted workbook of the reader's
// tests refused (target under 2 s each, one line per file).
//
//   bench_sheetreader
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "CraftedWorkbooks.h"
#include "SheetFixture.h"
#include "SheetReader.h"

namespace {
QTextStream &out = benchOut();

// Opens the file five times; false when it does not open as expected.
bool measureOpen(const QString &label, const QString &path, bool opens, double targetMs)
{
    BenchSamples samples;
    SheetWorkbook book;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const bool opened = book.open(path);
        samples.add(t.nsecsElapsed() / 1000);
        if (opened != opens) {
            out << label << ": " << (opened ? QStringLiteral("opened") : book.problemMessage()) << "\n";
            return false;
        }
    }
    benchFigure(label, samples, targetMs);
    return true;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("members3000.xls"));
    if (!benchUnpackFixture(QStringLiteral("members3000.xls"), xls))
        return 1;
    // The same sheet as .xlsx.
    const QString xlsx = dir.filePath(QStringLiteral("members3000.xlsx"));
    {
        SheetWorkbook book;
        if (!book.open(xls)) {
            out << "the sheet did not open: " << book.problemMessage() << "\n";
            return 1;
        }
        const SheetTable &t = book.sheet(0);
        SheetFixture::Sheet sheet{t.name, {}};
        QList<QVariant> titles;
        for (const QString &title : t.titles)
            titles.append(title);
        sheet.rows.append(titles);
        sheet.rows.append(t.rows);
        if (!SheetFixture::writeXlsx(xlsx, {sheet})) {
            out << "cannot write " << xlsx << "\n";
            return 1;
        }
    }
    int rc = 0;
    if (!measureOpen(QStringLiteral("open .xls of 3,000 rows x 12 columns"), xls, true, 1000)
        || !measureOpen(QStringLiteral("open .xlsx of 3,000 rows x 12 columns"), xlsx, true, 1000))
        rc = 1;
    for (const CraftedWorkbooks::Case &crafted : CraftedWorkbooks::cases()) {
        const QString path = crafted.write(dir.path());
        if (!measureOpen(QStringLiteral("refuse crafted ") + crafted.name, path, false, 2000))
            rc = 1;
        QFile::remove(path);
    }
    return rc;
}
