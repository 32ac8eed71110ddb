#pragma once
#include "TaviloSchool.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

// Rows sent to the portal in batches of 89, one call after the other, with a
// memory of which batches the portal confirmed: per kind of data and portal
// domain, so that after a failure a retry sends only the batches that did not
// arrive. The memory is dropped once every batch is confirmed, or when the
// rows to send are no longer the same number.
class TPortalBatches : public QObject
{
    Q_OBJECT
public:
    static constexpr int BatchSize = 89;

    struct Outcome {
        int batches = 0;        // calls made in this run
        int failed = 0;         // of which failed or refused
        bool aborted = false;
        TPortalAnswer lastFailure;
        TPortalAnswer last;     // the last answer (a score upload reports its result)
    };
    // Sends rows first .. first + count - 1 as one call and answers.
    using SendBatch = std::function<void(int first, int count, TPortalClient::Callback answer)>;
    // Whether an answer counts as the portal taking the batch.
    using Accepted = std::function<bool(const TPortalAnswer &)>;

    explicit TPortalBatches(QObject *parent = nullptr) : QObject(parent) {}

    // Starts a run over rowCount rows; with retry, only the batches not yet
    // confirmed for this key. Progress counts rows; done runs once at the end.
    void run(const QString &key, int rowCount, bool retry, SendBatch send, Accepted accepted,
             std::function<void(int rowsDone)> progress, std::function<void(const Outcome &)> done);
    bool hasUnconfirmed(const QString &key) const { return m_confirmed.contains(key); }
    void forget(const QString &key) { m_confirmed.remove(key); m_rowCounts.remove(key); }
    // Stops after the call under way (whose answer is then ignored).
    void abort();
    bool running() const { return m_running; }

    // Pads an array to the batch length: empty texts, zeros.
    static QStringList padded(QStringList values);
    static QList<double> padded(QList<double> values);

private:
    void next();

    QHash<QString, QSet<int>> m_confirmed;
    QHash<QString, int> m_rowCounts;
    QString m_key;
    QList<int> m_todo;
    int m_rowCount = 0, m_rowsDone = 0;
    bool m_running = false, m_aborted = false;
    SendBatch m_send;
    Accepted m_accepted;
    std::function<void(int)> m_progress;
    std::function<void(const Outcome &)> m_done;
    Outcome m_outcome;
};
