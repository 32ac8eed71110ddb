/*
 * Registers every attendance window with the window registry, each under a name string spelled
 * exactly like its class, so code can build a window from its name alone. The entries are grouped
 * by task: shifts and calendars, card and group maintenance, card printing, punch review and SMS
 * rules, and the monthly reports.
 */
#include "AttendanceWindows.h"

#include "FrmAnsHelp.h"
#include "FrmAnsIoaChnageGroupKari.h"
#include "FrmAnsIoaKarkard.h"
#include "FrmAnsIoaReportSatri.h"
#include "FrmAnsIoaManageKart.h"
#include "FrmAnsIoaPersonPrintKart.h"
#include "FrmAnsIoaPrintKart.h"
#include "FrmGroupKari.h"
#include "FrmHoliday.h"
#include "FrmShift.h"
#include "FrmTaghvimSalane.h"
#include "WindowRegistry.h"
#include "FrmAnsIoReport.h"
#include "FrmAnsIoCreateInOut.h"
#include "FrmAnsIoaSMSSeting.h"

void registerAttendanceWindows()
{
    // Shifts, work groups with their calendars, holidays.
    RegisterWindowClass<TFrmShift>(QStringLiteral("TFrmShift"));
    RegisterWindowClass<TFrmGroupKari>(QStringLiteral("TFrmGroupKari"));
    RegisterWindowClass<TFrmTaghvimSalane>(QStringLiteral("TFrmTaghvimSalane"));
    RegisterWindowClass<TFrmHoliday>(QStringLiteral("TFrmHoliday"));
    RegisterWindowClass<TFrmAnsHelp>(QStringLiteral("TFrmAnsHelp"));
    // Card numbers and group membership of many members at once.
    RegisterWindowClass<TFrmAnsIoaManageKart>(QStringLiteral("TFrmAnsIoaManageKart"));
    RegisterWindowClass<TFrmAnsIoaChnageGroupKari>(QStringLiteral("TFrmAnsIoaChnageGroupKari"));
    // Printed cards.
    RegisterWindowClass<TFrmAnsIoaPrintKart>(QStringLiteral("TFrmAnsIoaPrintKart"));
    RegisterWindowClass<TFrmAnsIoaPersonPrintKart>(QStringLiteral("TFrmAnsIoaPersonPrintKart"));
    // Punch review and the attendance SMS rules.
    RegisterWindowClass<TFrmAnsIoReport>(QStringLiteral("TFrmAnsIoReport"));
    // TFrmAnsIoReport::ChangeCurrent creates the punch editor by this exact name and casts the
    // result. Under any other name, double-clicking a punch opens no editor.
    RegisterWindowClass<TFrmAnsIoCreateInOut>(QStringLiteral("TFrmAnsIoCreateInOut"));
    RegisterWindowClass<TFrmAnsIoaSMSSeting>(QStringLiteral("TFrmAnsIoaSMSSeting"));
    // Monthly worked hours and the monthly grid.
    RegisterWindowClass<TFrmAnsIoaKarkard>(QStringLiteral("TFrmAnsIoaKarkard"));
    RegisterWindowClass<TFrmAnsIoaReportSatri>(QStringLiteral("TFrmAnsIoaReportSatri"));
}
