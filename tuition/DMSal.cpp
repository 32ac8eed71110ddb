/*
 * Holds the tuition data module: the constructor builds each query and command as a child of the
 * module and wires their dataset signals so that each opening reads the login year and, where
 * needed, the current group or student. The groups query drives its items query. Reopening the
 * groups on a scroll reopens the items with the new group's id, and closing the groups closes the
 * items. The static SQL builders and AddAmountTotal are also used by windows that keep their own
 * copies of these queries. PrepareRow, SaveNumbered and InstallFieldTexts are called from outside
 * around posting and display.
 */
#include "DMSal.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "LoginContext.h"
#include "SqlCommand.h"
#include "SysUtil.h"

TDMSal *DMSal = nullptr;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// Gives 0 when there is no dataset, it is closed, it has no current row, or the field is null. So
// a query opened with nothing selected binds 0 rather than a null parameter.
QVariant currentOrZero(const TDataSet *ds, const char *field)
{
    if (!ds || !ds->isActive() || ds->currentRow() < 0)
        return 0;
    const QVariant v = ds->value(QString::fromLatin1(field));
    return v.isNull() ? QVariant(0) : v;
}

// The date fields of the module's queries, shown as Jalali text.
const char *const DateFields[] = {"inputdate", "xdaterec", "xdateliquid", "xcheckdate"};
}

TDMSal::TDMSal(QObject *parent)
    : QObject(parent)
{
    // --- groups and items ----------------------------------------------------------
    qrPayRollGroup = query("qrPayRollGroup", {S("Select * From Sal_PayRollGroup Where xYear_Ref = :Ar_xYear_Ref")});
    qrPayRollGroup->setUpdateTable(S("Sal_PayRollGroup"));
    qrPayRollGroup->setKeyField(S("PayRollGroup_Id"));
    qrPayRoll = query("qrPayRoll", {S("Select * From Sal_PayRoll Where PayRollGroup_Ref = :Ar_PayRollGroup_Ref")});
    qrPayRoll->setUpdateTable(S("Sal_PayRoll"));
    qrPayRoll->setKeyField(S("PayRoll_Id"));
    AddAmountTotal(qrPayRoll);
    qrPayRollGroupList = query("qrPayRollGroupList",
                               {S("Select * From Sal_PayRollGroup Where xYear_Ref = :Ar_xYear_Ref")});
    qrPayRollList = query("qrPayRollList",
                          {S("Select * From Sal_PayRoll Where PayRollGroup_Ref in (Select PayRollGroup_Id From "
                             "Sal_PayRollGroup Where(xYear_Ref = :Ar_xYear_Ref) ) Order By PayRollName")});
    qrSection = query("qrSection", {S("Select * From Sal_Section Order By SectionName")});
    qrSection->setUpdateTable(S("Sal_Section"));
    qrSection->setKeyField(S("SectionName"));

    // These three queries take only the year; setting it on every open means a reopen after a year
    // change reads the new year.
    for (TDataSet *ds : {qrPayRollGroup, qrPayRollGroupList, qrPayRollList})
        connect(ds, &TDataSet::beforeOpen, this, [ds] { ds->setParam(S("Ar_xYear_Ref"), LoginContext().YearId); });
    connect(qrPayRollGroup, &TDataSet::beforePost, this,
            [this] { qrPayRollGroup->setValue(S("xYear_Ref"), LoginContext().YearId); });
    // Opening or moving in the groups shows the current group's items.
    connect(qrPayRollGroup, &TDataSet::afterScroll, this, [this] {
        qrPayRoll->close();
        qrPayRoll->open();
    });
    // Keeps the items from showing rows of a group list that is no longer open.
    connect(qrPayRollGroup, &TDataSet::afterClose, this, [this] { qrPayRoll->close(); });
    connect(qrPayRoll, &TDataSet::beforeOpen, this, [this] {
        qrPayRoll->setParam(S("Ar_PayRollGroup_Ref"), currentOrZero(qrPayRollGroup, "PayRollGroup_Id"));
    });
    // A new or edited item is tied to whichever group is current at post time, or to 0 when no
    // group is current.
    connect(qrPayRoll, &TDataSet::beforePost, this, [this] {
        qrPayRoll->setValue(S("PayRollGroup_Ref"), currentOrZero(qrPayRollGroup, "PayRollGroup_Id"));
    });

    // --- a student's billed items ---------------------------------------------------------
    qrStdPayRoll = query("qrStdPayRoll", StdPayRollSql());
    qrStdPayRoll->setUpdateTable(S("Sal_StdPayRoll"));
    qrStdPayRoll->setKeyField(S("StdPayRoll_Id"));
    AddAmountTotal(qrStdPayRoll);
    // The caller names the student; the year is always the login context's.
    connect(qrStdPayRoll, &TDataSet::beforeOpen, this,
            [this] { qrStdPayRoll->setParam(S("Ar_xYear_Ref"), LoginContext().YearId); });
    // The NOT EXISTS guard makes a second call for the same year, student and item insert nothing
    // instead of a duplicate. The casts type the untyped parameters, and left() cuts the
    // description to 200 characters.
    insStdPayRoll = command("insStdPayRoll",
                            {S("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, PayRoll_Ref, xNo, xAmount, xDescription)"),
                             S("SELECT CAST(:Ar_xYear_Ref AS integer), CAST(:Ar_Student_Ref AS integer),"),
                             S("       CAST(:Ar_PayRoll_Ref AS integer), CAST(:Ar_xNo AS double precision),"),
                             S("       CAST(:Ar_xAmount AS double precision), left(CAST(:Ar_xDescription AS text), 200)"),
                             S(" WHERE NOT EXISTS (SELECT 1 FROM Sal_StdPayRoll"),
                             S("                    WHERE xYear_Ref = CAST(:Ar_xYear_Ref AS integer)"),
                             S("                      AND Student_Ref = CAST(:Ar_Student_Ref AS integer)"),
                             S("                      AND PayRoll_Ref = CAST(:Ar_PayRoll_Ref AS integer))")});
    sp_InsertPayRoleByVahedPaye = command(
        "sp_InsertPayRoleByVahedPaye",
        {S("SELECT sp_InsertPayRoleByVahedPaye(CAST(:Student_ID AS integer), CAST(:xYear_Ref AS integer))")});

    // --- receipts, instalments and cheques ----------------------------------------------------
    qrLiquid = query("qrLiquid", {S("Select * From Sal_Liquid Where Student_Ref = :Ar_Student_Ref AND "
                                    "xYear_Ref = :Ar_xYear_Ref AND COALESCE(xIsLiquid,0) = 1")});
    qrAghsat = query("qrAghsat", {S("Select * From Sal_Liquid Where Student_Ref = :Ar_Student_Ref AND "
                                    "xYear_Ref = :Ar_xYear_Ref AND COALESCE(xIsLiquid,0) = 0")});
    qrCheck = query("qrCheck", {S("Select * From Sal_Check Where xYear_Ref = :Ar_xYear_Ref AND "
                                  "Student_Ref = :Ar_Student_Ref")});
    qrLiquid->setUpdateTable(S("Sal_Liquid"));
    qrLiquid->setKeyField(S("Liquid_Id"));
    qrAghsat->setUpdateTable(S("Sal_Liquid"));
    qrAghsat->setKeyField(S("Liquid_Id"));
    qrCheck->setUpdateTable(S("Sal_Check"));
    qrCheck->setKeyField(S("Check_Id"));
    // Each of the three binds the current student and year on open, and fills year and student on
    // every post through PrepareRow.
    for (TDataSet *ds : {qrLiquid, qrAghsat, qrCheck}) {
        studentBound(ds);
        connect(ds, &TDataSet::beforePost, this, [this, ds] { PrepareRow(ds); });
    }

    // --- other years -------------------------------------------------------------------------------
    qrYearList = query("qrYearList",
                       {S("select y.*, (COALESCE(y.xyear, '') || '-' || COALESCE(y.xyearta, '') || ' ' ||"),
                        S("        COALESCE(y.term_ref, ''))::varchar(160) AS yearname"),
                        S("  from ans_year y where y.xyear_id <> :ar_xyear_id"), S(" order by y.xyear_id")});
    // One statement: the copy is all or nothing. A group whose name the
    // current year already has is left out with its items.
    qrCopyPayRoll = command(
        "qrCopyPayRoll",
        {S("WITH old AS (SELECT PayRollGroup_Id, PayRollGroupName FROM Sal_PayRollGroup"),
         S("              WHERE xYear_Ref = CAST(:year_old_ref AS integer)"),
         S("                AND CAST(:year_old_ref AS integer) <> CAST(:year_cur_ref AS integer)),"),
         S("     grp AS (INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref)"),
         S("             SELECT o.PayRollGroupName, CAST(:year_cur_ref AS integer) FROM old o"),
         S("              WHERE NOT EXISTS (SELECT 1 FROM Sal_PayRollGroup g"),
         S("                                 WHERE g.xYear_Ref = CAST(:year_cur_ref AS integer)"),
         S("                                   AND g.PayRollGroupName = o.PayRollGroupName)"),
         S("             RETURNING PayRollGroup_Id, PayRollGroupName)"),
         S("INSERT INTO Sal_PayRoll (PayRollName, xCode, xAmount, xNo, xDescription, PayRollGroup_Ref)"),
         S("SELECT p.PayRollName, p.xCode, p.xAmount, p.xNo, p.xDescription, n.PayRollGroup_Id"),
         S("  FROM grp n"),
         S("  JOIN old o ON o.PayRollGroupName = n.PayRollGroupName"),
         S("  JOIN Sal_PayRoll p ON p.PayRollGroup_Ref = o.PayRollGroup_Id"),
         S(" ORDER BY p.PayRoll_Id")});

    // Set last, so the global points only at a fully built module.
    DMSal = this;
}

TDMSal::~TDMSal()
{
    // Clears the global only when it still names this instance, so destroying another instance
    // leaves the live pointer alone.
    if (DMSal == this)
        DMSal = nullptr;
}

QStringList TDMSal::StdPayRollSql()
{
    // PayRollName comes from a correlated subquery rather than a join, so a billed item whose
    // catalogue item is gone still lists, with a null name.
    return {S("Select StdPayRoll_Id,xYear_Ref,Student_Ref,PayRoll_Ref,xNo,xAmount,xDescription,InputDate,"),
            S(" (Select PayRollName From sal_PayRoll Where(PayRoll_Ref = PayRoll_Id)) PayRollName"),
            S(" From Sal_StdPayRoll Where Student_Ref = :Ar_Student_Ref AND xYear_Ref = :Ar_xYear_Ref"),
            S(" Order By StdPayRoll_Id")};
}

QStringList TDMSal::SumPayRollStdSql()
{
    // Each sum is wrapped in COALESCE so a student with no rows gets 0 rather than null. Example:
    // items 2×1000 and 1×500 give 2500, cash 1000, and cheques of 800 in the safe plus 300 bounced
    // give CheckAmount 800. RecAmount_Calc is then 1800 and RemainAmount_Calc 700. A cheque with a
    // null status compares as '' and counts.
    return {S("Select t.*, t.LiquidAmount + t.CheckAmount AS RecAmount_Calc,"),
            S("       t.PayRollAmount - (t.LiquidAmount + t.CheckAmount) AS RemainAmount_Calc"),
            S("  From (Select"),
            S("   COALESCE((Select Sum(xNo * xAmount) From Sal_StdPayRoll"),
            S("              Where Student_Ref = :Ar_Student_Ref AND xYear_Ref = :Ar_xYear_Ref), 0) AS PayRollAmount,"),
            S("   COALESCE((Select Sum(xAmount) From Sal_Liquid"),
            S("              Where Student_Ref = :Ar_Student_Ref AND xYear_Ref = :Ar_xYear_Ref"),
            S("                AND xIsLiquid = 1), 0) AS LiquidAmount,"),
            S("   COALESCE((Select Sum(xAmount) From Sal_Check"),
            S("              Where Student_Ref = :Ar_Student_Ref AND xYear_Ref = :Ar_xYear_Ref"),
            S("                AND COALESCE(rtrim(xStatus), '') <> '") + CheckBounced() + S("'), 0) AS CheckAmount) t")};
}

QString TDMSal::CheckBounced() { return S("برگشتي"); }

QStringList TDMSal::CheckStatuses()
{
    return {S("درون صندوق"), S("وصول شده"), S("سرحساب"), CheckBounced()};
}

void TDMSal::AddAmountTotal(TDataSet *ds)
{
    // Calculated per row on read rather than stored. A null count or amount converts to 0.0, so,
    // for example, xNo 3 and xAmount 1500 give 4500, and a missing xNo gives 0.
    ds->addCalculatedField(
        S("xAmount_Total"),
        [](const TDataSet &d, int row) -> QVariant {
            return d.value(row, S("xNo")).toDouble() * d.value(row, S("xAmount")).toDouble();
        },
        QMetaType::fromType<double>());
}

void TDMSal::PrepareRow(TDataSet *ds)
{
    // The year is overwritten on every post. The student is set only on insert or when empty, so
    // editing an existing row never moves it to whichever student is now current.
    ds->setValue(S("xYear_Ref"), LoginContext().YearId);
    if (ds->state() == TDataSet::Insert || ds->value(S("Student_Ref")).isNull())
        ds->setValue(S("Student_Ref"), currentOrZero(DMAnsMain ? DMAnsMain->qrStudent : nullptr, "Student_Id"));
}

bool TDMSal::SaveNumbered(TDataSet *ds)
{
    // Requery runs only after the updates were applied, so on a failed apply the pending rows stay
    // in the dataset for another try.
    if (!ds->applyUpdates())
        return false;
    return ds->requery();
}

void TDMSal::InstallFieldTexts(TDataSetModel *model) const
{
    const TDataSet *ds = model->dataSet();
    // Only the date fields the model's query actually has get a formatter. The name is taken from
    // fieldNames() so the formatter is keyed by the query's own spelling, such as InputDate for
    // "inputdate".
    for (const char *f : DateFields) {
        const int i = ds->fieldIndex(QString::fromLatin1(f));
        if (i >= 0)
            model->setFormatter(ds->fieldNames().at(i),
                                [](const QVariant &v) -> QVariant { return DateToJalaliStr(v.toDateTime()); });
    }
}

TDataSet *TDMSal::query(const char *name, const QStringList &lines)
{
    // Parented to the module, so the dataset is destroyed with it.
    auto *ds = new TDataSet(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSql(lines);
    return ds;
}

TSqlCommand *TDMSal::command(const char *name, const QStringList &lines)
{
    auto *cm = new TSqlCommand(this);
    cm->setObjectName(QString::fromLatin1(name));
    cm->setSql(lines);
    return cm;
}

void TDMSal::studentBound(TDataSet *ds)
{
    // With no main data module or no current student, both of the student's lists open with
    // student 0.
    connect(ds, &TDataSet::beforeOpen, this, [ds] {
        ds->setParam(S("Ar_Student_Ref"), currentOrZero(DMAnsMain ? DMAnsMain->qrStudent : nullptr, "Student_Id"));
        ds->setParam(S("Ar_xYear_Ref"), LoginContext().YearId);
    });
}
