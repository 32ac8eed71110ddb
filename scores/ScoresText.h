#pragma once
#include <QString>

namespace Scores {
// The windows' Persian texts are written as UTF-8 literals.
inline QString G(const char *text) { return QString::fromUtf8(text); }
}
