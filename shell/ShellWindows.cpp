#include "ShellWindows.h"

#include "FrmAnsAbout.h"
#include "FrmAnsAlphabetEdit.h"
#include "FrmAnsBackup_New.h"
#include "FrmAnsDeleteData.h"
#include "FrmAnsZipFiles.h"
#include "FrmUpgradeIVR.h"
#include "FrmAnsRestoreData.h"
#include "FrmAnsHistory.h"
#include "FrmAnsSkin.h"
#include "FrmExitSave.h"
#include "FrmSdiChangePassAdmin.h"
#include "WindowRegistry.h"

void registerShellWindows()
{
    RegisterWindowClass<TFrmSdiChangePassAdmin>(QStringLiteral("TFrmSdiChangePassAdmin"));
    RegisterWindowClass<TFrmExitSave>(QStringLiteral("TFrmExitSave"));
    RegisterWindowClass<TFrmAnsSkin>(QStringLiteral("TFrmAnsSkin"));
    RegisterWindowClass<TFrmAnsAbout>(QStringLiteral("TFrmAnsAbout"));
    RegisterWindowClass<TFrmAnsHistory>(QStringLiteral("TFrmAnsHistory"));
    RegisterWindowClass<TFrmAnsBackup_New>(QStringLiteral("TFrmAnsBackup_New"));
    RegisterWindowClass<TFrmAnsRestoreData>(QStringLiteral("TFrmAnsRestoreData"));
    RegisterWindowClass<TFrmAnsDeleteData>(QStringLiteral("TFrmAnsDeleteData"));
    RegisterWindowClass<TFrmAnsAlphabetEdit>(QStringLiteral("TFrmAnsAlphabetEdit"));
    RegisterWindowClass<TFrmAnsZipFiles>(QStringLiteral("TFrmAnsZipFiles"));
    RegisterWindowClass<TFrmUpgradeIVR>(QStringLiteral("TFrmUpgradeIVR"));
}
