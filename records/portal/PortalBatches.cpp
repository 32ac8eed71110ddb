/*
 * Drives one batched upload at a time. run clears or keeps the per-key memory, then builds the
 * list of unconfirmed batch numbers. next sends the first of them, and the answer's callback
 * records a confirmation or a failure, adds to progress and calls next again. When the list is
 * empty or an abort was seen, next stores the outcome, keeps or drops the key's memory and calls
 * done.
 */
#include "PortalBatches.h"

#include <QPointer>

QStringList TPortalBatches::padded(QStringList values)
{
    while (values.size() < BatchSize)
        values << QString();
    return values;
}

QList<double> TPortalBatches::padded(QList<double> values)
{
    while (values.size() < BatchSize)
        values << 0.0;
    return values;
}

void TPortalBatches::run(const QString &key, int rowCount, bool retry, SendBatch send, Accepted accepted,
                         std::function<void(int)> progress, std::function<void(const Outcome &)> done)
{
    m_key = key;
    m_rowCount = rowCount;
    m_send = std::move(send);
    m_accepted = std::move(accepted);
    m_progress = std::move(progress);
    m_done = std::move(done);
    m_outcome = Outcome();
    m_aborted = false;
    m_rowsDone = 0;
    // Confirmations carry over only into a retry with the same row count. For example, a retry
    // over 200 rows after a run over 178 rows starts over and sends all three batches.
    if (!retry || m_rowCounts.value(key, -1) != rowCount) {
        m_confirmed.remove(key);
        m_rowCounts.insert(key, rowCount);
    }
    const QSet<int> confirmed = m_confirmed.value(key);
    m_todo.clear();
    // Ceiling division: 178 rows make 2 batches, and 179 make 3, the last holding one row.
    const int batches = (rowCount + BatchSize - 1) / BatchSize;
    for (int b = 0; b < batches; ++b) {
        // Batches already confirmed count toward progress at once. min trims the last, shorter
        // batch.
        if (confirmed.contains(b))
            m_rowsDone += std::min(BatchSize, rowCount - b * BatchSize);
        else
            m_todo << b;
    }
    m_running = true;
    next();
}

void TPortalBatches::next()
{
    if (m_aborted || m_todo.isEmpty()) {
        m_running = false;
        m_outcome.aborted = m_aborted;
        // A clean run forgets the key. An abort or any failed batch keeps it, so a retry can
        // follow.
        if (!m_aborted && m_outcome.failed == 0) {
            m_confirmed.remove(m_key);
            m_rowCounts.remove(m_key);
        } else {
            // operator[] inserts an empty set if there is none, so hasUnconfirmed is true even
            // when no batch at all was confirmed.
            m_confirmed[m_key];   // there is something to retry
        }
        if (m_done)
            m_done(m_outcome);
        return;
    }
    const int batch = m_todo.takeFirst();
    const int first = batch * BatchSize;
    const int count = std::min(BatchSize, m_rowCount - first);
    // The answer may come after this object is gone; the guard turns the callback into a no-op
    // then.
    QPointer<TPortalBatches> self(this);
    m_send(first, count, [self, batch, count](const TPortalAnswer &answer) {
        // After abort the answer is not counted, but next still runs while running is set, so done
        // reports the run as aborted.
        if (!self || self->m_aborted) {
            if (self && self->m_running)
                self->next();
            return;
        }
        ++self->m_outcome.batches;
        self->m_outcome.last = answer;
        if (answer.ok && (!self->m_accepted || self->m_accepted(answer))) {
            self->m_confirmed[self->m_key].insert(batch);
        } else {
            ++self->m_outcome.failed;
            self->m_outcome.lastFailure = answer;
        }
        self->m_rowsDone += count;
        if (self->m_progress)
            self->m_progress(self->m_rowsDone);
        self->next();
    });
}

void TPortalBatches::abort()
{
    m_aborted = true;
}
