#include "RecordsWindows.h"

#include "FrmAnsRepKartJalase.h"
#include "WindowRegistry.h"

// Letters, cards and member lists printed from the pick lists.
void registerRecordsPrintWindows()
{
    RegisterWindowClass<TFrmAnsRepKartJalase>(QStringLiteral("TFrmAnsRepKartJalase"));
}
