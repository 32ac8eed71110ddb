// A dataset of 50,000 rows by 12 columns from the real server opens, fills a
// QTableView and scrolls to its end, beside a plain QSqlQueryModel on the same
// query. Each variant runs in a child process of its own so memory figures do
// not mix; the rounds alternate the order.
//
//   bench_dataset [--host SOCKET_DIR] [--keep] [--rounds N]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// creates a database of its own and drops it afterwards (--keep leaves it).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <cstdio>

#include "BenchSupport.h"
#include "DataSet.h"
#include "DataSetModel.h"

namespace {
// Twelve columns ordered by id, so the last row is id 50,000 and column 2 is its name, which the
// end check in runChild reads.
const char *const kQuery =
    "SELECT id, code, name, family, father, class_name, birth, score, amount, active, mobile, note"
    " FROM bench_rows ORDER BY id";

// Resident memory of this process in KiB, from the VmRSS line of /proc/self/status. A line such as
// "VmRSS:    81234 kB" gives 81234: the six-character label is cut, the rest trimmed and its first
// word taken. Returns 0 when the file cannot be read or has no such line.
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// One variant in this process: prints "variant first_ms total_ms rss_kb".
int runChild(const BenchServer &server, const QString &variant, const QString &database)
{
    // The child opens its own connection named bench to the database the parent made; the TDataSet
    // variant below refers to that connection by name.
    QSqlDatabase db = server.connection(QStringLiteral("bench"), database);
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QTableView view;
    view.resize(1200, 800);
    view.verticalHeader()->setDefaultSectionSize(22);
    // Memory is sampled before either model exists, and the timer starts before the query runs, so
    // both figures include fetching from the server.
    const long before = rssKb();
    QElapsedTimer t;
    t.start();
    QAbstractItemModel *model = nullptr;
    QSqlQueryModel plain;
    TDataSet ds;
    TDataSetModel *dsModel = nullptr;
    // Only the model the variant names is given the query; the other stays empty.
    if (variant == QLatin1String("QSqlQueryModel")) {
        plain.setQuery(QSqlQuery(QString::fromLatin1(kQuery), db));
        model = &plain;
    } else {
        ds.setConnectionName(QStringLiteral("bench"));
        ds.setSql({QString::fromLatin1(kQuery)});
        if (!ds.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(ds.lastError()));
            return 1;
        }
        dsModel = new TDataSetModel(&ds, &view);
        model = dsModel;
    }
    view.setModel(model);
    if (dsModel) dsModel->attachView(&view);
    view.show();
    // Processing events and repainting the viewport forces the first screen of rows to be laid out
    // and painted, which is what the first figure covers.
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    const qint64 first = t.elapsed();
    // Scrolling to the end makes the model deliver the remaining rows. QSqlQueryModel reports only
    // the rows it has fetched, so the count of 50,000 checked below shows they all arrived.
    view.scrollToBottom();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    const qint64 total = t.elapsed();
    const int rows = model->rowCount();
    const QString last = model->data(model->index(rows - 1, 2)).toString();
    // A run that did not reach the end, read an empty last name, or stopped short of the scroll
    // bar's maximum fails instead of printing a figure.
    if (rows != 50000 || last.isEmpty() || view.verticalScrollBar()->value() != view.verticalScrollBar()->maximum()) {
        std::fprintf(stderr, "%s: not at the end (%d rows)\n", qPrintable(variant), rows);
        return 1;
    }
    // One line of four space-separated fields: the variant, both times in ms, and the memory
    // growth in KiB. The parent splits it on spaces.
    std::printf("%s %lld %lld %ld\n", qPrintable(variant), first, total, rssKb() - before);
    return 0;
}
}

int main(int argc, char **argv)
{
    // Offscreen only when neither a platform nor an X display is given, so the view can still be
    // watched on a desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The children are handed the server, the variant and the database:
    //   bench_dataset --host SOCKET_DIR --child VARIANT DATABASE
    BenchServer server(QStringLiteral("bench_dataset"));
    const QStringList args = app.arguments();
    // A process started with --child and two more arguments runs one variant and exits with its
    // result; index 0 is the program path, hence child > 0.
    const qsizetype child = args.indexOf(QStringLiteral("--child"));
    if (child > 0 && child + 2 < args.size())
        return runChild(server, args[child + 1], args[child + 2]);
    // At least one round, three by default.
    const int rounds = qMax(1, server.argument(QStringLiteral("--rounds"), QStringLiteral("3")).toInt());
    if (!server.openOwnDatabase())
        return 1;
    const QString database = server.ownDatabase();
    {
        // The table is made once in the parent, so every child reads the same rows; every fifth
        // note is NULL.
        QSqlQuery q;
        const bool ok = q.exec(QStringLiteral(
            "CREATE TABLE bench_rows AS SELECT g AS id, 100000 + g AS code,"
            " 'نام ' || g AS name, 'خانوادگي ' || (g * 7 % 9973) AS family, 'پدر ' || (g % 311) AS father,"
            " 'كلاس ' || (g % 40) AS class_name, timestamp '2010-01-01' + (g % 3650) * interval '1 day' AS birth,"
            " ((g % 2000) / 100.0)::numeric(5,2) AS score, (g * 1000)::numeric(19,4) AS amount,"
            " (g % 2)::smallint AS active, '0912' || lpad((g % 10000000)::text, 7, '0') AS mobile,"
            " CASE WHEN g % 5 = 0 THEN NULL ELSE 'توضيحات رديف ' || g END AS note"
            " FROM generate_series(1, 50000) g"));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 1;
        }
        // ANALYZE gives both variants' queries statistics to plan with.
        q.exec(QStringLiteral("ANALYZE bench_rows"));
    }

    struct Sum { qint64 first = 0, total = 0; long rss = 0; int n = 0; };
    QMap<QString, Sum> sums;
    int failures = 0;
    const QStringList variants{QStringLiteral("QSqlQueryModel"), QStringLiteral("TDataSet")};
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < 2; ++i) {
            // (i + r) % 2 swaps the order each round: round 0 runs QSqlQueryModel first and round
            // 1 TDataSet first, so neither is always the first to run.
            const QString v = variants[(i + r) % 2];
            QProcess process;
            process.start(app.applicationFilePath(),
                        {QStringLiteral("--host"), server.host(), QStringLiteral("--child"), v, database});
            // Each child gets up to 120 s.
            process.waitForFinished(120000);
            const QStringList out = QString::fromLatin1(process.readAllStandardOutput()).split(u' ');
            // A non-zero exit, or output that does not split into four fields, counts as a
            // failure; the child's stderr is passed on and the round goes on with the other
            // variant.
            if (process.exitCode() != 0 || out.size() != 4) {
                std::fprintf(stderr, "%s", process.readAllStandardError().constData());
                ++failures;
                continue;
            }
            Sum &s = sums[v];
            s.first += out[1].toLongLong();
            s.total += out[2].toLongLong();
            // The last field still carries the newline, hence trimmed.
            s.rss += out[3].trimmed().toLong();
            ++s.n;
        }
    }
    std::printf("50,000 rows x 12 columns: open, fill a QTableView, scroll to the end (mean of %d rounds)\n", rounds);
    std::printf("%-16s %14s %14s %14s\n", "", "first rows ms", "at end ms", "memory KiB");
    for (const QString &v : variants) {
        const Sum s = sums.value(v);
        if (s.n == 0) continue;
        // Means are integer divisions of the sums by the number of runs that succeeded.
        std::printf("%-16s %14lld %14lld %14ld\n", qPrintable(v), s.first / s.n, s.total / s.n, s.rss / s.n);
    }
    if (sums.value(variants[0]).n && sums.value(variants[1]).n) {
        // Ratio of the summed end times, TDataSet over QSqlQueryModel: 900 against 600 gives 1.50,
        // the limit. A zero denominator is raised to 1.
        const double ratio = double(sums[variants[1]].total) / qMax<qint64>(1, sums[variants[0]].total);
        std::printf("time ratio TDataSet / QSqlQueryModel: %.2f (target at most 1.50)\n", ratio);
    }
    // Exits with 1 if any child failed, even when both variants still printed figures.
    return failures ? 1 : 0;
}
