/*
 * Holds what the benchmarks share: one stdout stream; BenchServer, which finds the PostgreSQL
 * server, creates and drops databases and lists the ones it made; statement helpers on the default
 * connection; fixture unpacking; and the sample statistics behind each printed figure. A benchmark
 * builds BenchServer first, and openOwnDatabase then opens the default connection that benchRun
 * and benchScalar use. The destructor closes that connection before dropping the listed databases,
 * so the server object must outlive every use of them.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "BaseDatabase.h"

QTextStream &benchOut()
{
    // A function-local static, so every caller writes into one buffer.
    static QTextStream out(stdout);
    return out;
}

BenchServer::BenchServer(const QString &prefix)
    : m_prefix(prefix)
    , m_host(qEnvironmentVariable("TELVARINO_TEST_PGHOST"))
    , m_user(qEnvironmentVariable("TELVARINO_TEST_PGUSER", qEnvironmentVariable("USER")))
    , m_arguments(QCoreApplication::arguments())
{
    m_keep = m_arguments.contains(QStringLiteral("--keep"));
    // An explicit --host overrides the environment; the socket_dir file is read only when both are
    // empty, and only its first line is used, trimmed.
    m_host = argument(QStringLiteral("--host"), m_host);
    if (m_host.isEmpty()) {
        QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/../../testdb/socket_dir"));
        if (f.open(QIODevice::ReadOnly))
            m_host = QString::fromUtf8(f.readLine()).trimmed();
    }
}

BenchServer::~BenchServer()
{
    benchOut().flush();
    {
        // Passing false means the connection is fetched without being opened. The inner scope
        // releases the handle before removeDatabase, which Qt warns about while a handle is still
        // alive.
        QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection));
    if (m_keep) {
        for (const QString &name : std::as_const(m_made))
            benchOut() << "kept database " << name << "\n";
        return;
    }
    // dropDatabase() takes each name off the list: walk a copy.
    const QStringList made = m_made;
    for (const QString &name : made)
        dropDatabase(name);
}

bool BenchServer::found() const
{
    if (m_host.isEmpty())
        benchOut() << "no server: pass --host SOCKET_DIR or start the test cluster (./test.sh)\n";
    return !m_host.isEmpty();
}

QString BenchServer::argument(const QString &option, const QString &fallback) const
{
    const qsizetype at = m_arguments.indexOf(option);
    // at > 0 skips index 0, the program's own name. For example, {"bench", "--runs", "5"} gives
    // "5", while a trailing "--runs" with nothing after it gives the fallback.
    return at > 0 && at + 1 < m_arguments.size() ? m_arguments.at(at + 1) : fallback;
}

QSqlDatabase BenchServer::connection(const QString &connection, const QString &database) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(m_host);
    db.setUserName(m_user);
    db.setDatabaseName(database);
    return db;
}

bool BenchServer::createDatabase(QString *name)
{
    // Only an empty name is generated. For example, with pid 4242 the first name is
    // bench_upgrade_4242 and a second is bench_upgrade_4242_1. Because dropping a database takes
    // it off the list, a name can be reused once it has been dropped.
    if (name->isEmpty()) {
        *name = QStringLiteral("%1_%2").arg(m_prefix).arg(QCoreApplication::applicationPid());
        if (!m_made.isEmpty())
            *name += QStringLiteral("_%1").arg(m_made.size());
    }
    QString error;
    TBaseDatabase::Outcome outcome;
    {
        // An empty database name; the scope ends the handle before its connection is removed.
        const QSqlDatabase server = connection(QStringLiteral("bench_server"), QString());
        outcome = TBaseDatabase::ensureDatabase(server, *name, &error);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_server"));
    // Existed counts as a failure and is never added to the list, so this object never drops a
    // database it did not create.
    if (outcome != TBaseDatabase::Created) {
        benchOut() << "database creation failed: " << error << "\n";
        if (outcome == TBaseDatabase::Existed)
            benchOut() << *name << " exists already\n";
        return false;
    }
    m_made << *name;
    return true;
}

void BenchServer::dropDatabase(const QString &name)
{
    {
        // Connects to the postgres database, since PostgreSQL will not drop the database a session
        // is connected to. WITH (FORCE) ends other sessions on the target, and IF EXISTS lets a
        // name that is already gone pass without an error.
        QSqlDatabase admin = connection(QStringLiteral("bench_admin"), QStringLiteral("postgres"));
        QString error;
        if (!admin.open()) {
            error = admin.lastError().text();
        } else {
            QSqlQuery drop(admin);
            if (!drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                               .arg(TBaseDatabase::QuoteIdentifier(name))))
                error = drop.lastError().text();
        }
        // A database left behind fills the server run after run: say so.
        if (!error.isEmpty())
            benchOut() << "could not drop " << name << ": " << error << "\n";
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    // The name leaves the list even when the drop failed, so the destructor does not try it again.
    m_made.removeAll(name);
}

bool BenchServer::openOwnDatabase(const QString &name)
{
    // With no name given, m_own arrives empty and createDatabase writes the generated name into
    // it.
    m_own = name;
    if (!found() || !createDatabase(&m_own))
        return false;
    QSqlDatabase db = connection(QString::fromLatin1(QSqlDatabase::defaultConnection), m_own);
    if (!db.open()) {
        benchOut() << db.lastError().text() << "\n";
        return false;
    }
    return true;
}

bool benchRun(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        // Only the first 200 characters are shown, since seed statements can be long.
        benchOut() << "failed: " << q.lastError().text() << "\n" << sql.left(200) << "\n";
        benchOut().flush();
        return false;
    }
    return true;
}

QVariant benchScalar(const QString &sql)
{
    QSqlQuery q;
    // Returns an invalid value on failure or when there is no row; its toInt() is 0.
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

bool benchUnpackFixture(const QString &name, const QString &path)
{
    QFile packed(QStringLiteral(TELVARINO_SOURCE_DIR "/bench/fixtures/") + name + QStringLiteral(".qz"));
    QFile file(path);
    // The target file is opened, and so truncated, before anything is read. An empty qUncompress
    // result, as on corrupt data, is reported as missing.
    if (!packed.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly)
        || file.write(qUncompress(packed.readAll())) <= 0) {
        benchOut() << "missing fixture " << packed.fileName() << "\n";
        return false;
    }
    return true;
}

namespace {
// Takes the list by value, so sorting never reorders m_us.
QList<qint64> sorted(QList<qint64> us)
{
    std::sort(us.begin(), us.end());
    return us;
}
} // namespace

double BenchSamples::medianMs() const
{
    // For an even count this is the upper middle: with 4 samples it takes index 2, the third
    // smallest.
    return m_us.isEmpty() ? 0.0 : sorted(m_us).at(m_us.size() / 2) / 1000.0;
}

double BenchSamples::worstMs() const
{
    return m_us.isEmpty() ? 0.0 : *std::max_element(m_us.begin(), m_us.end()) / 1000.0;
}

double BenchSamples::percentileMs(int percent) const
{
    if (m_us.isEmpty())
        return 0.0;
    const QList<qint64> s = sorted(m_us);
    // With 200 samples and 95, the index is 190. With 100, the index would be 200; it is clamped
    // to 199, the worst sample.
    return s.at(std::min<qsizetype>(s.size() - 1, s.size() * percent / 100)) / 1000.0;
}

QString BenchSamples::text() const
{
    // Left out unless showPercentile set a positive percent.
    const QString tail = m_percent > 0
        ? QStringLiteral(", %1% within %2 ms").arg(m_percent).arg(percentileMs(m_percent), 0, 'f', 1)
        : QString();
    return QStringLiteral("median %1 ms%2, worst %3 ms over %4")
        .arg(medianMs(), 0, 'f', 1)
        .arg(tail)
        .arg(worstMs(), 0, 'f', 1)
        .arg(m_us.size());
}

void benchFigure(const QString &name, const BenchSamples &samples, double targetMs)
{
    benchOut() << name << ": " << samples.text() << " (target < " << targetMs << " ms)\n";
    benchOut().flush();
}

void benchFigure(const QString &name, const BenchSamples &samples, const QString &noTargetWhy)
{
    benchOut() << name << ": " << samples.text() << " (no target; " << noTargetWhy << ")\n";
    benchOut().flush();
}
