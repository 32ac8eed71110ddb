/*
 * Makes the tuition and canteen windows creatable by name. Each RegisterWindowClass call ties a
 * string key to a window class, and each key spells out that class's own name.
 */
#include "TuitionWindows.h"

#include "FrmAnsBoofeJeton.h"
#include "FrmAnsBoofeSetting.h"
#include "FrmAnsJetonReport.h"
#include "FrmSalPayRollGroup.h"
#include "FrmSalPayRollGroupList.h"
#include "FrmSalRecive.h"
#include "FrmSalSection.h"
#include "FrmSalEntesab.h"
#include "FrmSalBedehi.h"
#include "FrmSalBestankari.h"
#include "FrmSalSMSBedehi.h"
#include "FrmSalRepCheck.h"
#include "FrmSalRepRecive.h"
#include "FrmSalRepService.h"
#include "FrmSalRepShahriye.h"
#include "FrmSalReportColi.h"
#include "FrmSalShahriye.h"
#include "FrmSalTakhsisShahriye.h"
#include "WindowRegistry.h"

void registerTuitionWindows()
{
    // Registration follows this list's order: the tuition windows come first, and the three
    // canteen windows come last.
    RegisterWindowClass<TFrmSalPayRollGroup>(QStringLiteral("TFrmSalPayRollGroup"));
    RegisterWindowClass<TFrmSalSection>(QStringLiteral("TFrmSalSection"));
    RegisterWindowClass<TFrmSalPayRollGroupList>(QStringLiteral("TFrmSalPayRollGroupList"));
    RegisterWindowClass<TFrmSalTakhsisShahriye>(QStringLiteral("TFrmSalTakhsisShahriye"));
    RegisterWindowClass<TFrmSalShahriye>(QStringLiteral("TFrmSalShahriye"));
    RegisterWindowClass<TFrmSalEntesab>(QStringLiteral("TFrmSalEntesab"));
    RegisterWindowClass<TFrmSalRecive>(QStringLiteral("TFrmSalRecive"));
    RegisterWindowClass<TFrmSalBedehi>(QStringLiteral("TFrmSalBedehi"));
    RegisterWindowClass<TFrmSalBestankari>(QStringLiteral("TFrmSalBestankari"));
    RegisterWindowClass<TFrmSalSMSBedehi>(QStringLiteral("TFrmSalSMSBedehi"));
    RegisterWindowClass<TFrmSalRepShahriye>(QStringLiteral("TFrmSalRepShahriye"));
    RegisterWindowClass<TFrmSalRepRecive>(QStringLiteral("TFrmSalRepRecive"));
    RegisterWindowClass<TFrmSalRepCheck>(QStringLiteral("TFrmSalRepCheck"));
    RegisterWindowClass<TFrmSalRepService>(QStringLiteral("TFrmSalRepService"));
    RegisterWindowClass<TFrmSalReportColi>(QStringLiteral("TFrmSalReportColi"));
    // The canteen.
    RegisterWindowClass<TFrmAnsBoofeJeton>(QStringLiteral("TFrmAnsBoofeJeton"));
    RegisterWindowClass<TFrmAnsJetonReport>(QStringLiteral("TFrmAnsJetonReport"));
    RegisterWindowClass<TFrmAnsBoofeSetting>(QStringLiteral("TFrmAnsBoofeSetting"));
}
