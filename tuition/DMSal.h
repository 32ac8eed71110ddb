#pragma once
#include <QObject>
#include <QStringList>
#include <QVariant>

class TDataSet;
class TDataSetModel;
class TSqlCommand;

// TDMSal: the tuition data module. One instance, DMSal, lives as long as the
// main window; every query runs on the station's one connection and stays
// closed until a window opens it, so each opening reads the login context's
// school year (YearId) and the current student again.
//
// Every tuition row belongs to one school year: the queries read the rows of
// YearId and every row written gets xYear_Ref = YearId (only the list of
// other years, for copying a year's groups, looks further).
//
//   qrPayRollGroup -> qrPayRoll       groups of the year and the current group's items
//   qrPayRollGroupList                the group picker's list (batch)
//   qrPayRollList                     every item of the year, by name
//   qrSection                         residence regions
//   qrStdPayRoll                      one student's billed items of the year
//   qrLiquid, qrAghsat, qrCheck       the current student's cash receipts,
//                                     instalments and cheques (batch)
//   insStdPayRoll                     bills one item unless the student holds it
//   sp_InsertPayRoleByVahedPaye       bills the item of the lessons of the student's grade
//   qrYearList, qrCopyPayRoll         copying another year's groups and items
//
// Receipts and cheques are numbered per school year over all students: each
// post gives the row the year's highest xRow of its table plus one (1 for the
// first), read again just before the post.
class TDMSal : public QObject
{
    Q_OBJECT
public:
    explicit TDMSal(QObject *parent = nullptr);
    ~TDMSal() override;

    TDataSet *qrPayRollGroup, *qrPayRoll, *qrPayRollGroupList, *qrPayRollList, *qrSection, *qrStdPayRoll;
    TDataSet *qrLiquid, *qrAghsat, *qrCheck, *qrLiquid_MaxRow, *qrCheck_MaxRow, *qrYearList;
    TSqlCommand *insStdPayRoll, *sp_InsertPayRoleByVahedPaye, *qrCopyPayRoll;

    // The designed text of a student's billed items of a year (parameters
    // :Ar_Student_Ref and :Ar_xYear_Ref); windows that list or print them keep
    // their own query of this text.
    static QStringList StdPayRollSql();
    // Adds the calculated total (xNo x xAmount, a missing count or amount
    // counting as 0) under the name xAmount_Total.
    static void AddAmountTotal(TDataSet *ds);
    // The receipt windows' copies of qrLiquid, qrAghsat and qrCheck number
    // their rows through this, as the module's own queries do: `maxRow` is
    // qrLiquid_MaxRow or qrCheck_MaxRow.
    void NumberRow(TDataSet *ds, TDataSet *maxRow);
    // Makes a grid over one of the module's queries show its date fields as
    // Jalali text.
    void InstallFieldTexts(TDataSetModel *model) const;

private:
    TDataSet *query(const char *name, const QStringList &lines);
    TSqlCommand *command(const char *name, const QStringList &lines);
    void studentBound(TDataSet *ds);
};

extern TDMSal *DMSal;
