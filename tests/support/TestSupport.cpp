#include "TestSupport.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

QString TestSupport::programDir()
{
    const QString dir = qEnvironmentVariable("TELVARINO_PROGRAM_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin") : dir;
}

QString TestSupport::sourceDir()
{
    return qEnvironmentVariable("TELVARINO_SOURCE_DIR");
}

bool TestSupport::exec(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning("%s\n%s", qPrintable(sql.left(300)), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

QVariant TestSupport::scalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning("%s\n%s", qPrintable(sql.left(300)), qPrintable(q.lastError().text()));
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}
