#include "SmsWindows.h"

#include "FrmSmsDefaultSmsDef.h"
#include "FrmSmsDefaultSmsList.h"
#include "FrmSmsMenuPrvDef.h"
#include "FrmSmsMenuPrvList.h"
#include "FrmSmsPublicMenuDef.h"
#include "FrmSmsPublicMenuList.h"
#include "FrmSmsSetupSmsDef.h"
#include "FrmSmsSmsNumber.h"
#include "FrmSmsSmsNumberDef.h"
#include "WindowRegistry.h"

void registerSmsWindows()
{
    // Settings and the line.
    RegisterWindowClass<TFrmSmsSetupSmsDef>(QStringLiteral("TFrmSmsSetupSmsDef"));
    RegisterWindowClass<TFrmSmsSmsNumber>(QStringLiteral("TFrmSmsSmsNumber"));
    RegisterWindowClass<TFrmSmsSmsNumberDef>(QStringLiteral("TFrmSmsSmsNumberDef"));
    // Default texts and the reply menus.
    RegisterWindowClass<TFrmSmsDefaultSmsList>(QStringLiteral("TFrmSmsDefaultSmsList"));
    RegisterWindowClass<TFrmSmsDefaultSmsDef>(QStringLiteral("TFrmSmsDefaultSmsDef"));
    RegisterWindowClass<TFrmSmsPublicMenuList>(QStringLiteral("TFrmSmsPublicMenuList"));
    RegisterWindowClass<TFrmSmsPublicMenuDef>(QStringLiteral("TFrmSmsPublicMenuDef"));
    RegisterWindowClass<TFrmSmsMenuPrvList>(QStringLiteral("TFrmSmsMenuPrvList"));
    RegisterWindowClass<TFrmSmsMenuPrvDef>(QStringLiteral("TFrmSmsMenuPrvDef"));
}
