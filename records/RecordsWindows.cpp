/*
 * Fills the window registry with the school-record windows. Each RegisterWindowClass call pairs a
 * class with the string it is later looked up by, so a command can create the window from that
 * name alone. List windows and their definition windows are registered side by side, grouped by
 * subject. The printing windows of the pick lists are added by registerRecordsPrintWindows partway
 * through the run. Nothing is opened or created here; only the name-to-class table grows.
 */
#include "RecordsWindows.h"

#include "FrmAnsAzmoonDef.h"
#include "FrmAnsAzmoonList.h"
#include "FrmAnsAnsSearch.h"
#include "FrmAnsCenterDef.h"
#include "FrmAnsClassing.h"
#include "FrmAnsClassingExtra.h"
#include "FrmAnsLessonColDef.h"
#include "FrmAnsLessonColList.h"
#include "FrmAnsLessonDef.h"
#include "FrmAnsLessonList.h"
#include "FrmAnsCenterList.h"
#include "FrmAnsClassDef.h"
#include "FrmAnsClassList.h"
#include "FrmAnsPayeDef.h"
#include "FrmAnsPayeList.h"
#include "FrmAnsReshteDef.h"
#include "FrmAnsReshteList.h"
#include "FrmAnsShakheDef.h"
#include "FrmAnsShakheList.h"
#include "FrmAnsStdVahedDef.h"
#include "FrmAnsStdVahedList.h"
#include "FrmAnsStudentList.h"
#include "FrmAnsTeacherLessonDef.h"
#include "FrmAnsTeacherLessonList.h"
#include "FrmAnsTeacherList.h"
#include "FrmAnsTermDef.h"
#include "FrmAnsTermList.h"
#include "FrmAnsYearDef.h"
#include "FrmAnsYearList.h"
#include "FrmAnsGetFileListStdName.h"
#include "FrmAnsJobDef.h"
#include "FrmAnsReportStdTypeDef.h"
#include "FrmAnsReportStdTypeList.h"
#include "FrmAnsReportStudent.h"
#include "FrmAnsReportStudentEdit.h"
#include "FrmAnsReportStudentReport.h"
#include "FrmAnsWebExportStd.h"
#include "FrmAnsStudentDef.h"
#include "WindowRegistry.h"

// Each name is spelled exactly as its class is named, since the string is the lookup key and a
// mismatch would leave the window unreachable under the expected name.
void registerRecordsWindows()
{
    RegisterWindowClass<TFrmAnsStudentList>(QStringLiteral("TFrmAnsStudentList"));
    RegisterWindowClass<TFrmAnsTeacherList>(QStringLiteral("TFrmAnsTeacherList"));
    // Schools, school years and half-years.
    RegisterWindowClass<TFrmAnsCenterList>(QStringLiteral("TFrmAnsCenterList"));
    RegisterWindowClass<TFrmAnsCenterDef>(QStringLiteral("TFrmAnsCenterDef"));
    RegisterWindowClass<TFrmAnsYearList>(QStringLiteral("TFrmAnsYearList"));
    RegisterWindowClass<TFrmAnsYearDef>(QStringLiteral("TFrmAnsYearDef"));
    RegisterWindowClass<TFrmAnsTermList>(QStringLiteral("TFrmAnsTermList"));
    RegisterWindowClass<TFrmAnsTermDef>(QStringLiteral("TFrmAnsTermDef"));
    // Branches, majors, grades and classes.
    RegisterWindowClass<TFrmAnsShakheList>(QStringLiteral("TFrmAnsShakheList"));
    RegisterWindowClass<TFrmAnsShakheDef>(QStringLiteral("TFrmAnsShakheDef"));
    RegisterWindowClass<TFrmAnsReshteList>(QStringLiteral("TFrmAnsReshteList"));
    RegisterWindowClass<TFrmAnsReshteDef>(QStringLiteral("TFrmAnsReshteDef"));
    RegisterWindowClass<TFrmAnsPayeList>(QStringLiteral("TFrmAnsPayeList"));
    RegisterWindowClass<TFrmAnsPayeDef>(QStringLiteral("TFrmAnsPayeDef"));
    RegisterWindowClass<TFrmAnsClassList>(QStringLiteral("TFrmAnsClassList"));
    RegisterWindowClass<TFrmAnsClassDef>(QStringLiteral("TFrmAnsClassDef"));
    // The job and student definition windows sit in this group without a matching list beside
    // them; the student list itself is registered at the very top.
    RegisterWindowClass<TFrmAnsJobDef>(QStringLiteral("TFrmAnsJobDef"));
    RegisterWindowClass<TFrmAnsStudentDef>(QStringLiteral("TFrmAnsStudentDef"));
    // Exams and the lesson catalogue.
    RegisterWindowClass<TFrmAnsAzmoonList>(QStringLiteral("TFrmAnsAzmoonList"));
    RegisterWindowClass<TFrmAnsAzmoonDef>(QStringLiteral("TFrmAnsAzmoonDef"));
    RegisterWindowClass<TFrmAnsLessonColList>(QStringLiteral("TFrmAnsLessonColList"));
    RegisterWindowClass<TFrmAnsLessonColDef>(QStringLiteral("TFrmAnsLessonColDef"));
    RegisterWindowClass<TFrmAnsLessonList>(QStringLiteral("TFrmAnsLessonList"));
    RegisterWindowClass<TFrmAnsLessonDef>(QStringLiteral("TFrmAnsLessonDef"));
    // Finding students and moving them between classes.
    RegisterWindowClass<TFrmAnsAnsSearch>(QStringLiteral("TFrmAnsAnsSearch"));
    RegisterWindowClass<TFrmAnsClassing>(QStringLiteral("TFrmAnsClassing"));
    RegisterWindowClass<TFrmAnsClassingExtra>(QStringLiteral("TFrmAnsClassingExtra"));
    // Teachers' lessons and students' course units.
    RegisterWindowClass<TFrmAnsTeacherLessonList>(QStringLiteral("TFrmAnsTeacherLessonList"));
    RegisterWindowClass<TFrmAnsTeacherLessonDef>(QStringLiteral("TFrmAnsTeacherLessonDef"));
    RegisterWindowClass<TFrmAnsStdVahedList>(QStringLiteral("TFrmAnsStdVahedList"));
    RegisterWindowClass<TFrmAnsStdVahedDef>(QStringLiteral("TFrmAnsStdVahedDef"));
    // Letters, cards and member lists printed from the pick lists.
    registerRecordsPrintWindows();
    // Members from a spreadsheet, opened by both member lists.
    RegisterWindowClass<TFrmAnsGetFileListStdName>(QStringLiteral("TFrmAnsGetFileListStdName"));
    // The web export of students shares the spreadsheet import's group but is registered as its
    // own window under its own name.
    RegisterWindowClass<TFrmAnsWebExportStd>(QStringLiteral("TFrmAnsWebExportStd"));
    // Daily reports on students.
    RegisterWindowClass<TFrmAnsReportStudent>(QStringLiteral("TFrmAnsReportStudent"));
    // The report kinds come as a list and definition pair, like the structure windows, while the
    // report, its printout and its editor are single windows.
    RegisterWindowClass<TFrmAnsReportStdTypeList>(QStringLiteral("TFrmAnsReportStdTypeList"));
    RegisterWindowClass<TFrmAnsReportStdTypeDef>(QStringLiteral("TFrmAnsReportStdTypeDef"));
    RegisterWindowClass<TFrmAnsReportStudentReport>(QStringLiteral("TFrmAnsReportStudentReport"));
    RegisterWindowClass<TFrmAnsReportStudentEdit>(QStringLiteral("TFrmAnsReportStudentEdit"));
}
