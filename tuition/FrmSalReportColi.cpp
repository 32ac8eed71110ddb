/*
 * Lists every billed row (Sal_StdPayRoll) of the logged-in school year with its student, class and
 * item name. Eight filter boxes narrow the list, a click on a column title sorts it, and the
 * ticked rows can be deleted together in one statement. The form overrides the base list's hooks:
 * conditions() supplies the filters and bindParams() the year. Refresh() reapplies the remembered
 * sort after each reload. The first show loads the data, and BtnDeleteClick turns the ticked rows
 * into ids, deletes them, clears the ticks and reloads.
 */
#include "FrmSalReportColi.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "SalTools.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

namespace {
QString coliText(const char *text) { return QString::fromUtf8(text); }
}

// The inner joins to student and class drop a billed row whose student or class row is missing.
// The left join keeps a row whose item is gone, with an empty PayRollName. StdPayRoll_ID is
// selected but not shown; BtnDeleteClick reads it. Ordering by family, name and then row id keeps
// one student's items together in billing order.
TFrmSalReportColi::TFrmSalReportColi(QWidget *parent)
    : TSalReportList(parent, {coliText("Select s.Name, s.Family, s.FatherName, s.Code, c.ClassName, p.PayRoll_Ref, p.xNo, p.xAmount,"),
                              coliText("       p.xDescription, p.StdPayRoll_ID, r.PayRollName"),
                              coliText("  From Sal_StdPayRoll p"),
                              coliText("  Join Ans_Student s On s.Student_ID = p.Student_Ref"),
                              coliText("  Join Ans_Class c On c.Class_ID = s.Class_Ref"),
                              coliText("  Left Join Sal_PayRoll r On r.PayRoll_Id = p.PayRoll_Ref"),
                              coliText(" Where p.xYear_Ref = :Ar_xYear_Ref"),
                              coliText(" Order By s.Family, s.Name, p.StdPayRoll_ID")})
{
    setObjectName(coliText("FrmSalReportColi"));
    setWindowTitle(coliText("گزارش کلي تخصيص شهريه دانش آموزان"));
    resize(1100, 650);
    // Two rows of four boxes whose column argument steps by two; the tick-all box and the delete
    // button take row 2.
    edName = addBox("edName", coliText("نام :"), 0, 0);
    edFamily = addBox("edFamily", coliText("نام خانوادگي :"), 0, 2);
    edFather = addBox("edFather", coliText("نام پدر :"), 0, 4);
    edCode = addBox("edCode", coliText("کد عضويت :"), 0, 6);
    edClass = addBox("edClass", coliText("نام کلاس :"), 1, 0);
    edTitle = addBox("edTitle", coliText("عنوان شهريه :"), 1, 2);
    edNo = addBox("edNo", coliText("تعداد :"), 1, 4);
    edAmount = addBox("edAmount", coliText("مبلغ :"), 1, 6);
    cbSelectAll = new QCheckBox(this);
    cbSelectAll->setObjectName(coliText("cbSelectAll"));
    filters()->addWidget(cbSelectAll, 2, 0);
    BtnDelete = new QPushButton(coliText("حذف شهريه انتخابي"), this);
    BtnDelete->setObjectName(coliText("BtnDelete"));
    BtnDelete->setAutoDefault(false);
    filters()->addWidget(BtnDelete, 2, 7);
    // The tick column has no field of its own; TitleClick recognises it by the empty field name
    // and ignores clicks on it.
    model()->setCheckColumn(true);
    // The field list and the title list are paired by position, so a column added to one must be
    // added to the other at the same place.
    setColumns({coliText("Name"), coliText("Family"), coliText("FatherName"), coliText("Code"), coliText("ClassName"), coliText("PayRollName"), coliText("xNo"),
                coliText("xAmount"), coliText("xDescription")},
               {coliText("نـــام"), coliText("نام خانوادگي"), coliText("نام پدر"), coliText("کد عضويت"), coliText("نام کلاس"), coliText("عنوان شهريه"), coliText("تعداد"),
                coliText("مبـــلغ"), coliText("تـوضيحــات")});
    SalFormatAmounts(model(), {coliText("xAmount")});
    model()->setFormatter(coliText("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
    grid()->horizontalHeader()->setSectionsClickable(true);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmSalReportColi::TitleClick);
    // Ticking marks every row of the model and unticking clears all marks; BtnDeleteClick and the
    // delete path reset this box afterwards.
    connect(cbSelectAll, &QCheckBox::clicked, this, [this](bool on) { on ? model()->markAll() : model()->clearMarks(); });
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmSalReportColi::BtnDeleteClick);
}

void TFrmSalReportColi::showEvent(QShowEvent *event)
{
    TSalReportList::showEvent(event);
    // Only the first show loads rows; later shows keep the current rows, filters and sort as they
    // are.
    if (!m_shown) {
        m_shown = true;
        Refresh();
    }
}

// Each condition names its column by the alias used in the statement (s, c, r, p), so a renamed
// alias there must be renamed here too.
QStringList TFrmSalReportColi::conditions() const
{
    // Written against the tables, not the select list: conditions go after
    // the statement's WHERE.
    return {TextCondition(coliText("s.Name"), edName->text()),
            TextCondition(coliText("s.Family"), edFamily->text()),
            TextCondition(coliText("s.FatherName"), edFather->text()),
            CodeCondition(coliText("s.Code"), edCode->text()),
            TextCondition(coliText("c.ClassName"), edClass->text()),
            TextCondition(coliText("r.PayRollName"), edTitle->text()),
            AmountCondition(coliText("p.xNo"), edNo->text()),
            AmountCondition(coliText("p.xAmount"), edAmount->text())};
}

void TFrmSalReportColi::bindParams()
{
    // The year is read again on every reload, so a change of the login year shows on the next
    // Refresh.
    query()->setParam(coliText("Ar_xYear_Ref"), LoginContext().YearId);
}

// The sort is reapplied only when the reload succeeded and a title has been clicked, so the order
// the user chose survives a delete or a filter change.
bool TFrmSalReportColi::Refresh()
{
    const bool ok = TSalReportList::Refresh();
    if (ok && !m_sortField.isEmpty())
        query()->sort(m_sortField, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    return ok;
}

void TFrmSalReportColi::TitleClick(int section)
{
    const QString field = model()->columnField(section);
    if (field.isEmpty())
        return;   // the tick column
    // The first click on a new column sorts it descending, and later clicks on the same column
    // alternate. For example, with no sort yet, clicking Family gives !(false && …) = true, so
    // descending. Clicking it again gives !(true && true) = false, so ascending, and a third click
    // gives descending again.
    m_sortDescending = !(field == m_sortField && m_sortDescending);
    m_sortField = field;
    query()->sort(field, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Ids 4 and 9 become the array text "{4,9}", cast to integer[] and matched with ANY, so every row
// goes in one statement. An empty list gives "{}" and deletes nothing. Runs on the default
// connection.
int TFrmSalReportColi::DeleteRows(const QList<int> &ids)
{
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    QSqlQuery q;
    q.prepare(coliText("DELETE FROM Sal_StdPayRoll WHERE StdPayRoll_ID = ANY (CAST(? AS integer[]))"));
    q.addBindValue(QString(u'{' + list.join(u',') + u'}'));
    return q.exec() ? q.numRowsAffected() : -1;
}

void TFrmSalReportColi::BtnDeleteClick()
{
    QList<int> ids;
    // Marked rows are row positions in the query; the id comes from the hidden StdPayRoll_ID
    // column of each.
    for (int row : model()->markedRows())
        ids << query()->value(row, coliText("StdPayRoll_ID")).toInt();
    // With nothing ticked, no confirmation is asked and nothing is deleted.
    if (ids.isEmpty())
        return;
    if (MessageDlgPersian(QString(), coliText("آيا حذف رکورد را تاييد مي کنيد ؟"), mbYes | mbNo, mtWarning) != mrYes)
        return;
    const int deleted = DeleteRows(ids);
    // Marks are cleared before the reload, since row positions would no longer point at the same
    // records afterwards.
    model()->clearMarks();
    cbSelectAll->setChecked(false);
    if (deleted < 0)
        MessageDlgPersian(QString(),
                          coliText("اشكال در حذف اطلاعات ") + u'\n' + coliText("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد."),
                          mbOK, mtError);
    // Reloads even after a failed delete, so the grid shows what the table actually holds.
    Refresh();
}
