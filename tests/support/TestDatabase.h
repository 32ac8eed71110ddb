#pragma once
#include <QSqlDatabase>
#include <QString>

class QTemporaryDir;

// Each test executable works in a database of its own, cloned from
// telvarino_template on the test server that test.sh starts, so tests run in
// parallel and never share state. The clone is the default Qt SQL connection
// while the object lives and is dropped when it goes.
//
//   class TstX : public QObject {
//       TestDatabase db;              // created in initTestCase()
//       void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }
//   };
class TestDatabase
{
public:
    TestDatabase() = default;
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Creates the clone and opens the default connection to it.
    bool create(const QString &templateName = QStringLiteral("telvarino_template"));
    // create(), and from then on temporary files (previews, exported sheets)
    // go into `tmpDir`; false, with lastError(), when either fails.
    bool createWithTempDir(const QTemporaryDir &tmpDir);
    void drop();

    QString name() const { return m_name; }
    QString lastError() const { return m_error; }
    QSqlDatabase connection() const;

    // The server's socket folder and the role the tests log in as.
    static QString host();
    static QString user();
    // A maintenance connection to the server's postgres database.
    static QSqlDatabase maintenance(const QString &connectionName);

private:
    QString m_name;
    QString m_error;
};
