#pragma once
#include <QString>
#include <QVariant>

namespace TestSupport {
// The program folder the build laid out (templates, help pages, SqlSetup).
QString programDir();
// The source tree, for fixtures kept beside the tests.
QString sourceDir();
// Runs one statement on the default connection; a failure is printed with
// the statement.
bool exec(const QString &sql);
// The first column of the statement's first row; invalid when there is no
// row or the statement fails (printed).
QVariant scalar(const QString &sql);
}
