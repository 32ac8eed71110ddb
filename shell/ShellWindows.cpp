#include "ShellWindows.h"

#include "FrmSdiChangePassAdmin.h"
#include "WindowRegistry.h"

void registerShellWindows()
{
    RegisterWindowClass<TFrmSdiChangePassAdmin>(QStringLiteral("TFrmSdiChangePassAdmin"));
}
