/*
 * Builds the shared queries and commands of the school subsystems as children of one object, then
 * publishes it through DMAnsMain and the pick lists. The lists follow each other: a child's
 * beforeOpen copies its parent's current key, and a parent's afterScroll reloads the child. Moving
 * qrCenterList therefore cascades through qrYear, qrShakheList, qrReshteList, qrPayeList and
 * qrClassList. Other handlers fill, trim and type-stamp members before posting, write audit rows,
 * and read and write Str_Config settings. m_fieldTexts marks which date and time fields show as
 * Jalali or time texts and which may also be typed back through SetFieldText.
 */
#include "AnsMainDM.h"
#include "PgTransactionStatus.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QTime>


// Set at the end of the constructor and cleared only by the destructor of that same instance.
TDMAnsMain *DMAnsMain = nullptr;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// A member is active while OutPutDate is empty: NULL or a zero date of the
// old server or client.
const char *const ActiveMember =
    "(OutPutDate IS NULL OR OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'))";

// The integer in a Str_Config value, 0 when the key is missing or its value
// is not a whole number.
QString configInt(const char *key)
{
    // The key is lowercased here and compared with lower(rtrim(xValue)), so "IVR_Status" matches a
    // stored "ivr_status  ". The pattern admits a sign and at most nine digits, so the cast cannot
    // overflow an integer: " 42 " gives 42, "4x" gives 0. Among duplicate keys the lowest tbl_id
    // wins.
    return S("coalesce((SELECT CASE WHEN btrim(c.xDescription) ~ '^[+-]?[0-9]{1,9}$' "
             "THEN btrim(c.xDescription)::integer ELSE 0 END FROM Str_Config c "
             "WHERE lower(rtrim(c.xValue)) = '%1' ORDER BY c.tbl_id LIMIT 1), 0)")
        .arg(QString::fromLatin1(key).toLower());
}

QVariant currentOrZero(const TDataSet *ds, const char *field)
{
    // A closed parent list, one with no current row, or a NULL field all give 0, so a child opens
    // filtered on 0 rather than on a stale or null parameter.
    if (!ds->isActive() || ds->currentRow() < 0)
        return 0;
    const QVariant v = ds->value(QString::fromLatin1(field));
    return v.isNull() ? QVariant(0) : v;
}

}

TDMAnsMain::TDMAnsMain(QObject *parent)
    : QObject(parent)
{
    // --- school hierarchy -------------------------------------------------------
    qrCenterList = query("qrCenterList", {S("SELECT v.*, COALESCE(v.ScoreType, 0) AS ScoreTypeReal"),
                                          S("  FROM vwCenterList v")});
    // ActiveDesc is a fixed text for the row with ActiveYear = 1 and empty for every other year;
    // qrActiveYear repeats the query but keeps only that row.
    qrYear = query("qrYear", {S("SELECT y.*, CASE WHEN y.ActiveYear = 1 THEN 'سال فعال' ELSE '' END AS ActiveDesc"),
                              S("  FROM Ans_Year y"), S(" WHERE y.Center_Ref = :Ar_Center_Ref"),
                              S(" ORDER BY y.xYear DESC")});
    // setUpdateTable and setKeyField name the table and key through which edits of this list are
    // written back.
    qrYear->setUpdateTable(S("Ans_Year"));
    qrYear->setKeyField(S("XYear_Id"));
    qrActiveYear = query("qrActiveYear",
                         {S("SELECT y.*, CASE WHEN y.ActiveYear = 1 THEN 'سال فعال' ELSE '' END AS ActiveDesc"),
                          S("  FROM Ans_Year y"), S(" WHERE y.Center_Ref = :Ar_Center_Ref AND y.ActiveYear = 1"),
                          S(" ORDER BY y.xYear DESC")});
    qrCenter = query("qrCenter", {S("SELECT * FROM Ans_Center")});
    qrShakheList = query("qrShakheList", {S("SELECT * FROM vwShakheList"), S(" WHERE Center_Ref = :Ar_Center_Ref")});
    qrReshteList = query("qrReshteList", {S("SELECT * FROM vwReshteList"), S(" WHERE Shakhe_Ref = :Ar_Shakhe_Ref")});
    qrPayeList = query("qrPayeList", {S("SELECT * FROM vwPayeList"), S(" WHERE Reshte_Ref = :Ar_Reshte_Ref")});
    // The structure windows write the levels through these lists.
    qrShakheList->setUpdateTable(S("Ans_Shakhe"));
    qrShakheList->setKeyField(S("Shakhe_Id"));
    qrReshteList->setUpdateTable(S("Ans_Reshte"));
    qrReshteList->setKeyField(S("Reshte_Id"));
    qrPayeList->setUpdateTable(S("Ans_Paye"));
    qrPayeList->setKeyField(S("Paye_Id"));
    // ScoreTypeDesc picks one of two texts: the first when ScoreType is 0 or NULL, the second
    // otherwise.
    qrClassList = query("qrClassList",
                        {S("SELECT v.*, CASE WHEN COALESCE(v.ScoreType, 0) = 0 THEN 'نمره' ELSE 'توصيفي' END AS ScoreTypeDesc"),
                         S("  FROM vwClassList v"), S(" WHERE v.Paye_Ref = :Ar_Paye_Ref"), S(" ORDER BY v.ClassName")});
    qrClassList->setUpdateTable(S("Ans_Class"));
    qrClassList->setKeyField(S("Class_Id"));
    qrReshte = query("qrReshte", {S("SELECT * FROM vwReshte"), S(" WHERE Center_Id = :Ar_Center_Ref")});
    qrTerm = query("qrTerm", {S("SELECT * FROM Ans_Term")});

    // These lists take the center currently selected in qrCenterList, unlike centerBound below,
    // which always uses the login center.
    for (TDataSet *ds : {qrYear, qrActiveYear, qrShakheList})
        connect(ds, &TDataSet::beforeOpen, this,
                [this, ds] { ds->setParam(S("Ar_Center_Ref"), currentOrZero(qrCenterList, "Center_Id")); });
    // Each level's parameter is the current id of the level above, 0 when there is none.
    connect(qrReshteList, &TDataSet::beforeOpen, this, [this] {
        qrReshteList->setParam(S("Ar_Shakhe_Ref"), currentOrZero(qrShakheList, "Shakhe_Id"));
    });
    connect(qrPayeList, &TDataSet::beforeOpen, this, [this] {
        qrPayeList->setParam(S("Ar_Reshte_Ref"), currentOrZero(qrReshteList, "Reshte_Id"));
    });
    connect(qrClassList, &TDataSet::beforeOpen, this, [this] {
        qrClassList->setParam(S("Ar_Paye_Ref"), currentOrZero(qrPayeList, "Paye_Id"));
    });
    // The data layer fires afterScroll right after every open as well, so a
    // child follows its parent both when the parent opens and when it moves.
    connect(qrCenterList, &TDataSet::afterScroll, this, [this] {
        // Both children of the center reload on every move; each reload's own open fires
        // afterScroll again, which carries the change down the chain.
        reload(qrYear);
        reload(qrShakheList);
    });
    // qrActiveYear takes its center from qrCenterList, and reloads on year moves only to stay in
    // step.
    connect(qrYear, &TDataSet::afterScroll, this, [this] { reload(qrActiveYear); });
    connect(qrShakheList, &TDataSet::afterScroll, this, [this] { reload(qrReshteList); });
    connect(qrReshteList, &TDataSet::afterScroll, this, [this] { reload(qrPayeList); });
    connect(qrPayeList, &TDataSet::afterScroll, this, [this] { reload(qrClassList); });
    // What follows a class move depends on which windows are open; see classScrolled.
    connect(qrClassList, &TDataSet::afterScroll, this, &TDMAnsMain::classScrolled);

    // Audit rows for years and centers are written before the change is posted.
    connect(qrYear, &TDataSet::beforePost, this, &TDMAnsMain::yearBeforePost);
    connect(qrYear, &TDataSet::beforeDelete, this, &TDMAnsMain::yearBeforeDelete);
    connect(qrCenter, &TDataSet::beforePost, this, &TDMAnsMain::centerBeforePost);
    // qrReshte filters on the login center, not on the one selected in qrCenterList.
    for (TDataSet *ds : {qrReshte})
        centerBound(ds);

    // --- members and staff --------------------------------------------------------
    // The class's ScoreType decides which report card a student gets.
    qrStudent = query("qrStudent", {S("SELECT v.*, cl.ScoreType"), S("  FROM vwStudentList v"),
                                    S("  JOIN Ans_Class cl ON cl.Class_Id = v.Class_Ref"),
                                    S(" WHERE v.Center_Id = :Ar_Center_Ref"), S(" ORDER BY v.Family")});
    // qrStudent, qrStudentDef and qrTeacher all write Ans_Student through Student_Id; their
    // beforePost handlers below set PersonType to 0 or 1 to keep students and staff apart.
    qrStudent->setUpdateTable(S("Ans_Student"));
    qrStudent->setKeyField(S("Student_Id"));
    centerBound(qrStudent);
    qrStudentDef = query("qrStudentDef", {S("SELECT * FROM vwStudentDef"), S(" WHERE Class_Ref = :Ar_Class_Ref"),
                                          S(" ORDER BY Family")});
    qrStudentDef->setUpdateTable(S("Ans_Student"));
    qrStudentDef->setKeyField(S("Student_Id"));
    qrTeacher = query("qrTeacher", {S("SELECT * FROM vwTeacher"), S(" WHERE Center_Ref = :Ar_Center_Ref")});
    qrTeacher->setUpdateTable(S("Ans_Student"));
    qrTeacher->setKeyField(S("Student_Id"));
    centerBound(qrTeacher);
    qrTeacherList = query("qrTeacherList", {S("SELECT * FROM vwTeacherList"), S(" WHERE Center_Ref = :Ar_Center_Ref")});
    centerBound(qrTeacherList);
    // A code counts as a duplicate only within the same PersonType, and the row itself is excluded
    // through :Ar_Student_Ref.
    qrDupPersonCode = query("qrDupPersonCode",
                            {S("SELECT Student_Id, Code, Name, Family FROM Ans_Student"),
                             S(" WHERE Code = :Ar_Code AND PersonType = :Ar_PersonType"),
                             S("   AND Student_Id <> :Ar_Student_Ref")});
    // Card numbers are checked across every person type, ignoring case and trailing blanks.
    qrDupPersonKart = query("qrDupPersonKart",
                            {S("SELECT Student_Id, KartNumber, Name, Family FROM Ans_Student"),
                             S(" WHERE lower(rtrim(KartNumber)) = lower(rtrim(:Ar_Kart))"),
                             S("   AND Student_Id <> :Ar_Student_Ref")});
    // COALESCE gives 1 when the view returns no row or NULL.
    qrMaxStdCode = query("qrMaxStdCode", {S("SELECT COALESCE((SELECT MaxStdCode FROM vwMaxStdCode), 1) AS MaxStdCode")});
    qrMaxPrsCode = query("qrMaxPrsCode", {S("SELECT COALESCE((SELECT MaxPrsCode FROM vwMaxPrsCode), 1) AS MaxPrsCode")});
    // The next card number, and whether some active member holds a card
    // number that is not a whole number (blank ones count as none).
    const QString kartNotNumber =
        S("EXISTS (SELECT 1 FROM Ans_Student WHERE btrim(KartNumber) <> '' AND btrim(KartNumber) !~ '^[0-9]{1,18}$'"
          " AND %1) AS KartNotNumber").arg(QString::fromLatin1(ActiveMember));
    // Two columns: the next card number at index 0 and KartNotNumber at index 1, which
    // fillNewMember reads by position.
    qrMaxStdKart = query("qrMaxStdKart",
                         {S("SELECT COALESCE((SELECT MaxStdKart FROM vwMaxStdKart), 1) AS MaxStdKart,"), kartNotNumber});
    qrMaxPrsKart = query("qrMaxPrsKart",
                         {S("SELECT COALESCE((SELECT MaxPrsKart FROM vwMaxPrsKart), 1) AS MaxPrsKart,"), kartNotNumber});
    qrJobList = query("qrJobList", {S("SELECT * FROM vwJobList")});
    qrSectionList = query("qrSectionList", {S("SELECT * FROM Sal_Section ORDER BY SectionName")});
    qrIntro = query("qrIntro", {S("SELECT * FROM Ans_Introduction"), S(" WHERE Student_Ref = :Student_Ref"),
                                S(" ORDER BY xDate DESC")});
    // Filtered by student, year and class; all three are set in its beforeOpen below.
    qrStdVahed = query("qrStdVahed", {S("SELECT * FROM vwStdVahed"),
                                      S(" WHERE Student_Ref = :Ar_Student_Ref AND xYear_Ref = :Ar_xYear_Ref"),
                                      S("   AND Class_Ref = :Ar_Class_Ref")});
    qrStdVahed->setUpdateTable(S("Ans_StdVahed"));
    qrStdVahed->setKeyField(S("Vahed_ID"));
    // Each command calls one server function; its parameters are set by name before it is
    // executed.
    Sp_Ans_SelStdVahed = command("Sp_Ans_SelStdVahed",
                                 {S("SELECT Ans_SelStdVahed(:Ar_Student_Ref, :Ar_xYear_Ref, :Ar_Class_Ref)")});
    qrReportType = query("qrReportType", {S("SELECT * FROM Ans_ReportType")});

    // Calculated per row from the stored BirthDate as a Jalali text.
    qrStudent->addCalculatedField(S("BirthDate_Shamsi"), [](const TDataSet &ds, int row) -> QVariant {
        return DateToJalaliStr(ds.value(row, S("BirthDate")).toDateTime());
    });
    qrIntro->addCalculatedField(S("xDate_Shamsi"), [](const TDataSet &ds, int row) -> QVariant {
        return DateToJalaliStr(ds.value(row, S("xDate")).toDateTime());
    });
    // A window that opens the member list of a class sets :Ar_Class_Ref;
    // while the class list is open the class is its current row.
    connect(qrStudentDef, &TDataSet::beforeOpen, this, [this] {
        // Only while the class list is open; otherwise the :Ar_Class_Ref set by the opening window
        // stays as it is.
        if (qrClassList->isActive())
            qrStudentDef->setParam(S("Ar_Class_Ref"), currentOrZero(qrClassList, "Class_Id"));
    });
    // New rows get the next code and card number at insert time; see fillNewMember.
    connect(qrStudentDef, &TDataSet::afterInsert, this,
            [this] { fillNewMember(qrStudentDef, qrMaxStdCode, qrMaxStdKart); });
    connect(qrTeacher, &TDataSet::afterInsert, this, [this] { fillNewMember(qrTeacher, qrMaxPrsCode, qrMaxPrsKart); });
    // watchCode keeps a new row's default Password in step with its Code.
    watchCode(qrStudentDef);
    watchCode(qrTeacher);
    // studentTrim is captured by value into each handler, so it outlives the constructor.
    const QStringList studentTrim = {S("Code"), S("Name"), S("Family"), S("FatherName"), S("ModerName")};
    for (TDataSet *ds : {qrStudent, qrStudentDef})
        connect(ds, &TDataSet::beforePost, this, [this, ds, studentTrim] {
            trimFields(ds, studentTrim);
            // PersonType is forced on every post, so any row saved through these lists ends up as
            // a student.
            ds->setValue(S("PersonType"), 0);
        });
    connect(qrTeacher, &TDataSet::beforePost, this, [this] {
        trimFields(qrTeacher, {S("Name"), S("Family"), S("FatherName"), S("Ident"), S("Tel1"), S("Tel2"),
                               S("Mobile"), S("Address")});
        // Likewise, any row saved through qrTeacher ends up with PersonType 1.
        qrTeacher->setValue(S("PersonType"), 1);
    });
    connect(qrStudent, &TDataSet::afterScroll, this, [this] {
        // qrStdVahed follows the student only while its window is open, so other student moves
        // cost no query.
        if (StdVahedFormOpen)
            reload(qrStdVahed);
    });
    connect(qrStdVahed, &TDataSet::beforeOpen, this, [this] {
        qrStdVahed->setParam(S("Ar_Student_Ref"), currentOrZero(qrStudent, "Student_Id"));
        // The class comes from the student row, while the year comes from the login context rather
        // than from any list.
        qrStdVahed->setParam(S("Ar_Class_Ref"), currentOrZero(qrStudent, "Class_ref"));
        qrStdVahed->setParam(S("Ar_xYear_Ref"), LoginContext().YearId);
    });
    // Each introduction is tied to the current student when it is saved, 0 when there is none.
    connect(qrIntro, &TDataSet::beforePost, this,
            [this] { qrIntro->setValue(S("Student_Ref"), currentOrZero(qrStudent, "Student_Id")); });

    // --- lessons, exams and scores ----------------------------------------------------
    qrLessonColList = query("qrLessonColList", {S("SELECT * FROM vwLessonColList")});
    // Rows are keyed by LessonCodeAmoozesh, which is trimmed before each post.
    qrLessonColList->setUpdateTable(S("Ans_LessonList"));
    qrLessonColList->setKeyField(S("LessonCodeAmoozesh"));
    connect(qrLessonColList, &TDataSet::beforePost, this,
            [this] { trimFields(qrLessonColList, {S("LessonCodeAmoozesh")}); });
    qrLesson = query("qrLesson", {S("SELECT * FROM vwLesson"), S(" WHERE Paye_Ref = :Ar_Paye_Ref")});
    qrLesson->setUpdateTable(S("Ans_Lesson"));
    qrLesson->setKeyField(S("Lesson_Id"));
    qrLessonList = query("qrLessonList", {S("SELECT * FROM vwLessonList"), S(" WHERE Paye_Ref = :Ar_Paye_Ref")});
    // The Paye_Ref used depends on which windows are open; see lessonListBeforeOpen.
    connect(qrLessonList, &TDataSet::beforeOpen, this, &TDMAnsMain::lessonListBeforeOpen);
    qrTeacherLessonList = query("qrTeacherLessonList",
                                {S("SELECT * FROM vwTeacherLessonList"),
                                 S(" WHERE Class_Ref = :Ar_Class_Ref AND Center_Ref = :Ar_Center_Ref")});
    // The center comes from the login context; the class parameter is left to the window that
    // opens the list.
    centerBound(qrTeacherLessonList);
    // The LEFT JOINs keep a row whose teacher or lesson is missing; TeacherName is then a single
    // blank.
    qrTeacherLesson = query("qrTeacherLesson",
                            {S("SELECT tl.*, COALESCE(s.Name, '') || ' ' || COALESCE(s.Family, '') AS TeacherName,"),
                             S("       ll.LessonName"),
                             S("  FROM Ans_TeacherLesson tl"),
                             S("  LEFT JOIN Ans_Student s ON s.Student_Id = tl.Student_Ref"),
                             S("  LEFT JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = tl.LessonCodeAmoozesh_Ref"),
                             S(" WHERE tl.Class_Ref = :Ar_Class_Ref")});
    qrTeacherLesson->setUpdateTable(S("Ans_TeacherLesson"));
    qrTeacherLesson->setKeyField(S("TeacherLesson_Id"));
    qrAzmoonList = query("qrAzmoonList", {S("SELECT * FROM vwAzmoonList"), S(" WHERE Center_Ref = :Ar_Center_Ref")});
    qrAzmoonList->setUpdateTable(S("Ans_Azmoon"));
    qrAzmoonList->setKeyField(S("Azmoon_Id"));
    centerBound(qrAzmoonList);
    qrScoreType = query("qrScoreType", {S("SELECT * FROM Ans_ScoreType")});
    qrCheckList = query("qrCheckList",
                        {S("SELECT c.*, ll.LessonName"), S("  FROM Ans_CheckList c"),
                         S("  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = c.LessonCodeAmoozesh_Ref"),
                         S(" ORDER BY ll.LessonName, c.CheckListName")});
    qrCheckList->setUpdateTable(S("Ans_CheckList"));
    qrCheckList->setKeyField(S("CheckList_Id"));
    qrCheckListDef = query("qrCheckListDef", {S("SELECT * FROM Ans_CheckList"),
                                              S(" WHERE CheckList_Id = :Ar_CheckList_Ref")});
    // qrCheckListDef reads only the current row of qrCheckList, by its id.
    connect(qrCheckListDef, &TDataSet::beforeOpen, this, [this] {
        qrCheckListDef->setParam(S("Ar_CheckList_Ref"), currentOrZero(qrCheckList, "CheckList_Id"));
    });
    // vwEnzebatList comes with the discipline tables of the scores subsystem.
    qrEnzebatList = query("qrEnzebatList", {S("SELECT * FROM vwEnzebatList"), S(" WHERE Type = :Ar_Type")});
    qrAccess = query("qrAccess", {S("SELECT Access_Id, User_Ref, ActionName, RecCtrl FROM Lev_Access"),
                                  S(" WHERE User_Ref = :AR_USER_REF"),
                                  S("   AND lower(rtrim(ActionName)) = lower(rtrim(:AR_ACTIONNAME))"),
                                  // Readers let the last row they read decide.
                                  S(" ORDER BY Access_Id")});
    // Dense ranks of the station's prepared averages; the report card walks
    // the top ranks of each class in this order.
    qrTempAve = query("qrTempAve",
                      {S("SELECT t.*,"),
                       S("       dense_rank() OVER (PARTITION BY t.Class_Ref ORDER BY t.Average DESC)::integer AS GradeClass,"),
                       S("       dense_rank() OVER (ORDER BY t.Average DESC)::integer AS GradePaye"),
                       S("  FROM Ans_TmpAverageClass t"),
                       S(" WHERE t.Azmoon_Ref = :Ar_Azmoon_Ref AND t.IPAddress = :Ar_IpAddress"),
                       S("   AND t.Paye_Ref = :Ar_Paye_Ref AND t.Average IS NOT NULL"),
                       S(" ORDER BY GradeClass, GradePaye, t.Family")});
    // The score routines come with the scores subsystem.
    SP_CreateGrpScoreList = command("SP_CreateGrpScoreList",
                                    {S("SELECT Ans_CreateGrpScoreList(:Ar_xYear_Ref, :Ar_Class_Ref, :Ar_Azmoon_Ref,"),
                                     S("       :Ar_LessonCodeAmoozesh_Ref, :Ar_AzNum, :Ar_User_Ref, :Ar_DateNum,"),
                                     S("       :Ar_CheckList_Ref)")});
    // The two average commands take the same parameters and differ only in the server function
    // they call.
    sp_SetTempAverage = command("sp_SetTempAverage",
                                {S("SELECT SetTempAverage(:Ar_Class_Ref, :Ar_IP, :Ar_xYear_Ref, :Ar_Azmoon_Ref,"),
                                 S("       :Ar_Flag, :Ar_DateAz, :Ar_DateTa)")});
    sp_SetTempAveLesson = command("sp_SetTempAveLesson",
                                  {S("SELECT SetTempAverageLesson(:Ar_Class_Ref, :Ar_IP, :Ar_xYear_Ref, :Ar_Azmoon_Ref,"),
                                   S("       :Ar_Flag, :Ar_DateAz, :Ar_DateTa)")});

    // --- users and log ------------------------------------------------------------------
    const QString linkedMark =
        S("CASE WHEN COALESCE(v.Student_Ref, 0) <> 0 THEN '*' END AS EmpFamilyPerson");
    // linkedMark gives '*' for a row whose Student_Ref is set and NULL otherwise. The lowercase r
    // in :Ar_Center_ref still matches, because centerBound compares names without case.
    qrPersonelList = query("qrPersonelList", {S("SELECT v.*, ") + linkedMark, S("  FROM vwPersonelList v"),
                                              S(" WHERE v.Center_Ref = :Ar_Center_ref")});
    qrPersonelList->setUpdateTable(S("Prs_Employment"));
    qrPersonelList->setKeyField(S("Employment_Id"));
    centerBound(qrPersonelList);
    qrPersonnel = query("qrPersonnel", {S("SELECT v.*, ") + linkedMark, S("  FROM vwPersonel v"),
                                        S(" WHERE v.Center_Ref = :Ar_Center_Ref")});
    qrPersonnel->setUpdateTable(S("Prs_Employment"));
    qrPersonnel->setKeyField(S("Employment_Id"));
    centerBound(qrPersonnel);
    // Center_Ref is overwritten with the login center on every save.
    connect(qrPersonnel, &TDataSet::beforePost, this, [this] {
        trimFields(qrPersonnel, {S("PrsCode"), S("EmpName"), S("EmpFamily")});
        qrPersonnel->setValue(S("Center_Ref"), LoginContext().CenterId);
    });
    qrUser = query("qrUser", {S("SELECT * FROM vwUser"), S(" WHERE Employment_Ref = :Ar_Employment_Ref")});
    qrUser->setUpdateTable(S("Lev_User"));
    qrUser->setKeyField(S("User_id"));
    // Users are listed for the current row of qrPersonelList, with employment id 0 when there is
    // none.
    connect(qrUser, &TDataSet::beforeOpen, this, [this] {
        qrUser->setParam(S("Ar_Employment_Ref"), currentOrZero(qrPersonelList, "Employment_Id"));
    });
    qrUserPass = query("qrUserPass", {S("SELECT * FROM vwUser"), S(" WHERE User_Id = :Ar_User_Ref")});
    qrUserPass->setUpdateTable(S("Lev_User"));
    qrUserPass->setKeyField(S("User_id"));
    // Admin and YearForm read as 0 when they are NULL.
    qrUserIsAdmin = query("qrUserIsAdmin",
                          {S("SELECT User_Id, COALESCE(Admin, 0) AS Admin, COALESCE(YearForm, 0) AS YearForm"),
                           S("  FROM Lev_User"), S(" WHERE User_Id = :Ar_User_Ref")});
    // The inner joins return a row only when the user's employment row links to an existing
    // Ans_Student row.
    qrUserIsTeacher = query("qrUserIsTeacher",
                            {S("SELECT u.User_Id, e.Employment_Id, e.Student_Ref"), S("  FROM Lev_User u"),
                             S("  JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref"),
                             S("  JOIN Ans_Student s ON s.Student_Id = e.Student_Ref"),
                             S(" WHERE u.User_Id = :Ar_User_Ref")});
    // Only rows with UserOrGrp = 1 are listed; AdminDesc is one of two texts depending on whether
    // Admin = 1.
    qrGroupUser = query("qrGroupUser", {S("SELECT u.*, CASE WHEN u.Admin = 1 THEN 'بلي' ELSE 'خير' END AS AdminDesc"),
                                        S("  FROM Lev_User u"), S(" WHERE u.UserOrGrp = 1")});
    qrGroupUser->setUpdateTable(S("Lev_User"));
    qrGroupUser->setKeyField(S("User_id"));
    // Each new group starts with Admin 0.
    connect(qrGroupUser, &TDataSet::afterInsert, this, [this] { qrGroupUser->setValue(S("Admin"), 0); });
    // The LEFT JOINs keep membership rows whose user, group or employment is missing; Name is then
    // NULL, since || with a NULL part gives NULL.
    qrUserInGrp = query("qrUserInGrp",
                        {S("SELECT g.*, u.UserLogName, u.UserPass, gr.UserLogName AS GroupName, e.EmpName, e.EmpFamily,"),
                         S("       e.EmpName || ' ' || e.EmpFamily AS Name, u.User_id AS User_Id"),
                         S("  FROM Lev_UserInGrp g"), S("  LEFT JOIN Lev_User u ON u.User_id = g.User_Ref"),
                         S("  LEFT JOIN Lev_User gr ON gr.User_id = g.Group_Ref"),
                         S("  LEFT JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref"),
                         S(" ORDER BY e.EmpFamily, e.EmpName")});
    qrUserInGrp->setUpdateTable(S("Lev_UserInGrp"));
    qrUserInGrp->setKeyField(S("UserInGrp_Id"));
    // Newest first, as a log is read; the window's filters go before the order.
    qrLog = query("qrLog", {S("SELECT * FROM vwLog"), S("ORDER BY LogDate DESC, Log_Id DESC")});
    // Texts longer than their columns are cut rather than failing the row.
    cmLog = command("cmLog",
                    {S("INSERT INTO Ans_Log (User_Ref, LogDate, Ip, StationName, xDescLOg, LogType)"),
                     S("VALUES (:Ar_User_Ref, clock_timestamp()::timestamp(3), left(:Ar_Ip, 50),"),
                     S("        left(:Ar_StationName, 50), left(:Ar_xDescLOg, 300), left(:Ar_LogType, 50))")});

    // --- attendance, SMS, canteen and settings -------------------------------------------
    const auto punchHalf = [](int type, const char *typeText, const char *personParam) {
        // No WHERE inside the halves: the window's conditions go after the
        // outer one, for entries and exits alike.
        return S("SELECT io.*, s.Code, s.Name, s.Family, s.PersonType, s.KartNumber, s.JobName_Ref, c.ClassName,"
                 " io.TransferDate AS TransferTime,"
                 " CASE WHEN io.Device = 99 THEN 'دستي' ELSE io.Device::text END AS DeviceName,"
                 " '%1'::varchar(10) AS xType"
                 " FROM Ans_IO io JOIN Ans_Student s ON s.Student_Id = io.Student_Ref"
                 " AND io.Type = %2 AND s.PersonType = :%3"
                 " LEFT JOIN Ans_Class c ON c.Class_Id = s.Class_ref")
            .arg(S(typeText)).arg(type).arg(QString::fromLatin1(personParam));
    };
    // The halves are tagged through xType and each takes its own person-type parameter, so entries
    // and exits can be limited to different person types. WHERE 1=1 lets every appended condition
    // begin with AND. DeviceName is a fixed text for device 99 and the device number as text
    // otherwise.
    qrStdIO = query("qrStdIO", {S("SELECT * FROM ("), punchHalf(1, "ورود", "Ar_PersonType1"), S("UNION ALL"),
                                punchHalf(2, "خروج", "Ar_PersonType2"), S(") t"), S("WHERE 1=1"),
                                S("  AND xDate BETWEEN :Ar_xDateAz AND :Ar_xDateTa"),
                                S("  AND xTime BETWEEN :Ar_xTimeAz AND :Ar_xTimeTa"),
                                S("ORDER BY Family, xTime, xDate")});
    qrStdIO->setUpdateTable(S("Ans_IO"));
    qrStdIO->setKeyField(S("Io_Id"));
    // DayName is empty when xDate does not parse as a Jalali text or parses to the zero date.
    qrStdIO->addCalculatedField(S("DayName"), [](const TDataSet &ds, int row) -> QVariant {
        bool ok = false;
        const QDateTime d = JalaliStrToDate(ds.value(row, S("xDate")).toString().trimmed(), &ok);
        return ok && !IsZeroDate(d) ? WeekdayName(d) : QString();
    });
    // vwIOShiftList comes with the attendance subsystem's shift tables.
    qrShiftList = query("qrShiftList", {S("SELECT * FROM vwIOShiftList")});
    qrDeviceList = query("qrDeviceList", {S("SELECT * FROM Ans_IODevice")});
    qrGrpKariList = query("qrGrpKariList", {S("SELECT * FROM tbl_GroupKari")});
    qrSmsNumber = query("qrSmsNumber", {S("SELECT * FROM SMS_SMSNumber")});
    // The canteen's token routine comes with the tuition and canteen subsystem.
    sp_CreateJeton = command("sp_CreateJeton",
                             {S("SELECT sp_CreateJeton(:studentid, :dateaz, :dateta, :yearid, :shanbe, :shanbe1,"),
                              S("       :shanbe2, :shanbe3, :shanbe4, :shanbe5, :jome)")});
    // Keys compare as the settings' other readers do: without case or trailing blanks.
    qrStr_Config_One = query("qrStr_Config_One", {S("SELECT tbl_id, xValue, xDescription FROM Str_Config"),
                                                  S(" WHERE lower(rtrim(xValue)) = lower(rtrim(:Ar_xValue))"),
                                                  S(" ORDER BY tbl_id")});
    // An upsert in one statement. The UPDATE rewrites every row whose key matches without case or
    // trailing blanks, and the INSERT runs only when the UPDATE touched none. The key is cut to
    // 100 characters both for the match and for the insert, and the value to 300.
    ins_Str_Config = command("ins_Str_Config",
                             {S("WITH upd AS ("),
                              S("  UPDATE Str_Config SET xDescription = left(:xDescription, 300)"),
                              S("   WHERE lower(rtrim(xValue)) = lower(rtrim(left(:xValue, 100)))"),
                              S("  RETURNING 1)"),
                              S("INSERT INTO Str_Config (xValue, xDescription)"),
                              S("SELECT left(:xValue, 100), left(:xDescription, 300)"),
                              S(" WHERE NOT EXISTS (SELECT 1 FROM upd)")});

    // --- dashboard and maintenance ----------------------------------------------------------
    // Each refresh is one statement, one round trip.
    qrServer = query("qrServer", {S("SELECT ") + configInt("IVR_Status") + S(" AS ActiveIVRServer,"),
                                  S("       ") + configInt("SMS_Status") + S(" AS ActiveSmsServer,"),
                                  S("       (SELECT count(*) FROM Ans_IncomeCall"),
                                  S("         WHERE StartTime BETWEEN :Ar_DateAz AND :Ar_DateTa)::integer AS CountCall")});
    // All counts are relative to the server clock. n.d - 1 is the day before today and n.t is now;
    // CountDarNext starts two days after today, and CountExpire counts anything before today.
    // SMSNumber and UserName come from the row with the lowest SMSNumber, and WebSMSCharj wraps
    // the sms_charj setting, left blank when it is missing.
    qrDarSaf = query("qrDarSaf", {
        S("WITH now AS (SELECT clock_timestamp()::timestamp(3) AS t, clock_timestamp()::date AS d),"),
        S("q AS (SELECT"),
        S("  count(*) FILTER (WHERE COALESCE(s.Send_FeedBack, 0) IN (0, -1) AND COALESCE(s.TryNo, 0) <> s.TryMax"),
        S("                   AND s.AutoSendDate >= (n.d - 1) AND s.AutoSendDate <= n.t) AS CountDarSaf,"),
        S("  count(*) FILTER (WHERE COALESCE(s.Send_FeedBack, 0) = 0 AND s.TryNo <> s.TryMax"),
        S("                   AND s.AutoSendDate >= (n.d + 2)) AS CountDarNext,"),
        S("  count(*) FILTER (WHERE COALESCE(s.Send_FeedBack, 0) IN (0, -1) AND COALESCE(s.TryNo, 0) <> s.TryMax"),
        S("                   AND s.AutoSendDate < n.d) AS CountExpire,"),
        S("  count(*) FILTER (WHERE s.Send_FeedBack = 3) AS CountSend,"),
        S("  count(*) FILTER (WHERE s.IsValid = 1) AS SMSNotValid"),
        S("  FROM Sms_SMS s CROSS JOIN now n),"),
        S("r AS (SELECT count(*) FILTER (WHERE COALESCE(Flag, 0) = 0) AS NoRead, count(*) AS RecSMS FROM Sms_RecSMS)"),
        S("SELECT q.CountDarSaf::integer, q.CountDarNext::integer, q.CountExpire::integer, q.CountSend::integer,"),
        S("       q.SMSNotValid::integer, r.NoRead::integer, r.RecSMS::integer,"),
        S("       (SELECT n.SMSNumber FROM Sms_SMSNumber n ORDER BY n.SMSNumber LIMIT 1) AS SMSNumber,"),
        S("       (SELECT n.UserName FROM Sms_SMSNumber n ORDER BY n.SMSNumber LIMIT 1) AS UserName,"),
        S("       'اعتبار ' || COALESCE((SELECT c.xDescription FROM Str_Config c"),
        S("                              WHERE lower(rtrim(c.xValue)) = 'sms_charj' ORDER BY c.tbl_id LIMIT 1), '')"),
        S("       || ' ريال' AS WebSMSCharj"),
        S("  FROM q CROSS JOIN r")});
    qrGetCurDB = query("qrGetCurDB", {S("SELECT current_database() AS DataBaseName")});
    // The whole compress step is a CHECKPOINT of the server.
    qrCompressDB = command("qrCompressDB", {S("CHECKPOINT")});
    // Integer division of server_version_num by 10000 keeps only the major number.
    SqlVersion = query("SqlVersion",
                       {S("SELECT ('PG ' || (current_setting('server_version_num')::integer / 10000))::varchar(8) AS COLUMN1")});

    // --- Jalali and time texts --------------------------------------------------------------
    m_fieldTexts[qrStudent] = {{S("inputdate"), DateTyped}, {S("outputdate"), DateTyped},
                               {S("birthdate"), DateTyped}};
    // Keys are lowercase because fieldTextKind lowercases the field it is asked about. Typed kinds
    // also accept text through SetFieldText; Shown kinds only format.
    m_fieldTexts[qrStudentDef] = {{S("birthdate"), DateShown}, {S("inputdate"), DateShown},
                                  {S("outputdate"), DateShown}};
    m_fieldTexts[qrTeacher] = {{S("birthdate"), DateShown}};
    m_fieldTexts[qrIntro] = {{S("xdate"), DateTyped}};
    m_fieldTexts[qrLog] = {{S("logdate"), DateShown}, {S("logtime"), TimeShown}};
    // Both entries of qrStdIO end up in TransferDate: TransferTime is the query's alias of that
    // same column.
    m_fieldTexts[qrStdIO] = {{S("transferdate"), DateTyped}, {S("transfertime"), TimeTyped}};
    m_fieldTexts[qrShiftList] = {{S("starttime"), TimeShown}, {S("endtime"), TimeShown}};
    m_fieldTexts[qrClassList] = {{S("calltimeaz"), TimeShown}, {S("calltimeta"), TimeShown}};

    // The pick lists of every subsystem show these queries.
    TPickListQueries &pick = PickListQueries();
    // Pick lists of every subsystem read these pointers, so they stay valid only while this object
    // lives.
    pick.students = qrStudent;
    pick.staff = qrTeacherList;
    pick.hierarchy = {qrCenterList, qrShakheList, qrReshteList, qrPayeList, qrClassList};
    // centerId is a function, so the login center is read each time a pick list uses it, not once
    // here.
    pick.centerId = [] { return LoginContext().CenterId; };

    // Published last, after every list and handler exists.
    DMAnsMain = this;
}

TDMAnsMain::~TDMAnsMain()
{
    // Only the published instance clears the global and resets the pick lists, so destroying any
    // other instance leaves them in place.
    if (DMAnsMain == this) {
        DMAnsMain = nullptr;
        // An empty set means no pick list keeps pointers to this object's queries.
        PickListQueries() = TPickListQueries();
    }
}

TDataSet *TDMAnsMain::query(const char *name, const QStringList &lines)
{
    // Owned through the QObject parent, so every list and command is destroyed with this object.
    auto *ds = new TDataSet(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSql(lines);
    return ds;
}

TSqlCommand *TDMAnsMain::command(const char *name, const QStringList &lines)
{
    auto *cm = new TSqlCommand(this);
    cm->setObjectName(QString::fromLatin1(name));
    cm->setSql(lines);
    return cm;
}

void TDMAnsMain::reload(TDataSet *ds)
{
    // Close then open runs beforeOpen again, refreshing parameters from the current parents; the
    // open's afterScroll then carries the change further down.
    ds->close();
    ds->open();
}

void TDMAnsMain::centerBound(TDataSet *ds)
{
    // The parameter name is matched without case, so :Ar_Center_Ref and :Ar_Center_ref are both
    // filled with the login center; lists without such a parameter are left alone.
    connect(ds, &TDataSet::beforeOpen, this, [ds] {
        for (const QString &name : ds->paramNames())
            if (name.compare(QStringLiteral("Ar_Center_Ref"), Qt::CaseInsensitive) == 0)
                ds->setParam(name, LoginContext().CenterId);
    });
}

// --- hierarchy --------------------------------------------------------------------------

void TDMAnsMain::classScrolled()
{
    // The teacher-lesson window takes priority. Otherwise the member list is closed and reopened
    // for the current class; it stays closed when the class list has no current row.
    if (TeacherLessonFormOpen) {
        reload(qrTeacherLessonList);
    } else if (StudentListFormOpen || VipListFormOpen) {
        qrStudentDef->close();
        if (qrClassList->currentRow() >= 0) {
            qrStudentDef->setParam(S("Ar_Class_Ref"), qrClassList->value(S("Class_Id")));
            qrStudentDef->open();
        }
    }
}

void TDMAnsMain::lessonListBeforeOpen()
{
    // While a score, worksheet or teacher-lesson window is open, Paye_Ref comes from the current
    // class; otherwise it comes from the current student's Paye_ID. With neither row, the
    // parameter keeps its earlier value.
    if (ScoreListFormOpen || WorksheetFormOpen || TeacherLessonFormOpen) {
        if (qrClassList->isActive() && qrClassList->currentRow() >= 0)
            qrLessonList->setParam(S("Ar_Paye_Ref"), qrClassList->value(S("Paye_Ref")));
    } else if (qrStudent->isActive() && qrStudent->currentRow() >= 0) {
        qrLessonList->setParam(S("Ar_Paye_Ref"), qrStudent->value(S("Paye_ID")));
    }
}

// --- audit rows of school years and schools ---------------------------------------------

void TDMAnsMain::yearBeforePost()
{
    const QString year = qrYear->value(S("xYear")).toString();
    // Only the Insert and Edit states write a row; a post in any other state writes none.
    if (qrYear->state() == TDataSet::Insert)
        WriteAuditLog(S("درج سال تحصيلي : ") + year);
    else if (qrYear->state() == TDataSet::Edit)
        WriteAuditLog(S("ويرايش سال تحصيلي : ") + year);
}

void TDMAnsMain::yearBeforeDelete()
{
    // Written before the delete, while the row and its xYear are still current.
    WriteAuditLog(S("حذف سال تحصيلي : ") + qrYear->value(S("xYear")).toString());
}

void TDMAnsMain::centerBeforePost()
{
    const QString name = qrCenter->value(S("CenterName")).toString();
    if (qrCenter->state() == TDataSet::Insert)
        WriteAuditLog(S("درج مشخصات مركز : ") + name);
    else if (qrCenter->state() == TDataSet::Edit)
        WriteAuditLog(S("ويرايش مشخصات مركز : ") + name);
}

// --- members ------------------------------------------------------------------------------

void TDMAnsMain::fillNewMember(TDataSet *ds, TDataSet *maxCode, TDataSet *maxKart)
{
    // The maximum is reread on every insert; a failed, empty or NULL result gives code 1.
    reload(maxCode);
    const QVariant code = maxCode->isActive() && !maxCode->isEmpty() ? maxCode->value(0, 0) : QVariant();
    ds->setValue(S("Code"), code.isNull() ? 1.0 : code.toDouble());

    reload(maxKart);
    // A failed or empty card query falls back to "1".
    if (!maxKart->isActive() || maxKart->isEmpty()) {
        ds->setValue(S("KartNumber"), S("1"));
        return;
    }
    // When some active member holds a non-numeric card, no number is proposed: the user is warned
    // and KartNumber is set to a null string for manual entry.
    if (maxKart->value(0, 1).toBool()) {
        MessageDlgPersian(QString(), KartNotNumberMessage(), mbOK, mtWarning);
        ds->setValue(S("KartNumber"), QVariant(QMetaType::fromType<QString>()));
        return;
    }
    const QVariant kart = maxKart->value(0, 0);
    // The view's value is written as whole-number text, "1" when it is NULL.
    ds->setValue(S("KartNumber"), kart.isNull() ? S("1") : QString::number(kart.toLongLong()));
}

QString TDMAnsMain::KartNotNumberMessage()
{
    return S("بدليل ورود کد کارت حضور و غياب برخي افراد بصورت رشته حرفي سيستم قادر به توليد آخرين کد کارت بصورت "
             "اتوماتيک نمي باشد ")
        + QChar(u'\r') + QChar(u'\n') + S("لطفا کد را دستي وارد نماييد");
}

QString TDMAnsMain::DefaultTelPassword(const QString &code)
{
    // Only the last four characters count. Code "123456" gives 3456 * 7 + 1357 = 25549; a tail
    // that is not a number, such as "AB", uses 1234 and gives 9995.
    const QString tail = code.right(4);
    bool ok = false;
    qlonglong n = tail.toLongLong(&ok);
    if (!ok)
        n = 1234;
    return QString::number(n * 7 + 1357);
}

void TDMAnsMain::watchCode(TDataSet *ds)
{
    // The default password follows the code only while the row is new; the
    // code of a saved member can change without touching his password.
    connect(ds, &TDataSet::stateChanged, this, [this, ds](TDataSet::State state) {
        // Leaving Insert forgets the remembered code, so the next new row starts afresh.
        if (state != TDataSet::Insert)
            m_lastCode.remove(ds);
    });
    connect(ds, &TDataSet::rowChanged, this, [this, ds](int row) {
        // Only the current row of a record being inserted is watched.
        if (ds->state() != TDataSet::Insert || row != ds->currentRow())
            return;
        const QVariant code = ds->value(S("Code"));
        const auto it = m_lastCode.constFind(ds);
        // If writing Password raises rowChanged again, the code is unchanged and the handler
        // returns here.
        if (it != m_lastCode.constEnd() && it.value() == code)
            return;
        m_lastCode.insert(ds, code);
        QString text;
        if (!code.isNull()) {
            // Codes are stored as numbers; a whole number reads without decimals.
            const double d = code.toDouble();
            // A double 12.0 gives "12", and so the password 12 * 7 + 1357 = 1441; any other value
            // is used as trimmed text.
            text = code.typeId() == QMetaType::Double && d == double(qlonglong(d)) ? QString::number(qlonglong(d))
                                                                                    : code.toString().trimmed();
        }
        ds->setValue(S("Password"), DefaultTelPassword(text));
    });
}

void TDMAnsMain::trimFields(TDataSet *ds, const QStringList &fields)
{
    for (const QString &f : fields) {
        if (!ds->hasField(f))
            continue;
        const QVariant v = ds->value(f);
        // The value is written back only when trimming changes it; absent fields and non-text
        // values are skipped.
        if (v.typeId() == QMetaType::QString && v.toString() != v.toString().trimmed())
            ds->setValue(f, v.toString().trimmed());
    }
}

// --- audit log and settings -----------------------------------------------------------------

void TDMAnsMain::WriteAuditLog(const QString &text)
{
    const TLoginContext &ctx = LoginContext();
    QSqlDatabase db = TDMMain::HisDB();
    const PGTransactionStatusType status = PgTransactionStatus(db);
    // The log row is dropped, not queued, when the connection is closed, busy with a command, or
    // in a failed transaction.
    if (!db.isOpen() || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE)
        return;
    // Inside an open transaction the insert is wrapped in a savepoint, so a failed log row is
    // rolled back on its own and the caller's transaction can go on; outside one, the command runs
    // by itself.
    const bool savepoint = status == PQTRANS_INTRANS;
    QSqlQuery sp(db);
    // If the savepoint cannot be made, no log row is written.
    if (savepoint && !sp.exec(S("SAVEPOINT telvarino_audit_log")))
        return;
    cmLog->setParam(S("Ar_User_Ref"), ctx.UserId);
    cmLog->setParam(S("Ar_Ip"), ctx.StationCode);
    cmLog->setParam(S("Ar_StationName"), ctx.StationName);
    cmLog->setParam(S("Ar_xDescLOg"), text.trimmed());
    // LogType is the trimmed caption of the current action, from the login context.
    cmLog->setParam(S("Ar_LogType"), ctx.ActionCaption.trimmed());
    const bool ok = cmLog->execute();
    if (savepoint)
        sp.exec(ok ? S("RELEASE SAVEPOINT telvarino_audit_log")
                   : S("ROLLBACK TO SAVEPOINT telvarino_audit_log"));
}

QString TDMAnsMain::ConfigValue(const QString &key, bool *found, QString *error)
{
    // Closed before and after, so each call reads afresh and the list is never left open.
    qrStr_Config_One->close();
    qrStr_Config_One->setParam(S("Ar_xValue"), key);
    const bool ok = qrStr_Config_One->open();
    if (error)
        *error = ok ? QString() : qrStr_Config_One->lastError();
    // found is false both for a missing key and for a failed query; error tells the two apart.
    const bool has = ok && !qrStr_Config_One->isEmpty();
    if (found)
        *found = has;
    const QString value = has ? qrStr_Config_One->value(S("xDescription")).toString() : QString();
    qrStr_Config_One->close();
    return value;
}

bool TDMAnsMain::SetConfigValue(const QString &key, const QString &value, QString *error)
{
    ins_Str_Config->setParam(S("xValue"), key);
    ins_Str_Config->setParam(S("xDescription"), value);
    // Returns the command's success; error is set to empty on success.
    const bool ok = ins_Str_Config->execute();
    if (error)
        *error = ok ? QString() : ins_Str_Config->lastError();
    return ok;
}

// --- Jalali and time texts ------------------------------------------------------------------

TDMAnsMain::FieldTextKind TDMAnsMain::fieldTextKind(const TDataSet *ds, const QString &field) const
{
    const auto it = m_fieldTexts.constFind(ds);
    // Datasets and fields not in the map give NoText.
    return it == m_fieldTexts.constEnd() ? NoText : it.value().value(field.toLower(), NoText);
}

namespace {
QString timeText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // Accepts a QTime or the time part of a datetime; an invalid time gives an empty text.
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
    return t.isValid() ? t.toString(TDMAnsMain::TimeFormat()) : QString();
}
}

QString TDMAnsMain::FieldText(const TDataSet *ds, int row, const QString &field) const
{
    const QVariant v = ds->value(row, field);
    switch (fieldTextKind(ds, field)) {
    case DateShown:
    case DateTyped:
        // Date kinds show Jalali text and time kinds show time text; any other field shows its
        // plain string.
        return DateToJalaliStr(v.toDateTime());
    case TimeShown:
    case TimeTyped:
        return timeText(v);
    case NoText:
        break;
    }
    return v.toString();
}

bool TDMAnsMain::SetFieldText(TDataSet *ds, const QString &field, const QString &text)
{
    const FieldTextKind kind = fieldTextKind(ds, field);
    // Only Typed kinds accept text; Shown kinds and fields not in the map return false without
    // writing.
    if (kind == DateTyped) {
        bool ok = false;
        const QDateTime d = JalaliStrToDate(text, &ok);
        // Text that does not parse leaves the field unchanged and returns false.
        if (!ok)
            return false;
        // The time of day of a stored value stays when only its date is retyped.
        const QDateTime old = ds->value(field).toDateTime();
        QDateTime value = d;
        // When either the new or the stored value is a zero date, the parsed value is kept as it
        // is.
        if (!IsZeroDate(d) && !IsZeroDate(old))
            value = QDateTime(d.date(), old.time());
        return ds->setValue(field, value);
    }
    if (kind == TimeTyped) {
        // Patterns are tried in order, TimeFormat, then H:mm:ss, then H:mm, so "7:05" is taken at
        // least by the last one.
        QTime t = QTime::fromString(text.trimmed(), TimeFormat());
        if (!t.isValid())
            t = QTime::fromString(text.trimmed(), QStringLiteral("H:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
        if (!t.isValid())
            return false;
        // A punch's time lives in its stored moment: the time field and the
        // date field are two views of TransferDate.
        const QDateTime old = ds->value(field).toDateTime();
        // Without a valid stored moment, the time is put on ZeroDate().
        const QDate day = old.isValid() ? old.date() : ZeroDate();
        const QDateTime value(day, t);
        if (!ds->setValue(field, value))
            return false;
        // qrStdIO also writes TransferDate itself, because the time field is an alias of it; the
        // result of that second write is not checked.
        if (ds == qrStdIO)
            ds->setValue(S("TransferDate"), value);
        return true;
    }
    return false;
}

void TDMAnsMain::InstallFieldTexts(TDataSetModel *model) const
{
    const auto it = m_fieldTexts.constFind(model->dataSet());
    if (it == m_fieldTexts.constEnd())
        return;
    for (auto f = it.value().constBegin(); f != it.value().constEnd(); ++f) {
        const bool date = f.value() == DateShown || f.value() == DateTyped;
        // Map keys are lowercase, so the dataset's own spelling is looked up for the formatter's
        // name; a field the dataset lacks keeps the key as it is.
        const QString name = model->dataSet()->hasField(f.key())
                                 ? model->dataSet()->fieldNames().at(model->dataSet()->fieldIndex(f.key()))
                                 : f.key();
        // Typed and Shown kinds format alike here; they differ only in SetFieldText.
        model->setFormatter(name, [date](const QVariant &v) -> QVariant {
            return date ? QVariant(DateToJalaliStr(v.toDateTime())) : QVariant(timeText(v));
        });
    }
}
