#include "TestSupport.h"

#include <QCoreApplication>

QString TestSupport::programDir()
{
    const QString dir = qEnvironmentVariable("TELVARINO_PROGRAM_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin") : dir;
}

QString TestSupport::sourceDir()
{
    return qEnvironmentVariable("TELVARINO_SOURCE_DIR");
}
