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
    TDataSet *qrLiquid, *qrAghsat, *qrCheck, *qrYearList;
    TSqlCommand *insStdPayRoll, *sp_InsertPayRoleByVahedPaye, *qrCopyPayRoll;

    // The designed text of a student's billed items of a year (parameters
    // :Ar_Student_Ref and :Ar_xYear_Ref); windows that list or print them keep
    // their own query of this text.
    static QStringList StdPayRollSql();
    // One student's totals of a year in one row (parameters :Ar_Student_Ref,
    // :Ar_xYear_Ref): PayRollAmount (count x amount of the billed items),
    // LiquidAmount (cash receipts), CheckAmount (cheques, a bounced one not
    // counting), RecAmount_Calc (received) and RemainAmount_Calc. Instalments
    // are a plan, not money received, so they never count.
    static QStringList SumPayRollStdSql();
    // The four states of a cheque, in the order the receipt window offers
    // them; the last, bounced, is money not received.
    static QStringList CheckStatuses();
    static QString CheckBounced();
    // Adds the calculated total (xNo x xAmount, a missing count or amount
    // counting as 0) under the name xAmount_Total.
    static void AddAmountTotal(TDataSet *ds);
    // Before a receipt, instalment or cheque is posted: the login's year and
    // the current student of the shared student query. The receipt window's
    // copies of qrLiquid, qrAghsat and qrCheck use it as the module's do.
    void PrepareRow(TDataSet *ds);
    // Writes the pending changes of a receipt query in one transaction and
    // reads the rows back, so the window shows the number the database gave.
    static bool SaveNumbered(TDataSet *ds);
    // Makes a grid over one of the module's queries show its date fields as
    // Jalali text.
    void InstallFieldTexts(TDataSetModel *model) const;

private:
    TDataSet *query(const char *name, const QStringList &lines);
    TSqlCommand *command(const char *name, const QStringList &lines);
    void studentBound(TDataSet *ds);
};

extern TDMSal *DMSal;
