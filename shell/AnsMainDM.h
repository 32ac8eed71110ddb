#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class TDataSet;
class TDataSetModel;
class TSqlCommand;

// TDMAnsMain: the queries that the windows of every subsystem share (school
// hierarchy, members, staff, users, lessons, the dashboard counts, settings)
// and the audit log. One instance, DMAnsMain, lives from the start-up to the
// shutdown; every query runs on the station's connection (TDMMain) and is
// closed until a window opens it.
//
// Hierarchy. The levels follow one another: whenever a level opens or moves
// to another row, the level below it is reopened for the new parent (an empty
// parent gives an empty child, and so on down):
//   qrCenterList -> qrYear -> qrActiveYear
//               \-> qrShakheList -> qrReshteList -> qrPayeList -> qrClassList
// School-bound queries take :Ar_Center_Ref from the login context's CenterId
// on every open (qrYear, qrActiveYear and qrShakheList from qrCenterList).
//
// Open-window flags: a window that relies on one of the reloads below sets its
// flag while it is shown and clears it when it closes.
//   - StudentListFormOpen / VipListFormOpen: a class move reloads qrStudentDef;
//   - TeacherLessonFormOpen: a class move reloads qrTeacherLessonList (and
//     nothing else), qrLessonList takes its grade from the class;
//   - ScoreListFormOpen / WorksheetFormOpen: qrLessonList takes its grade from
//     the class (otherwise from qrStudent's row);
//   - StdVahedFormOpen: a move in qrStudent reloads qrStdVahed.
//
// New members (qrStudentDef, qrTeacher): an inserted row gets the next member
// code and the next attendance card number; while the row is being inserted
// every change of Code sets the default telephone password. Card numbers are
// whole numbers: blank ones are passed over, and when an active member holds
// one that is not a number the next card number can't be worked out, the
// user is told and KartNumber stays empty.
//
// Dates are stored as date-times and read as Jalali text: FieldText() gives
// a date or time field's text for a row, SetFieldText() takes typed text into
// the fields that accept it, InstallFieldTexts() shows them so in a grid.
class TDMAnsMain : public QObject
{
    Q_OBJECT
public:
    explicit TDMAnsMain(QObject *parent = nullptr);
    ~TDMAnsMain() override;

    // --- open-window flags -------------------------------------------------
    bool StudentListFormOpen = false;
    bool VipListFormOpen = false;
    bool ScoreListFormOpen = false;
    bool WorksheetFormOpen = false;
    bool TeacherLessonFormOpen = false;
    bool StdVahedFormOpen = false;

    // --- audit log and settings --------------------------------------------
    // Appends one Ans_Log row: the login context's user, station code and
    // name and action caption, the server's time and the text (trimmed; cut
    // to the column's width when longer). Never fails the caller: an error
    // leaves no row and is not shown. Inside the caller's transaction the row
    // is written under a savepoint, so its failure never aborts that
    // transaction (and a rollback of the caller takes the row with it).
    void WriteAuditLog(const QString &text);
    // The value of a Str_Config key (through qrStr_Config_One); *found false
    // when the key is missing. Keys compare without case or trailing blanks.
    QString ConfigValue(const QString &key, bool *found = nullptr, QString *error = nullptr);
    // Sets a key's value, adding the key when it is missing (ins_Str_Config).
    bool SetConfigValue(const QString &key, const QString &value, QString *error = nullptr);

    // --- member numbering ----------------------------------------------------
    // The default telephone password of a member code: the code's last four
    // characters (all of a shorter code) read as a number (1234 when they are
    // not one), times 7, plus 1357.
    static QString DefaultTelPassword(const QString &code);

    // --- Jalali and time texts of date fields --------------------------------
    enum FieldTextKind { NoText, DateShown, DateTyped, TimeShown, TimeTyped };
    // How a field of one of these queries is shown and typed.
    FieldTextKind fieldTextKind(const TDataSet *ds, const QString &field) const;
    // The field's text in a row: a Jalali date text (the blank mask for no
    // date) or a time "HH:mm"; other fields their plain value.
    QString FieldText(const TDataSet *ds, int row, const QString &field) const;
    // Takes typed text into a DateTyped / TimeTyped field of the current row.
    // False, and nothing changed, when the text is not a date or time.
    bool SetFieldText(TDataSet *ds, const QString &field, const QString &text);
    // Makes a grid over one of these queries show its date and time fields as text.
    void InstallFieldTexts(TDataSetModel *model) const;

    // The time format of every time text the station shows.
    static QString TimeFormat() { return QStringLiteral("HH:mm"); }

    // --- school hierarchy --------------------------------------------------------
    TDataSet *qrCenterList, *qrYear, *qrActiveYear, *qrCenter, *qrShakheList, *qrReshteList,
        *qrPayeList, *qrClassList, *qrReshte, *qrTerm;
    // --- members and staff ---------------------------------------------------------
    TDataSet *qrStudent, *qrStudentDef, *qrTeacher, *qrTeacherList, *qrDupPersonCode, *qrDupPersonKart,
        *qrMaxStdCode, *qrMaxPrsCode, *qrMaxStdKart, *qrMaxPrsKart, *qrJobList, *qrSectionList, *qrIntro,
        *qrStdVahed, *qrReportType;
    TSqlCommand *Sp_Ans_SelStdVahed;
    // --- lessons, exams and scores -------------------------------------------------
    TDataSet *qrLessonColList, *qrLesson, *qrLessonList, *qrTeacherLessonList, *qrTeacherLesson,
        *qrAzmoonList, *qrScoreType, *qrCheckList, *qrCheckListDef, *qrEnzebatList, *qrAccess, *qrTempAve;
    TSqlCommand *SP_CreateGrpScoreList, *sp_SetTempAverage, *sp_SetTempAveLesson;
    // --- users and log ------------------------------------------------------------------
    TDataSet *qrPersonelList, *qrPersonnel, *qrUser, *qrUserPass, *qrUserIsAdmin, *qrUserIsTeacher,
        *qrGroupUser, *qrUserInGrp, *qrLog;
    TSqlCommand *cmLog;
    // --- attendance, SMS, canteen and settings -----------------------------------------
    TDataSet *qrStdIO, *qrShiftList, *qrDeviceList, *qrGrpKariList, *qrSmsNumber, *qrStr_Config_One;
    TSqlCommand *sp_CreateJeton, *ins_Str_Config;
    // --- dashboard and maintenance --------------------------------------------------------
    TDataSet *qrServer, *qrDarSaf, *qrGetCurDB, *SqlVersion;
    // CHECKPOINT: the log is the server's to shrink; the exit only forces a
    // checkpoint. :Ar_DataBase and :Ar_DataBase2 may be set and are unused.
    TSqlCommand *qrCompressDB;

    // The card-number warning (shown when a new member's card number can't be worked out).
    static QString KartNotNumberMessage();

private:
    TDataSet *query(const char *name, const QStringList &lines);
    TSqlCommand *command(const char *name, const QStringList &lines);
    static void reload(TDataSet *ds);
    void centerBound(TDataSet *ds);
    void fillNewMember(TDataSet *ds, TDataSet *maxCode, TDataSet *maxKart);
    void watchCode(TDataSet *ds);
    void trimFields(TDataSet *ds, const QStringList &fields);
    void classScrolled();
    void lessonListBeforeOpen();
    void yearBeforePost();
    void yearBeforeDelete();
    void centerBeforePost();

    QHash<const TDataSet *, QHash<QString, FieldTextKind>> m_fieldTexts;
    QHash<const TDataSet *, QVariant> m_lastCode;
};

extern TDMAnsMain *DMAnsMain;
