#include "SqlBatchRunner.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList TSqlBatchRunner::splitBatches(const QString &text)
{
    QStringList batches;
    QStringList current;
    const auto flush = [&] {
        const QString batch = current.join(QLatin1Char('\n')).trimmed();
        if (!batch.isEmpty())
            batches.append(batch);
        current.clear();
    };
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
            flush();
        else
            current.append(line);
    }
    flush();
    return batches;
}

TSqlBatchRunner::TSqlBatchRunner(const QSqlDatabase &db)
    : m_db(db)
{
}

static QString serverMessage(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("error %1").arg(error.nativeErrorCode()) : text;
}

bool TSqlBatchRunner::execBatch(const QString &sql, QString *error)
{
    QSqlQuery q(m_db);
    if (!m_savepoints) {
        if (q.exec(sql))
            return true;
        *error = serverMessage(q.lastError());
        return false;
    }
    if (!q.exec(QStringLiteral("SAVEPOINT tlv_batch"))) {
        *error = serverMessage(q.lastError());
        return false;
    }
    if (q.exec(sql)) {
        q.exec(QStringLiteral("RELEASE SAVEPOINT tlv_batch"));
        return true;
    }
    *error = serverMessage(q.lastError());
    q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tlv_batch"));
    q.exec(QStringLiteral("RELEASE SAVEPOINT tlv_batch"));
    return false;
}

// A batch of nothing but comments is nothing to run (the server answers it
// with an empty result that the driver takes for an error).
static bool commentsOnly(const QString &batch)
{
    for (const QString &line : batch.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1String("--")))
            return false;
    }
    return true;
}

bool TSqlBatchRunner::run(const QString &text)
{
    m_errorText.clear();
    m_batches = 0;
    m_failed = 0;
    for (const QString &batch : splitBatches(text)) {
        if (commentsOnly(batch))
            continue;
        ++m_batches;
        QString error;
        if (!execBatch(batch, &error)) {
            ++m_failed;
            m_errorText += error + QStringLiteral("\r\n");
        }
    }
    return m_failed == 0;
}
