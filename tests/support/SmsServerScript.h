#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>

// Plays the SMS server on the test database: each run takes the waiting rows
// that are due (Send_FeedBack 0, attempts left, not held, send moment come),
// counts an attempt in TryNo and writes the status scripted for the row's
// number (3, delivered, unless scripted otherwise) with its dates. A status 0
// leaves the row waiting, as a failed attempt does. Held rows (IsValid 1)
// are never taken.
//
//   SmsServerScript server;
//   server.statusOf["09120000002"] = 9;     // wrong number
//   server.run(QDateTime::currentDateTime());
class SmsServerScript
{
public:
    QHash<QString, int> statusOf;
    int defaultStatus = 3;

    // The rows taken; -1 when a statement failed (printed).
    int run(const QDateTime &now);
};
