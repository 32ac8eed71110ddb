#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Runs SQL text made of batches separated by "GO" lines, the form in which
// schema scripts and update files are written. Each batch is sent to the
// server on its own and the result of every statement in it is read: a batch
// whose second statement fails has failed (the server rolled it back). A
// batch that fails has its message collected and the run goes on with the
// next one.
class TSqlBatchRunner
{
public:
    // The batches of a text: a separator is a line that holds nothing but
    // "GO" (any case, blanks around it allowed); "GOTO" or "GO 5" are
    // ordinary text. Batches are trimmed; empty ones are dropped.
    static QStringList splitBatches(const QString &text);

    explicit TSqlBatchRunner(const QSqlDatabase &db = QSqlDatabase::database());

    // Inside a transaction a failing statement aborts it, so every batch then
    // runs under a savepoint of its own: a failure is rolled back alone and
    // the later batches still run (the caller decides whether to commit).
    void setUseSavepoints(bool on) { m_savepoints = on; }

    // Runs every batch of `text`; true when none of them failed.
    bool run(const QString &text);

    // The messages of the failed batches of the last run, each followed by CR LF.
    QString errorText() const { return m_errorText; }
    int batchCount() const { return m_batches; }
    int failedCount() const { return m_failed; }

private:
    bool execBatch(const QString &sql, QString *error);

    QSqlDatabase m_db;
    bool m_savepoints = false;
    QString m_errorText;
    int m_batches = 0;
    int m_failed = 0;
};
