#include "TuitionWindows.h"

#include "FrmSalRecive.h"
#include "WindowRegistry.h"

void registerTuitionWindows()
{
    RegisterWindowClass<TFrmSalRecive>(QStringLiteral("TFrmSalRecive"));
}
