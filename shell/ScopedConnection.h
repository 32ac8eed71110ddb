#pragma once
#include <QSqlDatabase>
#include <QString>

struct TDbAddress;

// A database connection of the calling thread under a name of its own,
// closed and removed when it goes out of scope: the maintenance, restore and
// update work opens one beside the station's connection and never touches
// that one.
//
//   TScopedConnection admin(station, QStringLiteral("postgres"));
//   QString error;
//   if (admin.open(&error))
//       QSqlQuery(admin.db()).exec(...);
class TScopedConnection
{
public:
    // The settings of `source`; its database unless `database` is given.
    explicit TScopedConnection(const QSqlDatabase &source, const QString &database = QString());
    // The values of `address` (read on another thread), to `database`.
    TScopedConnection(const TDbAddress &address, const QString &database);
    ~TScopedConnection();
    TScopedConnection(const TScopedConnection &) = delete;
    TScopedConnection &operator=(const TScopedConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // Opens it; false with the driver's error in `error` (when given).
    bool open(QString *error);

private:
    static QString uniqueName();
    QString m_name;
};
