/*
 * Registers every window class of the scores subsystem with the window registry, one
 * RegisterWindowClass call per class, keyed by a string spelled the same as the class name. The
 * calls are grouped by subject, and each class's header is included above.
 */
#include "ScoresWindows.h"

#include "FrmAnsCheckListGetFile.h"
#include "FrmAnsCheckListLessonDef.h"
#include "FrmAnsCheckListLessonList.h"
#include "FrmAnsGetFileScore.h"
#include "FrmAnsKhamMahane.h"
#include "FrmAnsKhamNomreClass.h"
#include "FrmAnsLessonColGetFile.h"
#include "FrmAnsRepExcellScore.h"
#include "FrmAnsRepKarname.h"
#include "FrmAnsRepKarname_Tosifi.h"
#include "FrmAnsRepModerScore.h"
#include "FrmAnsRepRotbebandi.h"
#include "FrmAnsRepScoreClass.h"
#include "FrmAnsReportScore.h"
#include "FrmAnsScore.h"
#include "FrmAnsScoreTypeDef.h"
#include "FrmAnsScoreTypeList.h"
#include "FrmAnsRepNemudarDars.h"
#include "FrmAnsRepNemudarPishraft.h"
#include "FrmAnsRepOftRoshd.h"
#include "RepAnsRepAmalDabir.h"
#include "WindowRegistry.h"

// Adding a window takes its header include and one line here. The key is a literal, not derived
// from the type, so renaming a class leaves its key unchanged unless the string is edited too.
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
    // Hand-filled sheets and class score lists.
    RegisterWindowClass<TFrmAnsKhamMahane>(QStringLiteral("TFrmAnsKhamMahane"));
    RegisterWindowClass<TFrmAnsKhamNomreClass>(QStringLiteral("TFrmAnsKhamNomreClass"));
    RegisterWindowClass<TFrmAnsRepScoreClass>(QStringLiteral("TFrmAnsRepScoreClass"));
    RegisterWindowClass<TFrmAnsRepModerScore>(QStringLiteral("TFrmAnsRepModerScore"));
    RegisterWindowClass<TFrmAnsReportScore>(QStringLiteral("TFrmAnsReportScore"));
    // Progress, lesson averages, growth between two exams and the teacher report.
    RegisterWindowClass<TFrmAnsRepNemudarPishraft>(QStringLiteral("TFrmAnsRepNemudarPishraft"));
    RegisterWindowClass<TFrmAnsRepNemudarDars>(QStringLiteral("TFrmAnsRepNemudarDars"));
    RegisterWindowClass<TFrmAnsRepOftRoshd>(QStringLiteral("TFrmAnsRepOftRoshd"));
    // This class is the only one here without the TFrm prefix, and its key follows its own name as
    // it stands.
    RegisterWindowClass<TRepAnsRepAmalDabir>(QStringLiteral("TRepAnsRepAmalDabir"));
    // Report cards and the analytic descriptive card.
    RegisterWindowClass<TFrmAnsRepKarname>(QStringLiteral("TFrmAnsRepKarname"));
    RegisterWindowClass<TFrmAnsRepKarname_Tosifi>(QStringLiteral("TFrmAnsRepKarname_Tosifi"));
}
