/*
 * Writes test workbooks through libxlsxwriter, reached by the function table that
 * XlsxWriterApi::get() returns, and supplies the member workbook's cells. writeXlsx removes the
 * old file, makes two date formats once per workbook, then walks sheets, rows and cells, choosing
 * the writer call from each QVariant's type. memberWorkbook only builds the data; passing it to
 * writeXlsx makes the .xlsx that the tests compare with the Excel 97-2003 copy.
 */
#include "SheetFixture.h"

#include <QFile>
#include "XlsxWriterApi.h"

namespace SheetFixture {

bool writeXlsx(const QString &path, const QList<Sheet> &sheets)
{
    // The old file is removed first, so a failed write cannot leave an earlier run's workbook for
    // a test to read.
    QFile::remove(path);
    const XlsxWriterApi *x = XlsxWriterApi::get();
    // Without a function table nothing is written and the result is false.
    if (!x)
        return false;
    lxw_workbook *book = x->workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    // Both formats are created once and shared by every date cell of every sheet.
    lxw_format *dateFormat = x->workbook_add_format(book);
    x->format_set_num_format(dateFormat, "yyyy/mm/dd");
    lxw_format *dateTimeFormat = x->workbook_add_format(book);
    x->format_set_num_format(dateTimeFormat, "yyyy/mm/dd hh:mm:ss");
    for (const Sheet &s : sheets) {
        lxw_worksheet *sheet = x->workbook_add_worksheet(book, s.name.toUtf8().constData());
        // Row and column indexes pass straight through, so the first entry of s.rows lands in
        // spreadsheet row 1, column A.
        for (int r = 0; r < s.rows.size(); ++r) {
            const auto &row = s.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                const QVariant &v = row.at(c);
                // Types not listed, the invalid QVariant included, write nothing and leave the
                // cell empty; a bool or a float would also be skipped.
                switch (v.typeId()) {
                case QMetaType::QString:
                    x->worksheet_write_string(sheet, r, c, v.toString().toUtf8().constData(), nullptr);
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Double:
                    x->worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
                    break;
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    // The time fields are zero, and the date-only format hides them.
                    lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                    x->worksheet_write_datetime(sheet, r, c, &dt, dateFormat);
                    break;
                }
                case QMetaType::QDateTime: {
                    const QDateTime t = v.toDateTime();
                    lxw_datetime dt = {t.date().year(), t.date().month(), t.date().day(),
                                       t.time().hour(), t.time().minute(), double(t.time().second())};
                    x->worksheet_write_datetime(sheet, r, c, &dt, dateTimeFormat);
                    break;
                }
                default: break;
                }
            }
        }
    }
    // Closing the workbook is what writes the file, so only its result decides success.
    return x->workbook_close(book) == LXW_NO_ERROR;
}

QList<Sheet> memberWorkbook()
{
    // An invalid QVariant, written as an empty cell.
    const QVariant none;
    // A header row of twelve columns, then three members. The same kinds of value appear in
    // different forms: a birth date as text in two layouts and as a QDate, a mobile number as text
    // and as a number, a card as the text "00123" and as the number 55, and a name padded with
    // spaces.
    Sheet members{QStringLiteral("اعضا"), {
        {QStringLiteral("كد عضويت"), QStringLiteral("نام"), QStringLiteral("نام خانوادگي"), QStringLiteral("نام پدر"),
         QStringLiteral("شناسنامه"), QStringLiteral("كد ملي"), QStringLiteral("تاريخ تولد"), QStringLiteral("همراه"),
         QStringLiteral("همراه پدر"), QStringLiteral("همراه مادر"), QStringLiteral("آدرس"), QStringLiteral("کارت")},
        {1001, QStringLiteral("علي"), QStringLiteral("رضايي"), QStringLiteral("حسن"), 123, QStringLiteral("0012345678"),
         QStringLiteral("1385/02/15"), QStringLiteral("09121234567"), none, none, QStringLiteral("تهران، خيابان آزادي"),
         QStringLiteral("00123")},
        {1002, QStringLiteral("مریم"), QStringLiteral("کریمی"), none, none, none, QStringLiteral("1386/7/3"),
         9121112233.0, none, none, none, none},
        {123456789012.0, QStringLiteral("  سارا  "), QStringLiteral("احمدي"), none, none, none, QDate(2007, 3, 21),
         none, none, none, none, 55},
    }};
    // Numbers that are fractional, whole, very large, negative and very small, next to a
    // date-time, a plain date and empty cells.
    Sheet numbers{QStringLiteral("Numbers"), {
        {QStringLiteral("value"), QStringLiteral("when")},
        {2.5, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))},
        {1.0, none},
        {1e15, QDate(1999, 12, 31)},
        {-3.25, none},
        {0.000123, none},
    }};
    return {members, numbers};
}

}
