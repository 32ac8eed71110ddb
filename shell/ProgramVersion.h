#pragma once
#include <QString>

// The program's own version, the one place it is written: the title and status
// bar of the main window, the splash and the upgrade's comparison read it here.
inline QString ProgramVersion()
{
    return QStringLiteral("5.62.0");
}
