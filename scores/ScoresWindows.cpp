#include "ScoresWindows.h"

#include "FrmAnsCheckListGetFile.h"
#include "FrmAnsCheckListLessonDef.h"
#include "FrmAnsCheckListLessonList.h"
#include "FrmAnsGetFileScore.h"
#include "FrmAnsLessonColGetFile.h"
#include "FrmAnsRepExcellScore.h"
#include "FrmAnsRepKarname.h"
#include "FrmAnsRepKarname_Tosifi.h"
#include "FrmAnsRepRotbebandi.h"
#include "FrmAnsScore.h"
#include "FrmAnsScoreTypeDef.h"
#include "FrmAnsScoreTypeList.h"
#include "WindowRegistry.h"

void registerScoresWindows()
{
    // Score entry, averages and ranks.
    RegisterWindowClass<TFrmAnsScore>(QStringLiteral("TFrmAnsScore"));
    RegisterWindowClass<TFrmAnsRepRotbebandi>(QStringLiteral("TFrmAnsRepRotbebandi"));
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
    // Report cards and the analytic descriptive card.
    RegisterWindowClass<TFrmAnsRepKarname>(QStringLiteral("TFrmAnsRepKarname"));
    RegisterWindowClass<TFrmAnsRepKarname_Tosifi>(QStringLiteral("TFrmAnsRepKarname_Tosifi"));
}
