/*
 * Registers every SMS window class with the window registry, each under a string equal to its own
 * class name. The calls are grouped by kind: senders, settings and the line, default texts and
 * reply menus, contests and polls, and reports.
 */
#include "SmsWindows.h"

#include "FrmSmsDefaultSmsDef.h"
#include "FrmSmsDefaultSmsList.h"
#include "FrmSmsInputMobile.h"
#include "FrmSmsMenuPrvDef.h"
#include "FrmSmsMenuPrvList.h"
#include "FrmSmsPublicMenuDef.h"
#include "FrmSmsPublicMenuList.h"
#include "FrmSmsSendGroupSmsDef_NEW.h"
#include "FrmSmsSendOneSmsDef.h"
#include "FrmSmsSendReplyMany.h"
#include "FrmSmsSetupSmsDef.h"
#include "FrmSmsSmsNumber.h"
#include "FrmSmsSmsNumberDef.h"
#include "FrmSMSMosabegheChart.h"
#include "FrmSmsNajasanjiChart.h"
#include "FrmSmsNazarSanjiDef.h"
#include "FrmSmsNazarSanjiList.h"
#include "WindowRegistry.h"

#include "FrmSmsRepReciveSms.h"
#include "FrmSmsRepSendSms.h"
#include "FrmSmsSendKarname.h"
#include "FrmSmsBirthDay.h"

// Each name string must match its class name exactly, because it is the only link between the
// registered type and the name passed to RegisterWindowClass.
void registerSmsWindows()
{
    // Senders.
    RegisterWindowClass<TFrmSmsSendGroupSmsDef_NEW>(QStringLiteral("TFrmSmsSendGroupSmsDef_NEW"));
    RegisterWindowClass<TFrmSmsSendOneSmsDef>(QStringLiteral("TFrmSmsSendOneSmsDef"));
    RegisterWindowClass<TFrmSmsSendReplyMany>(QStringLiteral("TFrmSmsSendReplyMany"));
    RegisterWindowClass<TFrmSmsInputMobile>(QStringLiteral("TFrmSmsInputMobile"));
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
    // Contests and polls.
    RegisterWindowClass<TFrmSmsNazarSanjiList>(QStringLiteral("TFrmSmsNazarSanjiList"));
    RegisterWindowClass<TFrmSmsNazarSanjiDef>(QStringLiteral("TFrmSmsNazarSanjiDef"));
    RegisterWindowClass<TFrmSMSMosabegheChart>(QStringLiteral("TFrmSMSMosabegheChart"));
    RegisterWindowClass<TFrmSmsNajasanjiChart>(QStringLiteral("TFrmSmsNajasanjiChart"));
    // Report cards, birthday greetings and the sent and received reports.
    RegisterWindowClass<TFrmSmsSendKarname>(QStringLiteral("TFrmSmsSendKarname"));
    RegisterWindowClass<TFrmSmsBirthDay>(QStringLiteral("TFrmSmsBirthDay"));
    RegisterWindowClass<TFrmSmsRepSendSms>(QStringLiteral("TFrmSmsRepSendSms"));
    RegisterWindowClass<TFrmSmsRepReciveSms>(QStringLiteral("TFrmSmsRepReciveSms"));
}
