#include "ScoresWindows.h"

#include "FrmAnsCheckListGetFile.h"
#include "FrmAnsGetFileScore.h"
#include "FrmAnsLessonColGetFile.h"
#include "FrmAnsRepExcellScore.h"
#include "WindowRegistry.h"

void registerScoresWindows()
{
    // Workbook imports and the entry sheet.
    RegisterWindowClass<TFrmAnsGetFileScore>(QStringLiteral("TFrmAnsGetFileScore"));
    RegisterWindowClass<TFrmAnsCheckListGetFile>(QStringLiteral("TFrmAnsCheckListGetFile"));
    RegisterWindowClass<TFrmAnsLessonColGetFile>(QStringLiteral("TFrmAnsLessonColGetFile"));
    RegisterWindowClass<TFrmAnsRepExcellScore>(QStringLiteral("TFrmAnsRepExcellScore"));
}
