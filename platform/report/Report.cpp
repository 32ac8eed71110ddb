/*
 * Turns an HTML template with field placeholders into paged output for the printer, preview, page
 * images and file exports. The template is parsed into m_template, and data sources, variables and
 * per-object overrides are registered against it. prepare() then walks the template's node tree
 * into one HTML string: bands repeat their children once per data row, and objects are hidden,
 * given new text or given a picture. It splits that HTML at page-break markers into parts, lays
 * each part out as its own document on a thread pool, and numbers their pages one after another.
 * renderPage() draws a header, a slice of one part's body and a footer for each page. Pictures are
 * referred to by "rep:" URLs that are resolved through a shared, mutex-guarded image table.
 */
#include "Report.h"
#include "ReportBarcode.h"
#include "ReportChart.h"
#include "ReportDataSource.h"
#include "ReportDesigner.h"
#include "ReportDocument.h"
#include "ReportExport.h"
#include "ReportHooks.h"
#include "ReportPreview.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QSemaphore>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <climits>
#include <exception>
#include <functional>

namespace {
// An empty value means programDir() falls back to the application's own directory.
QString g_programDir;
// Zero means layoutThreads() uses the machine's ideal thread count; it is atomic because it is
// read from any thread.
std::atomic<int> g_layoutThreads{0};

QThreadPool &layoutPool()
{
    // A pool of its own, made on first use, so its maximum thread count can be raised without
    // touching Qt's global pool.
    static QThreadPool pool;
    return pool;
}

// Runs job(0) .. job(count - 1), each once, on the layout pool and in the
// calling thread, taking the indexes in order. A job that fails (returns
// false or throws) keeps the jobs not yet started from starting; the lowest
// failed index is returned (-1 when none failed). Every index below it has
// then run, so the answer does not depend on the number of threads.
int runOnLayoutPool(int count, const std::function<bool(int)> &job)
{
    // Never more threads than jobs, and layoutThreads() is at least 1. With count 0 no pool task
    // starts, and work() returns at once.
    const int threads = qMin(count, TReport::layoutThreads());
    std::atomic<int> next{0};
    // INT_MAX is the "nothing failed" sentinel; any real failed index is smaller.
    std::atomic<int> failed{INT_MAX};
    auto work = [&] {
        // Once a failure is recorded no new index is claimed, but jobs already running finish;
        // fetch_add hands out indexes in increasing order.
        while (failed.load() == INT_MAX) {
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
            bool ok = false;
            try {
                ok = job(i);
            } catch (...) {
                ok = false;
            }
            if (!ok) {
                int seen = failed.load();
                // Lowers failed to i only when i is smaller; on a lost race compare_exchange_weak
                // reloads seen and the check repeats. If jobs 7 and 3 fail together, the result is
                // 3.
                while (i < seen && !failed.compare_exchange_weak(seen, i)) {
                }
            }
        }
    };
    QSemaphore done;
    QThreadPool &pool = layoutPool();
    // The calling thread is one of the workers, so 4 threads need 3 pool threads. The pool is only
    // ever grown here, never shrunk.
    if (threads > 1 && pool.maxThreadCount() < threads - 1)
        pool.setMaxThreadCount(threads - 1);
    for (int t = 1; t < threads; ++t)
        pool.start([&] {
            work();
            done.release();
        });
    work();
    // Each pool task releases once, so this waits for all of them; qMax covers threads being 0
    // when count is 0.
    done.acquire(qMax(0, threads - 1));
    return failed.load() == INT_MAX ? -1 : failed.load();
}

// Number patterns such as "#,##0", "0.00", "#,##0.##".
QString formatNumber(double value, const QString &pattern)
{
    // Only the characters ',', '.', '0' and '#' matter. A comma anywhere turns on thousands
    // grouping, and each '0' after the dot is a required decimal while each '#' is an optional
    // one.
    const bool group = pattern.contains(QLatin1Char(','));
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    int minDec = 0, maxDec = 0;
    if (dot >= 0) {
        for (int i = dot + 1; i < pattern.size(); ++i) {
            if (pattern.at(i) == QLatin1Char('0')) {
                ++minDec;
                ++maxDec;
            } else if (pattern.at(i) == QLatin1Char('#')) {
                ++maxDec;
            }
        }
    }
    // Rounds to the most decimals allowed, then trims optional zeros. With "#,##0.##", 1234.5
    // gives "1234.50", then "1234.5", then "1,234.5".
    QString text = QString::number(value, 'f', maxDec);
    if (maxDec > minDec) {
        int keep = int(text.size());
        const int point = int(text.indexOf(QLatin1Char('.')));
        // Strips trailing zeros only beyond the required decimals. If every decimal goes, the dot
        // goes too: 3.0 with "0.##" gives "3.00", then "3.", then "3".
        while (keep > point + 1 + minDec && text.at(keep - 1) == QLatin1Char('0'))
            --keep;
        if (keep == point + 1)
            keep = point;
        text.truncate(keep);
    }
    // The sign is removed so grouping counts only digits, and it is put back afterwards.
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    if (group) {
        const int point = int(text.indexOf(QLatin1Char('.')));
        int intEnd = point < 0 ? int(text.size()) : point;
        // Inserts from right to left so the earlier positions stay valid, and i > 0 keeps a comma
        // off the front: "1234567" gets commas at 4, then 1, giving "1,234,567".
        for (int i = intEnd - 3; i > 0; i -= 3)
            text.insert(i, QLatin1Char(','));
    }
    // The minus comes back only if a non-zero digit is left, so -0.001 with "0.00" prints "0.00",
    // not "-0.00".
    if (negative && text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.prepend(QLatin1Char('-'));
    return text;
}

// A string is tried first as a full ISO date-time and then as an ISO date at midnight. Any other
// type gives an invalid QDateTime.
QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(v.toString(), Qt::ISODate), QTime(0, 0));
        return dt;
    }
    default:
        return {};
    }
}

// Invalid and null values print as empty text. The format is matched case-insensitively, so "DATE"
// and "date" act the same.
QString formatValue(const QVariant &v, const QString &format)
{
    if (!v.isValid() || v.isNull())
        return {};
    const QString f = format.toLower();
    if (f.isEmpty()) {
        switch (v.typeId()) {
        case QMetaType::QDate:
            return ReportHooks::formatDate(v.toDate());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // A date-time at exactly midnight is shown as the date alone.
            if (dt.time() == QTime(0, 0))
                return ReportHooks::formatDate(dt.date());
            return ReportHooks::formatDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm"));
        }
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("HH:mm"));
        case QMetaType::Double:
        case QMetaType::Float:
            // Up to six decimals with trailing zeros trimmed: 2.5 shows as "2.5" and 3.0 as "3".
            return formatNumber(v.toDouble(), QStringLiteral("0.######"));
        default:
            return v.toString();
        }
    }
    if (f == QLatin1String("date") || f == QLatin1String("time") || f == QLatin1String("datetime")) {
        QDateTime dt = toDateTime(v);
        // toDateTime() gives nothing for a QTime, so the time is put on a placeholder date just to
        // reach the "time" branch.
        if (v.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(2000, 1, 1), v.toTime());
        // A value that cannot be read as a date is shown as its own text rather than dropped.
        if (!dt.isValid())
            return v.toString();
        if (f == QLatin1String("date"))
            return ReportHooks::formatDate(dt.date());
        if (f == QLatin1String("time"))
            return dt.time().toString(QStringLiteral("HH:mm"));
        return ReportHooks::formatDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm"));
    }
    // Any pattern holding '0' or '#' is numeric. A value that does not convert to a number falls
    // through to its plain text.
    if (f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#'))) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return formatNumber(d, f);
    }
    return v.toString();
}

// Joins only the literal segments of the first attribute with this name; field segments are
// dropped. A missing attribute and an empty one both give an empty string.
QString attrPlain(const TReportNode &node, const char *name)
{
    for (const TReportAttribute &a : node.attributes)
        if (a.name == QLatin1String(name)) {
            QString v;
            for (const TReportSegment &s : a.value)
                v += s.field ? QString() : s.text;
            return v;
        }
    return {};
}

// Returns a pointer into node.attributes, valid only as long as the node is.
const TReportAttribute *attr(const TReportNode &node, const char *name)
{
    for (const TReportAttribute &a : node.attributes)
        if (a.name == QLatin1String(name))
            return &a;
    return nullptr;
}

// Written between band rows when a band asks for page breaks; prepare() splits the expanded HTML
// on exactly this string.
const QString kPageBreak = QStringLiteral("<div style=\"page-break-before:always\"></div>");
}

TReport::TReport(QObject *parent) : QObject(parent) {}

TReport::~TReport() = default;

void TReport::setProgramDir(const QString &dir) { g_programDir = dir; }

QString TReport::programDir()
{
    return g_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_programDir;
}

void TReport::setLayoutThreads(int threads) { g_layoutThreads = qMax(0, threads); }

int TReport::layoutThreads()
{
    const int n = g_layoutThreads.load();
    // Always at least 1, even when Qt cannot tell the core count.
    return n > 0 ? n : qMax(1, QThread::idealThreadCount());
}

QString TReport::templateFolder() { return programDir() + QStringLiteral("/pRep"); }

// Resolves a path beside the program, one component at a time. An exact name is preferred, and a
// case-insensitive match from the directory listing, hidden entries included, is the fallback. For
// "pRep\Invoice.HTML" with only "pRep/invoice.html" on disk, "pRep" matches exactly and the
// listing supplies "invoice.html". Relative results must be regular files; an absolute path is
// returned as given whenever it exists.
QString TReport::findProgramFile(const QString &relative)
{
    QString rel = relative.trimmed();
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rel.isEmpty())
        return {};
    if (QFileInfo(rel).isAbsolute())
        return QFileInfo::exists(rel) ? rel : QString();
    QString dir = programDir();
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString exact = dir + QLatin1Char('/') + parts.at(i);
        if (QFileInfo::exists(exact)) {
            dir = exact;
            continue;
        }
        const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QString found;
        for (const QString &e : entries)
            if (e.compare(parts.at(i), Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        if (found.isEmpty())
            return {};
        dir += QLatin1Char('/') + found;
    }
    return QFileInfo(dir).isFile() ? dir : QString();
}

QString TReport::templateFileFor(const QString &name)
{
    // Keeps only the file name and chops the suffixes it ends with, checked in the order .fr3,
    // .html, .htm. So "reports\Sales.fr3" becomes "Sales", which is looked up as pRep/Sales.html.
    QString base = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    for (const char *suffix : {".fr3", ".html", ".htm"})
        if (base.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            base.chop(int(qstrlen(suffix)));
    const QString found = findProgramFile(QStringLiteral("pRep/") + base + QStringLiteral(".html"));
    // When no file exists, the path it would have in the template folder is returned, so
    // saveTemplate() can create it there.
    return found.isEmpty() ? templateFolder() + QLatin1Char('/') + base + QStringLiteral(".html") : found;
}

bool TReport::loadTemplate(const QString &name)
{
    const QString path = templateFileFor(name);
    QFile f(path);
    QString text;
    const bool ok = f.open(QIODevice::ReadOnly);
    if (ok)
        text = QString::fromUtf8(f.readAll());
    // The template is replaced even when the file cannot be read, so a failed load leaves an empty
    // template and not the previous one.
    setTemplateText(text, QFileInfo(path).completeBaseName());
    // Set after setTemplateText(), which would otherwise point m_path at a path rebuilt from the
    // base name instead of the file actually read.
    m_path = path;
    if (!ok)
        m_error = QStringLiteral("قالب گزارش پيدا نشد: %1").arg(path);
    // False when the file is unreadable and also when it was read but failed to parse.
    return ok && m_error.isEmpty();
}

void TReport::setTemplateText(const QString &html, const QString &name)
{
    m_text = html;
    // An empty name keeps the current name and path, so replacing the text in place still saves to
    // the same file.
    if (!name.isEmpty()) {
        m_name = name;
        m_path = templateFileFor(name);
    }
    m_template.parse(html);
    m_error = m_template.error();
    invalidate();
}

bool TReport::saveTemplate()
{
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("قالب گزارش نام ندارد");
        return false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the old template intact.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_text.toUtf8()) < 0 || !f.commit()) {
        m_error = QStringLiteral("ذخيره قالب گزارش ممكن نشد: %1\n%2").arg(m_path, f.errorString());
        return false;
    }
    return true;
}

void TReport::addDataset(const QString &name, TReportDataSource *source)
{
    DatasetEntry e;
    e.name = name;
    e.source = source;
    // Keys are lower-cased, so lookups ignore case. A later dataset with the same name replaces
    // the earlier one, and the name as given is kept for datasetNames() and beforeRecord. This
    // overload does not take ownership of source.
    m_datasets.insert(name.toLower(), e);
    invalidate();
}

void TReport::addDataset(const QString &name, std::unique_ptr<TReportDataSource> source)
{
    DatasetEntry e;
    e.name = name;
    // The report owns this source. shared_ptr lets DatasetEntry be copied in and out of the hash
    // while keeping source pointing at the same object.
    e.owned = std::shared_ptr<TReportDataSource>(std::move(source));
    e.source = e.owned.get();
    m_datasets.insert(name.toLower(), e);
    invalidate();
}

void TReport::addDataset(const QString &name, QSqlQuery *query)
{
    // The query, model and TDataSet overloads wrap their argument in an adapter that the report
    // owns.
    addDataset(name, std::make_unique<TReportSqlQueryData>(query));
}

void TReport::addDataset(const QString &name, QSqlQueryModel *model)
{
    addDataset(name, std::make_unique<TReportSqlModelData>(model));
}

void TReport::addDataset(const QString &name, TDataSet *dataset)
{
    addDataset(name, std::make_unique<TReportDataSetData>(dataset));
}

void TReport::removeDataset(const QString &name)
{
    m_datasets.remove(name.toLower());
    invalidate();
}

TReportDataSource *TReport::dataset(const QString &name) const
{
    const auto it = m_datasets.constFind(name.toLower());
    return it == m_datasets.constEnd() ? nullptr : it->source;
}

QStringList TReport::datasetNames() const
{
    QStringList names;
    for (const DatasetEntry &e : m_datasets)
        names.append(e.name);
    // Sorted case-insensitively, in the spelling each dataset was added under.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void TReport::setVariable(const QString &name, const QVariant &value)
{
    // Variables are checked before the built-in names in fieldText(), so a variable called "page"
    // or "date" hides the built-in.
    m_variables.insert(name.toLower(), value);
    invalidate();
}

QVariant TReport::variable(const QString &name) const { return m_variables.value(name.toLower()); }

bool TReport::hasObject(const QString &name) const { return m_template.hasObject(name); }

void TReport::setText(const QString &name, const QString &text)
{
    // Object overrides are keyed by lower-cased id and created on first use; the override replaces
    // the element's children with the text, HTML-escaped.
    ObjectState &s = m_objects[name.toLower()];
    s.hasText = true;
    s.text = text;
    invalidate();
}

void TReport::setVisible(const QString &name, bool visible)
{
    m_objects[name.toLower()].hidden = !visible;
    invalidate();
}

void TReport::setPicture(const QString &name, const QString &file)
{
    const QString path = findProgramFile(file);
    ObjectState &s = m_objects[name.toLower()];
    if (path.isEmpty()) {
        // picture 2 means "no picture": expandImage() then leaves an empty frame of the template's
        // size, or nothing if the size is missing. 0, the untouched state, lets the template's own
        // src, barcode or chart decide.
        s.picture = 2;
        s.pictureUrl.clear();
    } else {
        s.picture = 1;
        // A file that is found is only registered here; it is read when the layout first asks for
        // its URL.
        s.pictureUrl = registerFile(path);
    }
    invalidate();
}

void TReport::setPicture(const QString &name, const QImage &image)
{
    ObjectState &s = m_objects[name.toLower()];
    s.picture = image.isNull() ? 2 : 1;
    s.pictureUrl = image.isNull() ? QString() : registerImage(image);
    invalidate();
}

void TReport::clearPicture(const QString &name)
{
    ObjectState &s = m_objects[name.toLower()];
    s.picture = 2;
    s.pictureUrl.clear();
    invalidate();
}

QString TReport::registerImage(const QImage &image)
{
    // Shares its counter with registerFile(), so image URLs "rep:N" and file URLs "rep:fN" never
    // collide.
    const QString url = QStringLiteral("rep:%1").arg(++m_nextImage);
    QMutexLocker lock(&m_shared);
    m_images.insert(url, image.format() == QImage::Format_RGB888 ? image.convertToFormat(QImage::Format_RGB32) : image);
    return url;
}

QString TReport::registerFile(const QString &absolutePath)
{
    // The same file always gets the same URL, so a picture repeated on many pages is read and
    // stored once.
    auto it = m_fileUrls.constFind(absolutePath);
    if (it != m_fileUrls.constEnd())
        return *it;
    const QString url = QStringLiteral("rep:f%1").arg(++m_nextImage);
    m_fileUrls.insert(absolutePath, url);
    m_urlFiles.insert(url, absolutePath);
    return url;
}

QImage TReport::imageForUrl(const QString &url)
{
    QString path;
    {
        QMutexLocker lock(&m_shared);
        // Images already in memory (registered, drawn or loaded before) come first; otherwise the
        // URL may name a registered file.
        auto it = m_images.constFind(url);
        if (it != m_images.constEnd())
            return *it;
        path = m_urlFiles.value(url);   // filled before layout starts
    }
    if (path.isEmpty())
        return {};
    // Read outside the lock: the layout threads read photos side by side.
    QImage img(path);
    if (img.isNull())
        warn(QStringLiteral("picture cannot be read: %1").arg(path));
    // Checked again after loading, because another thread may have stored the same file meanwhile;
    // both callers then get the first copy stored. A null image is stored too, so an unreadable
    // file is tried only once.
    QMutexLocker lock(&m_shared);
    auto it = m_images.constFind(url);
    if (it == m_images.constEnd())
        it = m_images.insert(url, img);
    return *it;
}

QPixmap TReport::pixmapForUrl(const QString &url)
{
    // The text layout turns every picture into a pixmap each time it measures
    // or draws it; handing it one pixmap per picture saves converting a
    // photo or barcode hundreds of times in a long report.
    auto it = m_pixmaps.constFind(url);
    if (it != m_pixmaps.constEnd())
        return *it;
    const QImage img = imageForUrl(url);
    // A null result is cached as well, so a missing picture is not looked up again.
    QPixmap pm = img.isNull() ? QPixmap() : QPixmap::fromImage(img);
    m_pixmaps.insert(url, pm);
    return pm;
}

void TReport::warn(const QString &text)
{
    QMutexLocker lock(&m_shared);
    // Each distinct message is kept once, in the order first raised, however many rows raise it.
    if (!m_warned.contains(text)) {
        m_warned.insert(text);
        m_warnings.append(text);
    }
}

int TReport::cachedFieldIndex(TReportDataSource *ds, const QString &field)
{
    // Indexes are cached per data source by lower-cased field name. A missing field (-1) is cached
    // too, so it is searched only once until prepare() clears the cache.
    QHash<QString, int> &fields = m_fieldIndex[ds];
    const QString key = field.toLower();
    auto it = fields.constFind(key);
    if (it != fields.constEnd())
        return *it;
    const int idx = ds->fieldIndex(field);
    fields.insert(key, idx);
    return idx;
}

QString TReport::fieldText(const TReportSegment &seg, ExpandContext &ctx)
{
    QVariant v;
    if (seg.dataset.isEmpty()) {
        // A trailing '#' is ignored, so "page#" resolves the same as "page".
        QString n = seg.name.toLower();
        if (n.endsWith(QLatin1Char('#')))
            n.chop(1);
        auto it = m_variables.constFind(n);
        if (it != m_variables.constEnd())
            v = *it;
        else if (n == QLatin1String("page"))
            return ctx.page > 0 ? QString::number(ctx.page) : QString();
        else if (n == QLatin1String("totalpages"))
            return ctx.totalPages > 0 ? QString::number(ctx.totalPages) : QString();
        else if (n == QLatin1String("line"))
            return ctx.bands.isEmpty() ? QString() : QString::number(ctx.bands.last().second);
        else if (n == QLatin1String("date"))
            v = QDate::currentDate();
        else if (n == QLatin1String("time"))
            v = QTime::currentTime();
        else
            warn(QStringLiteral("unknown variable [%1]").arg(seg.name));
    } else {
        TReportDataSource *ds = dataset(seg.dataset);
        if (!ds) {
            warn(QStringLiteral("unknown dataset %1").arg(seg.dataset));
            return {};
        }
        // A field used outside any band, or before a band has moved the source, reads the first
        // row.
        if (ds->currentRow() < 0 && ds->rowCount() > 0)
            ds->setCurrentRow(0);
        const int idx = cachedFieldIndex(ds, seg.name);
        if (idx < 0) {
            warn(QStringLiteral("unknown field %1.\"%2\"").arg(seg.dataset, seg.name));
            return {};
        }
        v = ds->value(idx);
    }
    return formatValue(v, seg.format);
}

void TReport::expandText(const TReportText &text, QString &out, ExpandContext &ctx)
{
    for (const TReportSegment &seg : text) {
        if (!seg.field) {
            out += seg.text;
            continue;
        }
        // Values from data are HTML-escaped so they cannot add markup; literal template text goes
        // through unchanged.
        QString value = fieldText(seg, ctx).toHtmlEscaped();
        // Inside a tag a <br> would be stray text in an attribute, so newlines become line breaks
        // only in content.
        if (!seg.inTag)
            value.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        out += value;
    }
}

// Nothing is escaped here; the result feeds barcode values, chart titles and picture sources, not
// HTML.
QString TReport::expandPlain(const TReportText &text, ExpandContext &ctx)
{
    QString out;
    for (const TReportSegment &seg : text)
        out += seg.field ? fieldText(seg, ctx) : seg.text;
    return out;
}

void TReport::expandNodes(const QList<TReportNode> &nodes, QString &out, ExpandContext &ctx)
{
    for (const TReportNode &node : nodes) {
        switch (node.kind) {
        case TReportNode::Text:
            expandText(node.text, out, ctx);
            break;
        case TReportNode::Band:
            expandBand(node, out, ctx);
            break;
        case TReportNode::Image:
            expandImage(node, out, ctx);
            break;
        // A hidden element drops its tags and everything inside them. Override text replaces the
        // children but keeps the element's own tags.
        case TReportNode::Element: {
            const auto it = m_objects.constFind(node.id.toLower());
            if (it != m_objects.constEnd() && it->hidden)
                break;
            expandText(node.openTag, out, ctx);
            if (it != m_objects.constEnd() && it->hasText) {
                QString t = it->text.toHtmlEscaped();
                // CRLF is replaced first so a Windows line end gives one <br>, not two.
                t.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
                t.replace(QLatin1Char('\n'), QLatin1String("<br>"));
                out += t;
            } else {
                expandNodes(node.children, out, ctx);
            }
            out += node.closeTag;
            break;
        }
        }
    }
}

void TReport::expandBand(const TReportNode &band, QString &out, ExpandContext &ctx)
{
    TReportDataSource *ds = dataset(band.dataset);
    if (!ds) {
        warn(QStringLiteral("unknown dataset %1").arg(band.dataset));
        return;
    }
    QList<int> linked;
    bool useLink = false;
    // A linked band shows only the rows whose detail field equals the master field of the
    // enclosing band's current row. Without an enclosing band it warns and shows every row.
    if (!band.linkDetail.isEmpty()) {
        if (ctx.bands.isEmpty()) {
            warn(QStringLiteral("band %1 is linked but not inside another band").arg(band.dataset));
        } else {
            useLink = true;
            const int rows = ds->rowCount();
            // The detail index is cached per band node and rebuilt when the row count changes.
            // Detail values 7, 7, 9 in rows 0 to 2 give {"7": [0, 1], "9": [2]}. Keys are trimmed
            // text, so 7 and "7 " match.
            auto &entry = m_linkIndex[&band];
            if (entry.second.isEmpty() || entry.first != rows) {
                entry.first = rows;
                entry.second.clear();
                const int saved = ds->currentRow();
                const int f = cachedFieldIndex(ds, band.linkDetail);
                for (int r = 0; r < rows && f >= 0; ++r)
                    if (ds->setCurrentRow(r))
                        entry.second[ds->value(f).toString().trimmed()].append(r);
                // Building the index moves the source through every row, so its previous row is
                // put back.
                if (saved >= 0)
                    ds->setCurrentRow(saved);
                if (f < 0)
                    warn(QStringLiteral("unknown field %1.\"%2\"").arg(band.dataset, band.linkDetail));
            }
            TReportDataSource *master = ctx.bands.last().first;
            const int mf = cachedFieldIndex(master, band.linkMaster);
            if (mf < 0)
                warn(QStringLiteral("unknown master field \"%1\" of band %2").arg(band.linkMaster, band.dataset));
            else
                linked = entry.second.value(master->value(mf).toString().trimmed());
        }
    }
    // The hook hears the name the window registered the dataset under.
    const QString registeredName = m_datasets.value(band.dataset.toLower()).name;
    const int count = useLink ? int(linked.size()) : ds->rowCount();
    // Pushed before the rows so nested bands see this source as their master and [line] counts
    // from here. The counter is 1-based and set per row.
    ctx.bands.append(qMakePair(ds, 0));
    for (int i = 0; i < count; ++i) {
        // A row that cannot be selected ends the band early.
        if (!ds->setCurrentRow(useLink ? linked.at(i) : i))
            break;
        ctx.bands.last().second = i + 1;
        Q_EMIT beforeRecord(registeredName);
        // The marker goes before every row but the first, so each row after the first starts a new
        // page.
        if (band.pageBreak && i > 0)
            out += kPageBreak;
        expandNodes(band.children, out, ctx);
    }
    // The source is left on the last row shown.
    ctx.bands.removeLast();
}

void TReport::expandImage(const TReportNode &img, QString &out, ExpandContext &ctx)
{
    // Only one picture source is used, chosen in this order: barcode, chart, an object's picture
    // override, then src.
    const auto obj = img.id.isEmpty() ? m_objects.constEnd() : m_objects.constFind(img.id.toLower());
    const bool hasState = obj != m_objects.constEnd();
    if (hasState && obj->hidden)
        return;
    // Attributes consumed here rather than copied onto the output <img> tag.
    static const QStringList own = {QStringLiteral("src"),     QStringLiteral("barcode"), QStringLiteral("value"),
                                    QStringLiteral("showtext"), QStringLiteral("chart"),   QStringLiteral("dataset"),
                                    QStringLiteral("category"), QStringLiteral("values"),  QStringLiteral("series"),
                                    QStringLiteral("title"),    QStringLiteral("labels"),  QStringLiteral("legend"),
                                    QStringLiteral("id"),       QStringLiteral("name")};
    const int width = attrPlain(img, "width").toInt();
    const int height = attrPlain(img, "height").toInt();
    QString url;
    const QString barcode = attrPlain(img, "barcode");
    const QString chart = attrPlain(img, "chart");
    if (!barcode.isEmpty()) {
        ReportBarcode::Kind kind;
        QString value;
        if (hasState && obj->hasText)
            value = obj->text;
        else if (const TReportAttribute *a = attr(img, "value"))
            value = expandPlain(a->value, ctx);
        value = value.trimmed();
        const QString showText = attrPlain(img, "showtext").trimmed().toLower();
        // Text under the barcode is on unless showtext is "0" or "false".
        const bool text = showText.isEmpty() || (showText != QLatin1String("0") && showText != QLatin1String("false"));
        if (!ReportBarcode::kindFromName(barcode, &kind)) {
            warn(QStringLiteral("unknown barcode kind \"%1\"").arg(barcode));
        } else if (!value.isEmpty()) {
            // The key combines kind, text flag and value, such as "code128|1|A42", so an identical
            // barcode is drawn once and shares one URL. A failed drawing is not cached, and its
            // warning is raised once.
            const QString key = barcode.toLower() + QLatin1Char('|') + (text ? QLatin1Char('1') : QLatin1Char('0')) +
                                QLatin1Char('|') + value;
            url = m_barcodeUrls.value(key);
            if (url.isEmpty()) {
                QString error;
                const QImage image = ReportBarcode::render(kind, value, text, 4, &error);
                if (image.isNull())
                    warn(QStringLiteral("barcode \"%1\" cannot be drawn: %2").arg(value, error));
                else
                    m_barcodeUrls.insert(key, url = registerImage(image));
            }
        }
    } else if (!chart.isEmpty()) {
        ReportChart::Spec spec;
        spec.type = chart;
        if (const TReportAttribute *a = attr(img, "title"))
            spec.title = expandPlain(a->value, ctx);
        spec.categoryField = attrPlain(img, "category").trimmed();
        spec.valueFields = attrPlain(img, "values").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QString &f : spec.valueFields)
            f = f.trimmed();
        if (const TReportAttribute *a = attr(img, "series"))
            spec.seriesNames = expandPlain(a->value, ctx).split(QLatin1Char(','));
        const QString labels = attrPlain(img, "labels").trimmed();
        // Labels are on unless turned off; the legend is off unless given a value other than "0"
        // or "false".
        spec.showLabels = labels != QLatin1String("0") && labels.toLower() != QLatin1String("false");
        const QString legend = attrPlain(img, "legend").trimmed();
        spec.showLegend = !legend.isEmpty() && legend != QLatin1String("0") && legend.toLower() != QLatin1String("false");
        const QString dsName = attrPlain(img, "dataset").trimmed();
        TReportDataSource *ds = dataset(dsName);
        if (!ds)
            warn(QStringLiteral("unknown dataset %1").arg(dsName));
        // Twice the template size, at least 50 before doubling, with 400 by 250 for a missing
        // size. Width 0 and height 100 give 800 by 200.
        const QSize size(qMax(50, width > 0 ? width : 400) * 2, qMax(50, height > 0 ? height : 250) * 2);
        // Charts that show the same figures (a class's chart on each of its
        // students' pages) are drawn once and share one picture, which the
        // exports then also write once.
        const QString font = TReportDocument::defaultFontFamily();
        const ReportChart::Figures figures = ReportChart::collect(spec, ds);
        const QString key = ReportChart::pictureKey(spec, figures, size, font);
        url = m_chartUrls.value(key);
        if (url.isEmpty())
            m_chartUrls.insert(key, url = registerImage(ReportChart::render(spec, figures, size, font)));
    } else if (hasState && obj->picture != 0) {
        url = obj->pictureUrl;
    } else if (const TReportAttribute *a = attr(img, "src")) {
        const QString src = expandPlain(a->value, ctx).trimmed();
        // Only the template's own text may name an embedded picture; a value
        // from the data is always a file name beside the program.
        bool fromData = false;
        for (const TReportSegment &seg : a->value)
            fromData = fromData || seg.field;
        if (!fromData && (src.startsWith(QLatin1String("data:")) || src.startsWith(QLatin1String("rep:")))) {
            url = src;
        } else if (!src.isEmpty()) {
            const QString path = findProgramFile(src);
            if (!path.isEmpty())
                url = registerFile(path);
        }
    }

    // With no picture, a sized frame gets a transparent 1 by 1 image stretched by its width and
    // height; an unsized one writes nothing.
    if (url.isEmpty()) {
        // An empty frame keeps its place on the page.
        if (width <= 0 || height <= 0)
            return;
        static const QString blank = QStringLiteral("rep:blank");
        if (!m_images.contains(blank)) {
            QImage b(1, 1, QImage::Format_ARGB32);
            b.fill(Qt::transparent);
            m_images.insert(blank, b);
        }
        url = blank;
    }
    out += QStringLiteral("<img src=\"") + url.toHtmlEscaped() + QLatin1Char('"');
    for (const TReportAttribute &a : img.attributes) {
        if (own.contains(a.name))
            continue;
        out += QLatin1Char(' ') + a.name;
        if (a.hasValue) {
            // The template's text as written, each value from the data as
            // text: a value can never close the attribute and add another.
            QString v;
            for (const TReportSegment &seg : a.value)
                v += seg.field ? fieldText(seg, ctx).toHtmlEscaped() : seg.text;
            // Quotes in literal template text are escaped too, so every value stays inside its own
            // attribute quotes.
            v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
            out += QStringLiteral("=\"") + v + QLatin1Char('"');
        }
    }
    out += QLatin1Char('>');
}

std::unique_ptr<TReportDocument> TReport::makeDocument(const QString &html, qreal width, qreal pageHeight)
{
    auto doc = std::make_unique<TReportDocument>(this);
    // Each document gets the template's style sheet. Header and footer documents are made without
    // a page height.
    doc->setDefaultStyleSheet(m_template.styleSheet());
    doc->setReportHtml(MirrorTablesForLayout(html), width, pageHeight);
    return doc;
}

namespace {
// 96 pixels per inch over 25.4 mm per inch, about 3.78. A 210 mm page with 10 mm margins each side
// gives 190 * 3.78, about 718 px of text width.
constexpr qreal kPxPerMm = 96.0 / 25.4;
}

TReportDocument *TReport::headerFooterDocument(bool header, int page)
{
    const QList<TReportNode> &nodes = header ? m_template.header() : m_template.footer();
    if (nodes.isEmpty())
        return nullptr;
    ExpandContext ctx;
    // page is 0-based and is shown 1-based.
    ctx.page = page + 1;
    ctx.totalPages = m_pageCount;
    QString html;
    expandNodes(nodes, html, ctx);
    // Keyed by the expanded HTML, with an 'h' or 'f' prefix, so pages with identical headers share
    // one laid-out document. The cache owns the returned pointer until prepare() clears it.
    const QString key = (header ? QLatin1Char('h') : QLatin1Char('f')) + html;
    auto it = m_headerDocs.find(key);
    if (it == m_headerDocs.end()) {
        const TReportPageSetup &ps = m_template.page();
        const qreal width = (ps.sizeMm.width() - ps.marginsMm.left() - ps.marginsMm.right()) * kPxPerMm;
        it = m_headerDocs.insert(key, std::shared_ptr<TReportDocument>(makeDocument(html, width).release()));
    }
    return it->get();
}

bool TReport::prepare()
{
    // Every per-run cache is reset, so datasets or fields changed since the last run are looked up
    // again.
    m_warnings = m_template.warnings();
    m_warned.clear();
    m_fieldIndex.clear();
    m_linkIndex.clear();
    m_headerDocs.clear();
    m_error = m_template.error();
    if (!m_error.isEmpty()) {
        m_pageCount = 0;
        m_prepared = false;
        return false;
    }

    ExpandContext ctx;
    QString html;
    // Only a starting capacity; the string grows as needed.
    html.reserve(m_text.size() * 4);
    expandNodes(m_template.body(), html, ctx);
    m_preparedHtml = html;

    const TReportPageSetup &ps = m_template.page();
    const qreal width = (ps.sizeMm.width() - ps.marginsMm.left() - ps.marginsMm.right()) * kPxPerMm;
    const qreal height = (ps.sizeMm.height() - ps.marginsMm.top() - ps.marginsMm.bottom()) * kPxPerMm;
    m_fullDocument.reset();
    m_chunks.clear();

    // Header and footer heights, measured with page numbers as wide as they get.
    m_pageCount = 999;
    m_headerHeight = 0;
    m_footerHeight = 0;
    if (TReportDocument *h = headerFooterDocument(true, 998))
        m_headerHeight = h->size().height();
    if (TReportDocument *f = headerFooterDocument(false, 998))
        m_footerHeight = f->size().height();
    m_headerDocs.clear();
    m_bodyHeight = height - m_headerHeight - m_footerHeight;
    // A body under 20 px per page is refused rather than laid out.
    if (m_bodyHeight < 20) {
        m_error = QStringLiteral("سرصفحه و پاصفحه جايي براي متن گزارش نمي گذارند");
        m_pageCount = 0;
        m_prepared = false;
        return false;
    }

    // An unequal count of opening and closing table tags in any part means a break fell inside a
    // table. The whole HTML then stays one document with the markers left in it.
    QStringList parts = html.split(kPageBreak);
    bool split = parts.size() > 1;
    for (const QString &part : std::as_const(parts))
        if (part.count(QLatin1String("<table"), Qt::CaseInsensitive) !=
            part.count(QLatin1String("</table"), Qt::CaseInsensitive)) {
            split = false; // a break inside a table: one document
            break;
        }
    if (split) {
        // Every later part gets the head and body tag of the first (styles, direction).
        static const QRegularExpression bodyRe(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = bodyRe.match(parts.first());
        // Everything up to the end of the first part's opening body tag, or nothing if there is no
        // body tag.
        const QString head = m.hasMatch() ? parts.first().left(m.capturedEnd()) : QString();
        for (int i = 1; i < parts.size(); ++i)
            parts[i].prepend(head);
    } else {
        parts = QStringList{html};
    }
    // Each part (a card of a run of cards) is a document of its own, laid
    // out side by side on the layout threads; the pages keep the parts'
    // order. A document made on a layout thread moves to this one, where
    // it is drawn.
    QList<Chunk> chunks(parts.size());
    // One slot per part, and each index is handled by exactly one job, so the threads need no
    // lock.
    QStringList failures(parts.size());
    Chunk *chunk = chunks.data();             // each thread writes its own slots
    QString *failure = failures.data();
    QThread *home = QThread::currentThread();
    TReportDocument::defaultFontFamily();   // looked up once, here
    const int failed = runOnLayoutPool(int(parts.size()), [&](int i) {
        // A non-empty limit message means the part is refused before layout.
        const QString limit = TReportTemplate::layoutLimitError(parts.at(i));
        if (!limit.isEmpty()) {
            failure[i] = limit;
            return false;
        }
        try {
            std::unique_ptr<TReportDocument> doc = makeDocument(parts.at(i), width, m_bodyHeight);
            chunk[i].pages = doc->pageCount();
            // The document is created on the running thread, so it is moved to the preparing
            // thread, where it is drawn.
            if (doc->thread() != home)
                doc->moveToThread(home);
            chunk[i].doc = std::shared_ptr<TReportDocument>(doc.release());
        } catch (const std::exception &e) {
            failure[i] = QStringLiteral("در صفحه آرايي ناتمام ماند (%1)").arg(QString::fromLocal8Bit(e.what()));
            return false;
        }
        return true;
    });
    if (failed >= 0) {
        // A job that threw something other than std::exception leaves no message, so a generic one
        // is used.
        if (failures.at(failed).isEmpty())
            failures[failed] = QStringLiteral("در صفحه آرايي ناتمام ماند");
        // The failure is reported for the lowest failed part, with a 1-based part number and the
        // part count.
        m_error = parts.size() == 1
                      ? QStringLiteral("متن گزارش %1 و چاپ نشد.").arg(failures.at(failed))
                      : QStringLiteral("بخش %1 از %2 بخش گزارش %3 و گزارش چاپ نشد.")
                            .arg(failed + 1)
                            .arg(parts.size())
                            .arg(failures.at(failed));
        m_pageCount = 0;
        m_prepared = false;
        return false;
    }
    m_pageCount = 0;
    // Page numbers run on from part to part: parts of 3, 1 and 2 pages start at 0, 3 and 4, for 6
    // pages in all.
    for (Chunk &c : chunks) {
        c.firstPage = m_pageCount;
        m_pageCount += c.pages;
    }
    m_chunks = chunks;
    m_prepared = true;
    return true;
}

int TReport::pageCount()
{
    // Prepares on first use; after a failed prepare the count is 0.
    if (!m_prepared)
        prepare();
    return m_pageCount;
}

QTextDocument *TReport::document()
{
    if (!m_prepared && !prepare())
        return nullptr;
    // With one part its document is returned. With several, one document for the whole HTML is
    // built on first request and owned by the report.
    if (m_chunks.size() == 1)
        return m_chunks.first().doc.get();
    if (!m_fullDocument) {
        const TReportPageSetup &ps = m_template.page();
        m_fullDocument = makeDocument(m_preparedHtml, (ps.sizeMm.width() - ps.marginsMm.left() - ps.marginsMm.right()) * kPxPerMm,
                                      m_bodyHeight);
    }
    return m_fullDocument.get();
}

void TReport::renderPage(QPainter *painter, int page)
{
    if (!m_prepared && !prepare())
        return;
    const TReportPageSetup &ps = m_template.page();
    const qreal left = ps.marginsMm.left() * kPxPerMm;
    const qreal top = ps.marginsMm.top() * kPxPerMm;
    const qreal width = (ps.sizeMm.width() - ps.marginsMm.left() - ps.marginsMm.right()) * kPxPerMm;
    const qreal bottom = (ps.sizeMm.height() - ps.marginsMm.bottom()) * kPxPerMm;
    const qreal bodyHeight = m_bodyHeight;
    // Finds the first part starting after the page, then steps back one. With starts 0, 3 and 4,
    // page 3 lands on the part starting at 3, with local page 0. No parts means nothing is drawn.
    auto chunk = std::upper_bound(m_chunks.cbegin(), m_chunks.cend(), page,
                                  [](int p, const Chunk &c) { return p < c.firstPage; });
    if (chunk == m_chunks.cbegin())
        return;
    --chunk;
    const int local = page - chunk->firstPage;

    // Everything here is in 96-dpi pixels; callers scale the painter to the device.
    QAbstractTextDocumentLayout::PaintContext pc;
    pc.palette.setColor(QPalette::Text, Qt::black);

    if (TReportDocument *h = headerFooterDocument(true, page)) {
        painter->save();
        painter->translate(left, top);
        pc.clip = QRectF(0, 0, width, m_headerHeight);
        h->documentLayout()->draw(painter, pc);
        painter->restore();
    }
    painter->save();
    // The part is one long layout, so it is shifted up by the pages before this one and clipped to
    // one body height. With local 2 and a body of 900 px, layout rows 1800 to 2700 appear just
    // below the header.
    painter->translate(left, top + m_headerHeight - local * bodyHeight);
    pc.clip = QRectF(0, local * bodyHeight, width, bodyHeight);
    painter->setClipRect(pc.clip);
    chunk->doc->documentLayout()->draw(painter, pc);
    painter->restore();
    if (TReportDocument *f = headerFooterDocument(false, page)) {
        painter->save();
        // The footer sits against the bottom margin, whatever the body fills.
        painter->translate(left, bottom - m_footerHeight);
        pc.clip = QRectF(0, 0, width, m_footerHeight);
        f->documentLayout()->draw(painter, pc);
        painter->restore();
    }
}

QImage TReport::pageImage(int page, qreal dpi)
{
    const QSizeF mm = pageSizeMm();
    // A 210 mm page at 150 dpi is 1240 pixels wide, and 150 dpi stored as dots per metre is 5906.
    QImage image(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps renderPage()'s 96-dpi pixels onto the image's resolution.
    p.scale(dpi / 96.0, dpi / 96.0);
    renderPage(&p, page);
    return image;
}

bool TReport::paint(QPagedPaintDevice *device)
{
    if (!m_prepared && !prepare())
        return false;
    QSizeF mm = pageSizeMm();
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // A wider-than-tall page is passed to the device as a portrait size with landscape
    // orientation.
    if (mm.width() > mm.height()) {
        mm.transpose();
        orientation = QPageLayout::Landscape;
    }
    if (auto *printer = dynamic_cast<QPrinter *>(device))
        printer->setFullPage(true);
    device->setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter), orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(device)) {
        m_error = QStringLiteral("چاپگر يا پرونده خروجي آماده نيست");
        return false;
    }
    // Scales renderPage()'s 96-dpi pixels to the device's logical resolution.
    const qreal sx = device->logicalDpiX() / 96.0;
    const qreal sy = device->logicalDpiY() / 96.0;
    for (int i = 0; i < m_pageCount; ++i) {
        // newPage() is called before every page after the first; if it fails, painting stops and
        // the error is set.
        if (i > 0 && !device->newPage()) {
            m_error = QStringLiteral("صفحه تازه در خروجي ساخته نشد");
            return false;
        }
        painter.save();
        painter.scale(sx, sy);
        renderPage(&painter, i);
        painter.restore();
    }
    return painter.end();
}

bool TReport::print(QPrinter *printer)
{
    if (!paint(printer))
        return false;
    // Emitted only after every page has painted without error.
    Q_EMIT printed();
    return true;
}

void TReport::showPreview(QWidget *parent, bool modal)
{
    if (!m_prepared)
        prepare();
    auto *preview = new TReportPreview(this, parent);
    // A modal preview is deleted as soon as it closes; a modeless one deletes itself when closed.
    if (modal) {
        preview->exec();
        delete preview;
    } else {
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
    }
}

bool TReport::design(QWidget *parent)
{
    TReportDesigner designer(this, parent);
    designer.exec();
    // True only if the designer saved the template.
    return designer.saved();
}

bool TReport::exportPdf(const QString &file)
{
    // Each export clears the list first, so after a failure it is empty; on success it names the
    // file written.
    m_exported.clear();
    if (!ReportExport::pdf(*this, file, &m_error))
        return false;
    m_exported.append(file);
    return true;
}

bool TReport::exportHtml(const QString &file)
{
    m_exported.clear();
    if (!ReportExport::html(*this, file, &m_error))
        return false;
    m_exported.append(file);
    return true;
}

bool TReport::exportImage(const QString &file, const QString &format, bool singleFile, int quality, qreal dpi)
{
    m_exported.clear();
    // The image export is given the list itself so it can record each file it writes.
    return ReportExport::image(*this, file, format, singleFile, quality, dpi, &m_exported, &m_error);
}

bool TReport::exportOdf(const QString &file)
{
    m_exported.clear();
    if (!ReportExport::odf(*this, file, &m_error))
        return false;
    m_exported.append(file);
    return true;
}

bool TReport::exportXlsx(const QString &file)
{
    m_exported.clear();
    if (!ReportExport::xlsx(*this, file, &m_error))
        return false;
    m_exported.append(file);
    return true;
}
