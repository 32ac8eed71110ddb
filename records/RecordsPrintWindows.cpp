/*
 * Registers each print window class with the window registry under a name string equal to its
 * class name, so each window can be created from that text.
 */
#include "RecordsWindows.h"

#include "FrmAnsRepDavatNameh.h"
#include "FrmAnsRepIntroduction.h"
#include "FrmAnsRepKargoziniPrs.h"
#include "FrmAnsRepKargoziniStd.h"
#include "FrmAnsRepKartJalase.h"
#include "FrmAnsRepRezayatOrdu.h"
#include "FrmAnsRepScan.h"
#include "FrmAnsTicket.h"
#include "WindowRegistry.h"

// Letters, cards and member lists printed from the pick lists.
void registerRecordsPrintWindows()
{
    // A name string that differed from the class name would register the window under that other
    // text.
    RegisterWindowClass<TFrmAnsRepDavatNameh>(QStringLiteral("TFrmAnsRepDavatNameh"));
    RegisterWindowClass<TFrmAnsRepKartJalase>(QStringLiteral("TFrmAnsRepKartJalase"));
    RegisterWindowClass<TFrmAnsRepIntroduction>(QStringLiteral("TFrmAnsRepIntroduction"));
    RegisterWindowClass<TFrmAnsRepKargoziniStd>(QStringLiteral("TFrmAnsRepKargoziniStd"));
    RegisterWindowClass<TFrmAnsRepKargoziniPrs>(QStringLiteral("TFrmAnsRepKargoziniPrs"));
    RegisterWindowClass<TFrmAnsRepRezayatOrdu>(QStringLiteral("TFrmAnsRepRezayatOrdu"));
    RegisterWindowClass<TFrmAnsRepScan>(QStringLiteral("TFrmAnsRepScan"));
    // No command opens it: the ticket form sends nothing.
    RegisterWindowClass<TFrmAnsTicket>(QStringLiteral("TFrmAnsTicket"));
}
