/*
 * Makes TFrmList creatable by its class name through the window registry.
 */
#include "FoundationWindows.h"

#include "FrmListStd.h"
#include "WindowRegistry.h"

void registerFoundationWindows()
{
    RegisterWindowClass<TFrmListStd>(QStringLiteral("TFrmListStd"));
}
