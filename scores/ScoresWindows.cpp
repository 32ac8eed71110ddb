#include "ScoresWindows.h"

#include "FrmAnsCheckListGetFile.h"
#include "FrmAnsCheckListLessonDef.h"
#include "FrmAnsCheckListLessonList.h"
#include "FrmAnsGetFileScore.h"
#include "FrmAnsLessonColGetFile.h"
#include "FrmAnsRepExcellScore.h"
#include "FrmAnsScoreTypeDef.h"
#include "FrmAnsScoreTypeList.h"
#include "WindowRegistry.h"

void registerScoresWindows()
{
    // Evaluation levels and check lists.
    RegisterWindowClass<TFrmAnsScoreTypeList>(QStringLiteral("TFrmAnsScoreTypeList"));
    RegisterWindowClass<TFrmAnsScoreTypeDef>(QStringLiteral("TFrmAnsScoreTypeDef"));
    RegisterWindowClass<TFrmAnsCheckListLessonList>(QStringLiteral("TFrmAnsCheckListLessonList"));
    RegisterWindowClass<TFrmAnsCheckListLessonDef>(QStringLiteral("TFrmAnsCheckListLessonDef"));
    // Workbook imports and the entry sheet.
    RegisterWindowClass<TFrmAnsGetFileScore>(QStringLiteral("TFrmAnsGetFileScore"));
    RegisterWindowClass<TFrmAnsCheckListGetFile>(QStringLiteral("TFrmAnsCheckListGetFile"));
    RegisterWindowClass<TFrmAnsLessonColGetFile>(QStringLiteral("TFrmAnsLessonColGetFile"));
    RegisterWindowClass<TFrmAnsRepExcellScore>(QStringLiteral("TFrmAnsRepExcellScore"));
}
