#include "IvrWindows.h"

#include "FrmAnsRecordSound.h"
#include "FrmAnsZabPublic.h"
#include "WindowRegistry.h"

void registerIvrWindows()
{
    RegisterWindowClass<TFrmAnsRecordSound>(QStringLiteral("TFrmAnsRecordSound"));
    RegisterWindowClass<TFrmAnsZabPublic>(QStringLiteral("TFrmAnsZabPublic"));
}
