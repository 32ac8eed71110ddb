#pragma once
#include <QString>

namespace TestSupport {
// The program folder the build laid out (templates, help pages, SqlSetup).
QString programDir();
// The source tree, for fixtures kept beside the tests.
QString sourceDir();
}
