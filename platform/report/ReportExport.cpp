/*
 * Exports a report as PDF, HTML, images, ODF or XLSX, preparing it first when it is not yet
 * prepared. PDF, GIF, ODF and XLSX are written to a temporary file in the target's folder and
 * renamed over the target only once complete. HTML and the other image formats go through
 * QSaveFile, which commits in the same all-or-nothing way. Images can be one file per page or one
 * tall picture cropped from every page. XLSX reads the tables of a fresh document built from the
 * prepared HTML and writes them through XlsxWriterApi's functions.
 */
#include "ReportExport.h"
#include "Report.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>

#include <gif_lib.h>
#include "XlsxWriterApi.h"

namespace {
bool ensurePrepared(TReport &report, QString *error)
{
    // A report that is already prepared is reused without being prepared again.
    if (report.isPrepared() || report.prepare())
        return true;
    *error = report.lastError();
    return false;
}

// A temporary file of its own beside the target (same folder, so the final
// rename cannot cross file systems); two exports to one name never share it.
QString temporaryBeside(const QString &file, const QString &suffix = QString())
{
    const QFileInfo fi(file);
    // For example, /x/out.pdf gives /x/.out.pdf.XXXXXX with six random characters, then the suffix
    // if one is given.
    QTemporaryFile t(fi.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + fi.fileName() +
                     QStringLiteral(".XXXXXX") + suffix);
    // The file must outlive this object; the caller either renames it or removes it.
    t.setAutoRemove(false);
    if (!t.open())
        return file + QStringLiteral(".part");
    return t.fileName();
}

// Puts the finished temporary file in the target's place in one step: the
// old file stays whole until the new one is complete, and nobody ever finds
// the name missing.
bool replaceWith(const QString &temp, const QString &file, QString *error)
{
    // A temporary file is private to its owner; the export reads like any
    // file the user saves (or keeps the permissions of the one it replaces).
    QFile::setPermissions(temp, QFile::exists(file) ? QFile::permissions(file)
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                          QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // On failure the temporary file is removed, so the old target is the only file left.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(temp);
        *error = QStringLiteral("پرونده %1 نوشته نشد").arg(file);
        return false;
    }
    return true;
}

// The rows and columns holding anything but white.
QRect contentRect(const QImage &img)
{
    // Empty bounds to begin with; bottom stays -1 when no row has content.
    int top = img.height(), bottom = -1, left = img.width(), right = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // A pixel counts as content when any channel is below 245, so a very light grey such
            // as 250,250,250 counts as white.
            if (qRed(c) < 245 || qGreen(c) < 245 || qBlue(c) < 245) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first >= 0) {
            top = qMin(top, y);
            bottom = y;
            left = qMin(left, first);
            right = qMax(right, last);
        }
    }
    // An all-white page gives a null rectangle, and croppedPages skips it.
    if (bottom < 0)
        return {};
    // Corner-point rectangles are inclusive: content in columns 10 to 20 gives a width of 11.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void collectTables(QTextFrame *frame, QList<QTextTable *> &tables)
{
    // Depth-first, so each table comes before the tables nested inside it.
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(child))
            tables.append(t);
        collectTables(child, tables);
    }
}

QString cellText(QTextTable *table, const QTextTableCell &cell)
{
    QTextCursor c(table->document());
    c.setPosition(cell.firstPosition());
    c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    QString t = c.selectedText();
    // selectedText marks paragraph and line breaks with Unicode separators; they become ordinary
    // newlines.
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Inline objects such as pictures appear as a replacement character, which carries no text.
    t.remove(QChar::ObjectReplacementCharacter);
    return t.trimmed();
}
}

bool ReportExport::pdf(TReport &report, const QString &file, QString *error)
{
    if (!ensurePrepared(report, error))
        return false;
    const QString temp = temporaryBeside(file);
    {
        // The inner scope destroys the writer, which finishes the PDF before the rename.
        QPdfWriter writer(temp);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Telvarino"));
        writer.setTitle(report.templateName());
        if (!report.paint(&writer)) {
            *error = report.lastError();
            QFile::remove(temp);
            return false;
        }
    }
    return replaceWith(temp, file, error);
}

bool ReportExport::html(TReport &report, const QString &file, QString *error)
{
    if (!ensurePrepared(report, error))
        return false;
    QString html = report.preparedHtml();
    // Pictures come from the report's own registry: embed them.
    static const QRegularExpression srcRe(QStringLiteral("src=\"(rep:[^\"]+)\""));
    QHash<QString, QString> embedded;
    QString out;
    int pos = 0;
    auto it = srcRe.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString url = m.captured(1);
        // The cache encodes each picture once even when the page uses it many times.
        QString data = embedded.value(url);
        if (data.isEmpty()) {
            QByteArray bytes;
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            report.imageForUrl(url).save(&buf, "PNG");
            data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
            embedded.insert(url, data);
        }
        // Copies up to the URL inside the quotes and resumes right after it, so the closing quote
        // is kept.
        out += QStringView(html).mid(pos, m.capturedStart(1) - pos);
        out += data;
        pos = int(m.capturedEnd(1));
    }
    out += QStringView(html).mid(pos);
    // A bare fragment is wrapped in a full page that reads right to left and carries the
    // template's style sheet.
    if (!out.contains(QLatin1String("<html"), Qt::CaseInsensitive)) {
        out = QStringLiteral("<!DOCTYPE html>\n<html dir=\"rtl\"><head><meta charset=\"utf-8\"><style>") +
              report.parsedTemplate().styleSheet() + QStringLiteral("</style></head><body>") + out +
              QStringLiteral("</body></html>\n");
    } else {
        // A template with its own <html> that names no direction still reads
        // right to left, as the printed page does.
        static const QRegularExpression dirRe(QStringLiteral("<(html|body)\\b[^>]*\\bdir\\s*="),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression htmlRe(QStringLiteral("<html\\b"), QRegularExpression::CaseInsensitiveOption);
        // dir is added only when neither html nor body already names one.
        if (!dirRe.match(out).hasMatch()) {
            const QRegularExpressionMatch hm = htmlRe.match(out);
            if (hm.hasMatch())
                out.insert(hm.capturedEnd(), QStringLiteral(" dir=\"rtl\""));
        }
    }
    // A page without a charset gets a UTF-8 meta tag after <head>, or at the very front when there
    // is no head.
    if (out.contains(QLatin1String("<html"), Qt::CaseInsensitive) && !out.contains(QLatin1String("charset"), Qt::CaseInsensitive)) {
        static const QRegularExpression headRe(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch hm = headRe.match(out);
        if (hm.hasMatch())
            out.insert(hm.capturedEnd(), QStringLiteral("<meta charset=\"utf-8\">"));
        else
            out.prepend(QStringLiteral("<meta charset=\"utf-8\">"));
    }
    QSaveFile f(file);
    // Nothing replaces the file unless the whole text was written and the commit succeeded.
    if (!f.open(QIODevice::WriteOnly) || f.write(out.toUtf8()) < 0 || !f.commit()) {
        *error = QStringLiteral("پرونده %1 نوشته نشد: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

QImage ReportExport::croppedPages(TReport &report, qreal dpi)
{
    QList<QImage> parts;
    // left starts at INT_MAX and right at -1, so the first page with content sets both.
    int left = INT_MAX, right = -1, height = 0;
    const int pages = report.pageCount();
    QList<QRect> rects;
    for (int i = 0; i < pages; ++i) {
        QImage page = report.pageImage(i, dpi);
        const QRect r = contentRect(page);
        if (r.isNull())
            continue;
        left = qMin(left, r.left());
        right = qMax(right, r.right());
        parts.append(page);
        rects.append(r);
    }
    if (parts.isEmpty()) {
        QImage empty(1, 1, QImage::Format_RGB32);
        empty.fill(Qt::white);
        return empty;
    }
    // At 300 dpi this gives 300/25.4*2 ≈ 23.6, rounded to 24 pixels.
    const int margin = qRound(dpi / 25.4 * 2); // 2 mm of white around the content
    for (const QRect &r : rects)
        height += r.height() + margin;
    height += margin;
    // Two pages with 100 and 200 rows of content and a 24-pixel margin give a height of
    // 24+100+24+200+24 = 372.
    QImage out(right - left + 1 + 2 * margin, height, QImage::Format_RGB32);
    out.setDotsPerMeterX(parts.first().dotsPerMeterX());
    out.setDotsPerMeterY(parts.first().dotsPerMeterY());
    out.fill(Qt::white);
    QPainter p(&out);
    int y = margin;
    for (int i = 0; i < parts.size(); ++i) {
        // Every page is cut to the same columns so they line up; each page keeps its own rows.
        const QRect src(left, rects.at(i).top(), right - left + 1, rects.at(i).height());
        p.drawImage(QPoint(margin, y), parts.at(i), src);
        y += rects.at(i).height() + margin;
    }
    return out;
}

bool ReportExport::writeGif(const QImage &image, const QString &file, QString *error)
{
    // An 8-bit indexed image holds at most 256 colours.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::AutoColor | Qt::DiffuseDither);
    const QList<QRgb> table = indexed.colorTable();
    int bits = 1;
    // bits is the smallest power of two that covers the palette, capped at 8. For example, 5
    // colours give bits 3 and an 8-entry map, and the 3 unused entries are padded with white.
    while ((1 << bits) < table.size() && bits < 8)
        ++bits;
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) {
        *error = QStringLiteral("out of memory");
        return false;
    }
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < table.size() ? table.at(i) : qRgb(255, 255, 255);
        map->Colors[i].Red = GifByteType(qRed(c));
        map->Colors[i].Green = GifByteType(qGreen(c));
        map->Colors[i].Blue = GifByteType(qBlue(c));
    }
    const QString temp = temporaryBeside(file);
    int err = 0;
    // With the existence test off, giflib opens the temporary file that temporaryBeside has
    // already created.
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(temp).constData(), false, &err);
    bool ok = gif != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
        // Rows are written one scanline at a time; the loop stops at the first failure.
        for (int y = 0; ok && y < indexed.height(); ++y)
            ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
        if (!ok)
            err = gif->Error;
        int closeErr = 0;
        // Closing always runs and frees the handle. A close error is reported only when every
        // earlier step succeeded, so the first error is the one kept.
        if (EGifCloseFile(gif, &closeErr) != GIF_OK && ok) {
            ok = false;
            err = closeErr;
        }
    }
    GifFreeMapObject(map);
    if (!ok) {
        QFile::remove(temp);
        *error = QStringLiteral("پرونده %1 نوشته نشد: %2").arg(file, QString::fromLatin1(GifErrorString(err)));
        return false;
    }
    return replaceWith(temp, file, error);
}

bool ReportExport::image(TReport &report, const QString &file, const QString &format, bool singleFile, int quality,
                         qreal dpi, QStringList *written, QString *error)
{
    if (!ensurePrepared(report, error))
        return false;
    QString fmt = format.toLower();
    // The format name is matched case-insensitively, and jpeg is treated as jpg.
    if (fmt == QLatin1String("jpeg"))
        fmt = QStringLiteral("jpg");
    if (fmt != QLatin1String("png") && fmt != QLatin1String("jpg") && fmt != QLatin1String("bmp") &&
        fmt != QLatin1String("gif")) {
        *error = QStringLiteral("قالب تصوير %1 پشتيباني نمي شود").arg(format);
        return false;
    }
    auto save = [&](const QImage &img, const QString &path) {
        if (fmt == QLatin1String("gif"))
            return writeGif(img, path, error);
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || !img.save(&f, fmt.toLatin1().constData(), quality) || !f.commit()) {
            *error = QStringLiteral("پرونده %1 نوشته نشد").arg(path);
            return false;
        }
        return true;
    };
    const int pages = report.pageCount();
    if (singleFile || pages <= 1) {
        const QImage img = singleFile ? croppedPages(report, dpi) : report.pageImage(0, dpi);
        if (!save(img, file))
            return false;
        // written and error must not be null; both are dereferenced without a check.
        written->append(file);
        return true;
    }
    const QFileInfo fi(file);
    for (int i = 0; i < pages; ++i) {
        // For example, /r/rep.png with 3 pages gives rep_1.png, rep_2.png and rep_3.png; rep.png
        // itself is not written.
        const QString path = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('_') +
                             QString::number(i + 1) + QLatin1Char('.') + fi.suffix();
        // A failing page stops the export, but earlier pages stay on disk and remain listed in
        // written.
        if (!save(report.pageImage(i, dpi), path))
            return false;
        written->append(path);
    }
    return true;
}

bool ReportExport::odf(TReport &report, const QString &file, QString *error)
{
    if (!ensurePrepared(report, error))
        return false;
    const QString temp = temporaryBeside(file);
    QTextDocumentWriter writer(temp, "odf");
    if (!writer.write(report.document())) {
        QFile::remove(temp);
        *error = QStringLiteral("پرونده %1 نوشته نشد").arg(file);
        return false;
    }
    return replaceWith(temp, file, error);
}

bool ReportExport::xlsx(TReport &report, const QString &file, QString *error)
{
    if (!ensurePrepared(report, error))
        return false;
    // The cells in the order the template wrote them (the pages are laid out
    // mirrored): the sheet itself reads right to left.
    QTextDocument logical;
    logical.setHtml(report.preparedHtml());
    QList<QTextTable *> tables;
    collectTables(logical.rootFrame(), tables);

    const XlsxWriterApi *x = XlsxWriterApi::get();
    // The writer library may be unavailable, in which case nothing is written.
    if (!x) {
        *error = QStringLiteral("پرونده %1 نوشته نشد").arg(file);
        return false;
    }
    const QString temp = temporaryBeside(file, QStringLiteral(".xlsx"));
    lxw_workbook *book = x->workbook_new(QFile::encodeName(temp).constData());
    if (!book) {
        *error = QStringLiteral("پرونده %1 نوشته نشد").arg(file);
        return false;
    }
    lxw_worksheet *sheet = x->workbook_add_worksheet(book, nullptr);
    // The sheet itself reads right to left, so the cells keep the template's order.
    x->worksheet_right_to_left(sheet);
    lxw_format *wrap = x->workbook_add_format(book);
    x->format_set_text_wrap(wrap);
    x->format_set_font_name(wrap, "Tahoma");
    static const QRegularExpression numberRe(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    lxw_row_t row = 0;
    auto writeCell = [&](lxw_row_t r, lxw_col_t c, const QString &text) {
        QString plain = text;
        plain.remove(QLatin1Char(','));
        // Commas are dropped before the test. "1,250.5" becomes the number 1250.5, while "0123" or
        // anything of 15 characters or more stays text. An empty cell is not written at all.
        if (numberRe.match(plain).hasMatch() && plain.size() < 15 && !(plain.startsWith(QLatin1Char('0')) && plain.size() > 1 && !plain.startsWith(QLatin1String("0."))))
            x->worksheet_write_number(sheet, r, c, plain.toDouble(), wrap);
        else if (!text.isEmpty())
            x->worksheet_write_string(sheet, r, c, text.toUtf8().constData(), wrap);
    };
    // Each line goes in column 0 of its own row; blank lines still take up a row.
    if (tables.isEmpty()) {
        // A report without tables: its lines, one per row.
        const QStringList lines = logical.toPlainText().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            writeCell(row++, 0, line.trimmed());
    }
    for (QTextTable *table : tables) {
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt returns the spanning cell for every position it covers, so only its
                // top-left position writes it.
                if (cell.row() != r || cell.column() != c)
                    continue;
                writeCell(row, lxw_col_t(c), cellText(table, cell));
                // The merge writes the cell's text again across the whole span.
                if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                    x->worksheet_merge_range(sheet, row, lxw_col_t(c), row + lxw_row_t(cell.rowSpan() - 1),
                                          lxw_col_t(c + cell.columnSpan() - 1), cellText(table, cell).toUtf8().constData(),
                                          wrap);
            }
            ++row;
        }
        // row runs across all tables, so tables are stacked down the sheet in document order.
        ++row; // a blank row between tables
    }
    // The workbook file is written when it is closed; on error the temporary file is removed.
    const lxw_error rc = x->workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temp);
        *error = QStringLiteral("پرونده %1 نوشته نشد: %2").arg(file, QString::fromLatin1(x->lxw_strerror(rc)));
        return false;
    }
    return replaceWith(temp, file, error);
}
