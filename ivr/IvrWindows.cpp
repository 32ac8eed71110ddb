/*
 * Registers each IVR administration window class with the window registry, under a name string
 * spelt exactly like the class. The registrations are grouped by area: recordings and public
 * messages, then private and daily messages, then announced exams and the sound-file check, then
 * the call log and its reports.
 */
#include "IvrWindows.h"

#include "FrmAnsRecordSound.h"
#include "FrmAnsActiveAzmoonDef.h"
#include "FrmAnsActiveAzmoonList.h"
#include "FrmAnsControlSoundFile.h"
#include "FrmAnsIncomeCall.h"
#include "FrmAnsIncomeCallDateNemudar.h"
#include "FrmAnsIncomeCallDetail.h"
#include "FrmAnsPrintKart.h"
#include "FrmAnsRepTelGooyaAmalkard.h"
#include "FrmAnsGetVIPFileName.h"
#include "FrmAnsVIPMsgDef.h"
#include "FrmAnsVipMessage.h"
#include "FrmAnsVipMsgList.h"
#include "FrmAnsZabPublic.h"
#include "WindowRegistry.h"

void registerIvrWindows()
{
    // The string is the key that callers use to open a window by name. Changing a string here
    // breaks any caller that still asks for the old name, even though the class itself is
    // unchanged.
    RegisterWindowClass<TFrmAnsRecordSound>(QStringLiteral("TFrmAnsRecordSound"));
    RegisterWindowClass<TFrmAnsZabPublic>(QStringLiteral("TFrmAnsZabPublic"));
    // Private and daily messages.
    RegisterWindowClass<TFrmAnsVipMessage>(QStringLiteral("TFrmAnsVipMessage"));
    RegisterWindowClass<TFrmAnsGetVIPFileName>(QStringLiteral("TFrmAnsGetVIPFileName"));
    RegisterWindowClass<TFrmAnsVipMsgList>(QStringLiteral("TFrmAnsVipMsgList"));
    RegisterWindowClass<TFrmAnsVIPMsgDef>(QStringLiteral("TFrmAnsVIPMsgDef"));
    // Announced exams.
    RegisterWindowClass<TFrmAnsActiveAzmoonList>(QStringLiteral("TFrmAnsActiveAzmoonList"));
    RegisterWindowClass<TFrmAnsActiveAzmoonDef>(QStringLiteral("TFrmAnsActiveAzmoonDef"));
    RegisterWindowClass<TFrmAnsControlSoundFile>(QStringLiteral("TFrmAnsControlSoundFile"));
    // Call log.
    RegisterWindowClass<TFrmAnsIncomeCall>(QStringLiteral("TFrmAnsIncomeCall"));
    RegisterWindowClass<TFrmAnsIncomeCallDetail>(QStringLiteral("TFrmAnsIncomeCallDetail"));
    RegisterWindowClass<TFrmAnsIncomeCallDateNemudar>(QStringLiteral("TFrmAnsIncomeCallDateNemudar"));
    RegisterWindowClass<TFrmAnsPrintKart>(QStringLiteral("TFrmAnsPrintKart"));
    RegisterWindowClass<TFrmAnsRepTelGooyaAmalkard>(QStringLiteral("TFrmAnsRepTelGooyaAmalkard"));
}
