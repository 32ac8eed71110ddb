/*
 * Registers each window of the shell folder under its class name, pairing the name with a way to
 * build the window for a given owner. Most entries register the class itself. The name
 * TFrmAnsAcsChangePass instead goes to a factory that chooses between two windows each time it is
 * called. That choice depends on who is logged in at that moment, not at registration.
 */
#include "ShellWindows.h"

#include "FrmAnsAbout.h"
#include "FrmAnsAcsChangePass.h"
#include "FrmAnsAcsDefAccess.h"
#include "FrmAnsAcsGroupUserDef.h"
#include "FrmAnsAcsGroupUserList.h"
#include "FrmAnsAcsUserInGroupDef.h"
#include "FrmAnsAcsUserInGroupList.h"
#include "FrmAnsLogList.h"
#include "FrmAnsLoginDef.h"
#include "FrmAnsLoginList.h"
#include "FrmAnsUserDef.h"
#include "FrmAnsUserList.h"
#include "FrmCUAnsScore.h"
#include "LoginContext.h"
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
    // Registered under its own name as well, so it can be opened directly and not only through the
    // TFrmAnsAcsChangePass factory below.
    RegisterWindowClass<TFrmSdiChangePassAdmin>(QStringLiteral("TFrmSdiChangePassAdmin"));
    RegisterWindowClass<TFrmExitSave>(QStringLiteral("TFrmExitSave"));
    RegisterWindowClass<TFrmAnsSkin>(QStringLiteral("TFrmAnsSkin"));
    RegisterWindowClass<TFrmAnsAbout>(QStringLiteral("TFrmAnsAbout"));
    RegisterWindowClass<TFrmAnsHistory>(QStringLiteral("TFrmAnsHistory"));
    // Users, logins and groups.
    RegisterWindowClass<TFrmAnsUserList>(QStringLiteral("TFrmAnsUserList"));
    RegisterWindowClass<TFrmAnsUserDef>(QStringLiteral("TFrmAnsUserDef"));
    RegisterWindowClass<TFrmAnsLoginList>(QStringLiteral("TFrmAnsLoginList"));
    RegisterWindowClass<TFrmAnsLoginDef>(QStringLiteral("TFrmAnsLoginDef"));
    RegisterWindowClass<TFrmAnsAcsGroupUserList>(QStringLiteral("TFrmAnsAcsGroupUserList"));
    RegisterWindowClass<TFrmAnsAcsGroupUserDef>(QStringLiteral("TFrmAnsAcsGroupUserDef"));
    RegisterWindowClass<TFrmAnsAcsUserInGroupList>(QStringLiteral("TFrmAnsAcsUserInGroupList"));
    RegisterWindowClass<TFrmAnsAcsUserInGroupDef>(QStringLiteral("TFrmAnsAcsUserInGroupDef"));
    RegisterWindowClass<TFrmAnsLogList>(QStringLiteral("TFrmAnsLogList"));
    RegisterWindowClass<TFrmAnsAcsDefAccess>(QStringLiteral("TFrmAnsAcsDefAccess"));
    RegisterWindowClass<TFrmCUAnsScore>(QStringLiteral("TFrmCUAnsScore"));
    // The built-in administrator has no login row: his password lives in the
    // administrator file and is changed by its own window.
    RegisterWindowClass(QStringLiteral("TFrmAnsAcsChangePass"), [](QWidget *owner) -> QWidget * {
        // LoginContext() is read on every call, so the window follows the user logged in when it
        // is built. Any other user id gets the ordinary password window.
        if (LoginContext().UserId == BuiltInAdminId)
            return new TFrmSdiChangePassAdmin(owner);
        return new TFrmAnsAcsChangePass(owner);
    });
    // Backup, restore, deletion and maintenance windows, each registered by type under its own
    // class name.
    RegisterWindowClass<TFrmAnsBackup_New>(QStringLiteral("TFrmAnsBackup_New"));
    RegisterWindowClass<TFrmAnsRestoreData>(QStringLiteral("TFrmAnsRestoreData"));
    RegisterWindowClass<TFrmAnsDeleteData>(QStringLiteral("TFrmAnsDeleteData"));
    RegisterWindowClass<TFrmAnsAlphabetEdit>(QStringLiteral("TFrmAnsAlphabetEdit"));
    RegisterWindowClass<TFrmAnsZipFiles>(QStringLiteral("TFrmAnsZipFiles"));
    RegisterWindowClass<TFrmUpgradeIVR>(QStringLiteral("TFrmUpgradeIVR"));
}
