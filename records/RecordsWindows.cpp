#include "RecordsWindows.h"

#include "FrmAnsStudentList.h"
#include "WindowRegistry.h"

void registerRecordsWindows()
{
    RegisterWindowClass<TFrmAnsStudentList>(QStringLiteral("TFrmAnsStudentList"));
}
