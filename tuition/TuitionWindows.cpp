#include "TuitionWindows.h"

#include "FrmSalPayRollGroup.h"
#include "FrmSalPayRollGroupList.h"
#include "FrmSalRecive.h"
#include "FrmSalSection.h"
#include "FrmSalEntesab.h"
#include "FrmSalShahriye.h"
#include "FrmSalTakhsisShahriye.h"
#include "WindowRegistry.h"

void registerTuitionWindows()
{
    RegisterWindowClass<TFrmSalPayRollGroup>(QStringLiteral("TFrmSalPayRollGroup"));
    RegisterWindowClass<TFrmSalSection>(QStringLiteral("TFrmSalSection"));
    RegisterWindowClass<TFrmSalPayRollGroupList>(QStringLiteral("TFrmSalPayRollGroupList"));
    RegisterWindowClass<TFrmSalTakhsisShahriye>(QStringLiteral("TFrmSalTakhsisShahriye"));
    RegisterWindowClass<TFrmSalShahriye>(QStringLiteral("TFrmSalShahriye"));
    RegisterWindowClass<TFrmSalEntesab>(QStringLiteral("TFrmSalEntesab"));
    RegisterWindowClass<TFrmSalRecive>(QStringLiteral("TFrmSalRecive"));
}
