#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

// What every benchmark shares: the server it runs against, databases of its
// own with the current schema (dropped at the end unless --keep), statements
// run by text while seeding, and timings kept as samples and printed in the
// one line form bench/run.sh reads (bench/README.md).
//
//   BenchServer server(QStringLiteral("bench_topic"));
//   if (!server.found() || !server.openOwnDatabase() || !benchRun(kSeed)) return 1;
//   BenchSamples keys;
//   for (const QChar ch : text) keys.time([&] { box->insert(QString(ch)); });
//   benchFigure(QStringLiteral("search keystroke"), keys, 50);

// Standard output, shared by every line a benchmark prints.
QTextStream &benchOut();

class BenchServer
{
public:
    // Reads "--host SOCKET_DIR" and "--keep" from the program's arguments.
    // The server defaults to $TELVARINO_TEST_PGHOST, else to the socket_dir
    // of build/testdb beside the program's folder; the user to
    // $TELVARINO_TEST_PGUSER. `prefix` names the databases it makes.
    explicit BenchServer(const QString &prefix);
    // Closes the default connection and drops every database it made,
    // unless --keep was given.
    ~BenchServer();
    BenchServer(const BenchServer &) = delete;
    BenchServer &operator=(const BenchServer &) = delete;

    // False (having said why) when no server was named or found.
    bool found() const;
    QString host() const { return m_host; }
    QString user() const { return m_user; }
    // The value after `option` among the arguments ("--runs 5"), or `fallback`.
    QString argument(const QString &option, const QString &fallback = QString()) const;

    // A connection to the server's database `database` under `connection`
    // (not opened).
    QSqlDatabase connection(const QString &connection, const QString &database) const;

    // Creates a database with the base schema and every definition, named
    // `<prefix>_<pid>` and then `_<n>` for each further one, or as `*name`
    // says when it comes filled in; false (having said why) when it could
    // not. The name goes to `name`.
    bool createDatabase(QString *name);
    // Counts a database the benchmark made by other means (a restore's
    // copy) among its own: dropped at the end unless --keep.
    void adoptDatabase(const QString &name) { if (!m_made.contains(name)) m_made << name; }
    // Drops a database made here, at once.
    void dropDatabase(const QString &name);
    // Creates the benchmark's own database (named `name` when given) and
    // opens it as the default connection.
    bool openOwnDatabase(const QString &name = QString());
    QString ownDatabase() const { return m_own; }

private:
    QString m_prefix;
    QString m_host;
    QString m_user;
    QStringList m_arguments;
    QStringList m_made;
    QString m_own;
    bool m_keep = false;
};

// Runs statements on the default connection, in order; the first failure is
// printed with its statement and ends the run.
bool benchRun(const QString &sql);
template <std::size_t N>
bool benchRun(const char *const (&statements)[N])
{
    for (const char *sql : statements)
        if (!benchRun(QString::fromUtf8(sql)))
            return false;
    return true;
}
// The first value of the first row, or an invalid value.
QVariant benchScalar(const QString &sql);

// Writes the fixture bench/fixtures/<name>.qz (packed with qCompress)
// unpacked to `path`; false (having said why) when it is missing or cannot be
// written.
bool benchUnpackFixture(const QString &name, const QString &path);

// Times of one figure, in microseconds.
class BenchSamples
{
public:
    void add(qint64 us) { m_us << us; }
    template <class F>
    void time(F &&work)
    {
        QElapsedTimer timer;
        timer.start();
        work();
        add(timer.nsecsElapsed() / 1000);
    }
    bool isEmpty() const { return m_us.isEmpty(); }
    qsizetype count() const { return m_us.size(); }
    double medianMs() const;
    double worstMs() const;
    // The time within which `percent` of the samples fall.
    double percentileMs(int percent) const;
    // Adds "<percent>% within X ms" to text(), for figures whose tail matters.
    void showPercentile(int percent) { m_percent = percent; }
    // "median 3.1 ms, worst 12.4 ms over 200"
    QString text() const;

private:
    QList<qint64> m_us;
    int m_percent = 0;
};

// Prints "<name>: median 3.1 ms, worst 12.4 ms over 200 (target < 50 ms)":
// the median is the figure held against the target.
void benchFigure(const QString &name, const BenchSamples &samples, double targetMs);
// The same with "(no target; <why>)".
void benchFigure(const QString &name, const BenchSamples &samples, const QString &noTargetWhy);
