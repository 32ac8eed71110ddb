#include "IvrWindows.h"

#include "FrmAnsRecordSound.h"
#include "WindowRegistry.h"

void registerIvrWindows()
{
    RegisterWindowClass<TFrmAnsRecordSound>(QStringLiteral("TFrmAnsRecordSound"));
}
