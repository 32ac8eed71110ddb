/*
 * Builds the score-entry workbook that teachers fill in. readRows selects the class's students
 * with no OutPutDate or one of the two zero dates, ordered by family name, name and code. It turns
 * each student into nine text cells in the order of titles(): lesson code, exam code and name,
 * member code, three name columns, and empty ceiling and score cells. writeSheet writes such rows
 * into a temporary workbook beside the target and renames it over the target only after the
 * workbook has closed without error. The column order of readRows and titles() must change
 * together.
 */
#include "ScoreSheetExport.h"

#include "SheetReader.h"
#include "XlsxWriterApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

namespace ScoreSheetExport {

QStringList titles()
{
    return {QStringLiteral("کد درس"), QStringLiteral("کد آزمون"), QStringLiteral("نام آزمون"),
            QStringLiteral("کد دانش آموزي"), QStringLiteral("نام"), QStringLiteral("نام خانوادگي"),
            QStringLiteral("نام پدر"), QStringLiteral("سقف نمره"), QStringLiteral("نمره")};
}

bool readRows(int classId, const QString &lessonCode, int examId, QList<QStringList> &rows, QString *error)
{
    // Cleared first, so a failed query leaves the caller with no rows rather than stale ones.
    rows.clear();
    QSqlQuery q;
    // Lesson and exam come from scalar subqueries, so an unknown lesson code or exam id gives NULL
    // there, which becomes an empty cell, while the student rows still come back.
    q.prepare(QStringLiteral(
        "SELECT (SELECT rtrim(LessonCodeAmoozesh) FROM Ans_LessonList WHERE rtrim(LessonCodeAmoozesh) = :lesson),"
        "       (SELECT rtrim(AzmoonCode) FROM Ans_Azmoon WHERE Azmoon_Id = :exam),"
        "       (SELECT AzmoonName FROM Ans_Azmoon WHERE Azmoon_Id = :exam),"
        "       s.Code, s.Name, s.Family, s.FatherName"
        "  FROM Ans_Student s"
        " WHERE s.Class_ref = :class"
        "   AND (s.OutPutDate IS NULL OR s.OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'))"
        " ORDER BY s.Family, s.Name, s.Code"));
    // Trimmed because the query compares with rtrim of the stored code; stray spaces in the
    // argument would otherwise match no lesson.
    q.bindValue(QStringLiteral(":lesson"), lessonCode.trimmed());
    q.bindValue(QStringLiteral(":exam"), examId);
    q.bindValue(QStringLiteral(":class"), classId);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < 7; ++c) {
            const QVariant v = q.value(c);
            // The member code is a whole number: never "1001.0" or 1.001E3.
            row << (c == 3 && !v.isNull() ? SheetCells::numberText(v.toDouble()) : v.toString().trimmed());
        }
        // The two empty cells for ceiling and score make every row as long as titles().
        row << QString() << QString();
        rows << row;
    }
    return true;
}

bool writeSheet(const QString &path, const QStringList &titles, const QList<QStringList> &rows, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const XlsxWriterApi *x = XlsxWriterApi::get();
    if (!x)
        return fail(QStringLiteral("كتابخانه ساخت فايل اکسل در دسترس نيست."));
    const QFileInfo target(path);
    // The temporary name is ".~" plus the first 12 hex digits of a new UUID, placed in the
    // target's own directory so the later rename stays within one directory.
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".~%1.xlsx").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)));
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook *book = x->workbook_new(tempName.constData());
    if (!book)
        return fail(QStringLiteral("فايل در اين مسير ساخته نمي شود : ") + target.absolutePath());
    lxw_worksheet *sheet = x->workbook_add_worksheet(book, "Sheet1");
    lxw_format *text = x->workbook_add_format(book);
    x->format_set_font_name(text, "Tahoma");
    x->format_set_num_format(text, "@");
    lxw_format *title = x->workbook_add_format(book);
    x->format_set_font_name(title, "Tahoma");
    x->format_set_bold(title);
    x->worksheet_right_to_left(sheet);
    // Each column is as wide as its longest title or cell in characters, plus 4 and at most 60: a
    // 3-letter title over 10-letter names gives 14.
    QList<int> widths;
    for (const QString &t : titles)
        widths << t.size();
    for (const QStringList &row : rows)
        for (int c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = qMax(widths[c], int(row[c].size()));
    for (int c = 0; c < titles.size(); ++c) {
        // The text format is set on the whole column, not only on written cells, so the ceiling
        // and score cells the teacher fills in later are text-formatted too.
        x->worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMin(widths[c] + 4, 60), text);
        x->worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), title);
    }
    // Data starts on the row below the titles; empty strings are not written, so those cells stay
    // blank.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                x->worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c].toUtf8().constData(), text);
    // The file is produced only here. On any error the temporary file is removed, and the target
    // is untouched.
    const lxw_error result = x->workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(temp);
        return fail(QStringLiteral("اشکال در ساخت فايل اکسل : ") + QString::fromUtf8(x->lxw_strerror(result)));
    }
    // Only a whole new file takes the old one's place (rename replaces it in
    // one step, so there is no moment without a file).
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        // The temporary file is removed on failure, so no hidden file is left beside the target.
        QFile::remove(temp);
        return fail(QStringLiteral("فايل در اين مسير نوشته نمي شود : ") + path);
    }
    return true;
}
}
