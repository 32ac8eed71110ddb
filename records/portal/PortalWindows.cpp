/*
 * Makes the web portal window creatable by its class name through the window registry.
 */
#include "PortalWindows.h"

#include "FrmTaviloWebService.h"
#include "WindowRegistry.h"

void registerRecordsPortalWindows()
{
    RegisterWindowClass<TFrmTaviloWebService>(QStringLiteral("TFrmTaviloWebService"));
}
