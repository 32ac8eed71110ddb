/*
 * Gives each test executable a PostgreSQL database of its own. create derives a name from the
 * executable and its pid, drops any leftover of that name and clones a template over a temporary
 * "test_admin" connection. It then points the default Qt connection at the clone. drop closes the
 * default connection and drops the clone over a new maintenance connection; the destructor calls
 * drop, so the clone goes with the object.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

QString TestDatabase::host()
{
    // test.sh exports the socket folder; a bare ctest run finds it in the
    // test cluster that test.sh left beside the build.
    QString h = qEnvironmentVariable("TELVARINO_TEST_PGHOST");
    // The fallback reads the first line of socket_dir in the data folder. When neither source
    // gives anything, the host is empty and create() refuses to run.
    if (h.isEmpty()) {
        QFile f(qEnvironmentVariable("TELVARINO_TEST_DATA") + QStringLiteral("/socket_dir"));
        if (f.open(QIODevice::ReadOnly))
            h = QString::fromUtf8(f.readLine()).trimmed();
    }
    return h;
}

QString TestDatabase::user()
{
    const QString u = qEnvironmentVariable("TELVARINO_TEST_PGUSER");
    // Without the variable, the tests log in as the logged-in user's name.
    return u.isEmpty() ? qEnvironmentVariable("USER") : u;
}

QSqlDatabase TestDatabase::maintenance(const QString &connectionName)
{
    // Only host, user and database are set, with no port or password, so the login uses the socket
    // folder's default port.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(host());
    db.setUserName(user());
    db.setDatabaseName(QStringLiteral("postgres"));
    return db;
}

QSqlDatabase TestDatabase::connection() const
{
    return QSqlDatabase::database();
}

bool TestDatabase::createWithTempDir(const QTemporaryDir &tmpDir)
{
    // The clone is made before the folder is checked, so an invalid tmpDir returns false with the
    // database already open.
    if (!create())
        return false;
    if (!tmpDir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + tmpDir.errorString();
        return false;
    }
    // This changes TMPDIR for the whole test process, so temporary files made afterwards follow
    // it.
    qputenv("TMPDIR", QFile::encodeName(tmpDir.path()));
    return true;
}

bool TestDatabase::create(const QString &templateName)
{
    if (host().isEmpty()) {
        m_error = QStringLiteral("no test database server: run the tests through ./test.sh");
        return false;
    }
    // For example, ".../tst_dmsal" with pid 4321 gives "t_tst_dmsal_4321". Characters outside
    // [a-z0-9_] become "_", and only the last 40 are kept, so the name with its pid stays inside
    // PostgreSQL's 63-byte identifier limit.
    QString base = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    m_name = QStringLiteral("t_%1_%2").arg(base.right(40)).arg(QCoreApplication::applicationPid());

    {
        QSqlDatabase admin = maintenance(QStringLiteral("test_admin"));
        if (!admin.open()) {
            m_error = admin.lastError().text();
            return false;
        }
        QSqlQuery q(admin);
        const QString quoted = admin.driver()->escapeIdentifier(m_name, QSqlDriver::TableName);
        // The result is ignored: usually nothing of that name exists. FORCE ends any sessions
        // still attached to a leftover clone.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                        .arg(quoted, admin.driver()->escapeIdentifier(templateName, QSqlDriver::TableName)))) {
            m_error = q.lastError().text();
            // Clearing the name makes drop() do nothing, since no clone exists.
            m_name.clear();
            admin.close();
            return false;
        }
        admin.close();
    }
    // The connection is removed after the block has ended, when no QSqlDatabase copy of it is left
    // in use.
    QSqlDatabase::removeDatabase(QStringLiteral("test_admin"));

    QSqlDatabase db = QSqlDatabase::contains(QSqlDatabase::defaultConnection)
        ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
    db.setHostName(host());
    db.setUserName(user());
    db.setDatabaseName(m_name);
    // An open failure leaves m_name set, so drop() still removes the clone that was made.
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    return true;
}

void TestDatabase::drop()
{
    if (m_name.isEmpty())
        return;
    // The test's own session is closed before the drop.
    if (QSqlDatabase::contains(QSqlDatabase::defaultConnection))
        QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
    {
        QSqlDatabase admin = maintenance(QStringLiteral("test_admin"));
        if (admin.open()) {
            QSqlQuery q(admin);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                       .arg(admin.driver()->escapeIdentifier(m_name, QSqlDriver::TableName)));
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_admin"));
    // A cleared name makes a second call, such as an explicit drop() followed by the destructor,
    // do nothing.
    m_name.clear();
}

TestDatabase::~TestDatabase()
{
    drop();
}
