/*
 * Helpers shared by the test executables. Folder lookups come from environment variables with
 * fallbacks. Statements run on the default connection and print their failures. Screenshots and
 * PDFs are kept only when TELVARINO_SHOT_DIR is set. PDFs are read through poppler's command-line
 * tools, whose standard output readOutput gathers; pdfPageTexts and pdfPagesDiffer build on
 * pdfText and pdfPages.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QSqlError>
#include <QSqlQuery>

QString TestSupport::programDir()
{
    const QString dir = qEnvironmentVariable("TELVARINO_PROGRAM_DIR");
    // By default the folder is found from the test binary: for build/tests/tuition/tst_x it is
    // build/bin.
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin") : dir;
}

QString TestSupport::sourceDir()
{
    // Empty when the variable is unset.
    return qEnvironmentVariable("TELVARINO_SOURCE_DIR");
}

bool TestSupport::exec(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        // Only the first 300 characters of the statement go into the warning.
        qWarning("%s\n%s", qPrintable(sql.left(300)), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

QVariant TestSupport::scalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning("%s\n%s", qPrintable(sql.left(300)), qPrintable(q.lastError().text()));
        return QVariant();
    }
    // A statement that returns no row gives an invalid QVariant, just as a failure does.
    return q.next() ? q.value(0) : QVariant();
}

bool TestSupport::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The file is truncated first; a short write or a failed flush gives false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

void TestSupport::shoot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR");
    if (dir.isEmpty())
        return;
    // Pending events are handled first, so layouts and paints are done before the grab.
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void TestSupport::keepPdf(const QString &pdf)
{
    const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR");
    if (dir.isEmpty())
        return;
    const QString kept = QDir(dir).filePath(QFileInfo(pdf).fileName());
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(kept);
    QFile::copy(pdf, kept);
}

namespace {
// Only standard output is read, within waitForFinished's default 30 seconds; a missing tool yields
// an empty string.
QString readOutput(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString TestSupport::pdfText(const QString &pdf)
{
    // "-" sends the text to standard output. NFKC folds shaped presentation forms back to base
    // letters. The removal then strips LRM, RLM and the U+202A–U+202E embedding and override
    // marks.
    QString text = readOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                       .normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    return text;
}

QStringList TestSupport::pdfPageTexts(const QString &pdf)
{
    // pdftotext ends every page with a form feed, which leaves a trailing empty piece.
    QStringList pages = pdfText(pdf).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();   // after the last page's form feed
    return pages;
}

QString TestSupport::pdfPagesDiffer(const QString &a, const QString &b)
{
    const int pages = pdfPages(a);
    // A page count of 0 (an unreadable file) or unequal counts ends the comparison; pdfPages(b)
    // runs again to build the message.
    if (pages == 0 || pages != pdfPages(b))
        return QStringLiteral("%1 pages against %2").arg(pages).arg(pdfPages(b));
    const QStringList ta = pdfPageTexts(a), tb = pdfPageTexts(b);
    // The form-feed split is checked against pdfinfo's count, so pages are never paired off
    // wrongly.
    if (ta.size() != pages || tb.size() != pages)
        return QStringLiteral("%1 and %2 page texts of %3 pages").arg(ta.size()).arg(tb.size()).arg(pages);
    for (int i = 0; i < pages; ++i)
        if (ta.at(i) != tb.at(i))
            return QStringLiteral("page %1:\n%2\nagainst\n%3").arg(i + 1).arg(ta.at(i), tb.at(i));
    return {};
}

int TestSupport::pdfPages(const QString &pdf)
{
    // When there is no "Pages:" line the capture is empty and toInt() gives 0.
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
        .match(readOutput(QStringLiteral("pdfinfo"), {pdf}))
        .captured(1)
        .toInt();
}

int TestSupport::pdfImageCount(const QString &pdf)
{
    int count = 0;
    // pdfimages -list puts the type in the third column and the width in the fourth. Header and
    // rule lines fail the "image" test, mask rows are skipped, and a width of 1 drops the empty
    // frames.
    for (const QString &line : readOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n')) {
        const QStringList cols = line.simplified().split(u' ');
        if (cols.size() > 4 && cols.at(2) == QLatin1String("image") && cols.at(3).toInt() > 1)
            ++count;
    }
    return count;
}
