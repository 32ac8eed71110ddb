#include "RecordsWindows.h"

#include "FrmAnsStudentList.h"
#include "FrmAnsTeacherList.h"
#include "WindowRegistry.h"

void registerRecordsWindows()
{
    RegisterWindowClass<TFrmAnsStudentList>(QStringLiteral("TFrmAnsStudentList"));
    RegisterWindowClass<TFrmAnsTeacherList>(QStringLiteral("TFrmAnsTeacherList"));
}
