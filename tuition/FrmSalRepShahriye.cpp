/*
 * Shows the tuition account of the student on the pick list's current row and prints statements
 * for many students. Five detail queries share one filter, an id array plus the year. openFor
 * closes, rebinds and reopens all five for a given id list. FollowStudent feeds openFor the
 * current row's id, or no id, and fills four sum labels from the totals query; it runs on list
 * scroll or open while m_shown holds. PrepareStatement reopens the same five queries for every
 * ticked student, and PrintStatement must restore the single student afterwards.
 */
#include "FrmSalRepShahriye.h"

#include "DMSal.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmSalBedehi.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "SalReportList.h"
#include "SalTools.h"

#include <QCheckBox>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString statementText(const char *text) { return QString::fromUtf8(text); }

// Every query takes the students as an id array, so the screen (one student)
// and the statements (many, linked by Student_Ref) read the same rows.
const char *const kChosen = "Student_Ref = ANY (CAST(:Ar_Ids AS integer[])) AND xYear_Ref = :Ar_xYear_Ref";

// Builds a PostgreSQL array literal: ids 5 and 12 give "{5,12}". An empty list gives "{}", where
// ANY matches nothing and cardinality is 0.
QString statementIds(const QList<int> &ids)
{
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    return u'{' + list.join(u',') + u'}';
}
}

TFrmSalRepShahriye::TFrmSalRepShahriye(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(statementText("FrmSalRepShahriye"));
    setWindowTitle(statementText("گزارش پرداخت شهريه دانش آموز"));
    resize(1180, 660);

    // Each dataset is owned by the form and only gets its SQL here; openFor binds and opens it.
    auto query = [this](const char *name, const QStringList &sql) {
        auto *ds = new TDataSet(this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSql(sql);
        return ds;
    };
    // Every detail query sorts by Student_Ref first, so rows of many students come grouped by
    // student.
    qrLiquid = query("qrLiquid", {statementText("Select * From Sal_Liquid Where ") + statementText(kChosen) + statementText(" AND xIsLiquid = 1"),
                                  statementText(" Order By Student_Ref, xRow")});
    qrAghsat = query("qrAghsat", {statementText("Select *, Case xIsPayed When 1 Then 'بله' When 0 Then 'خير' End Liquid_Desc"),
                                  statementText("  From Sal_Liquid Where ") + statementText(kChosen) + statementText(" AND coalesce(xIsLiquid, 0) = 0"),
                                  statementText(" Order By Student_Ref, xRow")});
    qrCheck = query("qrCheck", {statementText("Select * From Sal_Check Where ") + statementText(kChosen), statementText(" Order By Student_Ref, xRow")});
    // The four sums in one round trip; a sum over no rows stays empty. A
    // bounced cheque is money never received.
    const QString one = statementText(" WHERE Student_Ref = s.Student_Ref AND xYear_Ref = :Ar_xYear_Ref");
    // unnest yields one row per id, so each chosen student gets a totals row even with no
    // payments. SumSal adds xNo times xAmount for each billed item, and Aghsat counts only
    // instalments with xIsPayed = 0, leaving a null xIsPayed out. IS DISTINCT FROM counts a cheque
    // with a null status as received.
    qrBedehi_Total = query("qrBedehi_Total",
        {statementText("Select s.Student_Ref,"),
         statementText("  (Select sum(xNo::numeric * xAmount::numeric) From Sal_StdPayRoll") + one + statementText(")::text SumSal,"),
         statementText("  (Select sum(xAmount::numeric) From Sal_Liquid") + one + statementText(" AND xIsLiquid = 1)::text Naghd,"),
         statementText("  (Select sum(xAmount::numeric) From Sal_Liquid") + one
             + statementText(" AND coalesce(xIsLiquid, 0) = 0 AND xIsPayed = 0)::text Aghsat,"),
         statementText("  (Select sum(xAmount::numeric) From Sal_Check") + one + statementText(" AND xStatus IS DISTINCT FROM '")
             + TDMSal::CheckBounced() + statementText("')::text SumCheck"),
         statementText("  From unnest(CAST(:Ar_Ids AS integer[])) AS s(Student_Ref)")});
    // The select list comes from the first two lines of TDMSal::StdPayRollSql, and this form adds
    // its own FROM, filter and order.
    const QStringList items = TDMSal::StdPayRollSql();
    qrStdPayRoll = query("qrStdPayRoll", {items.at(0), items.at(1), statementText(" From Sal_StdPayRoll Where ") + statementText(kChosen),
                                          statementText(" Order By Student_Ref, StdPayRoll_Id")});
    TDMSal::AddAmountTotal(qrStdPayRoll);

    auto *v = new QVBoxLayout(ClientPanel);
    auto *summary = new QGroupBox(ClientPanel);
    auto *form = new QFormLayout(summary);
    // Each sum gets a bold label in the summary form, filled later by FollowStudent.
    auto amount = [&](QLabel *&label, const char *name, const char *caption) {
        label = new QLabel(summary);
        label->setObjectName(QString::fromLatin1(name));
        label->setStyleSheet(statementText("font-weight: bold;"));
        form->addRow(statementText(caption), label);
    };
    amount(lbSumSal, "lbSumSal", "مجموع مبلغ شهريه :");
    amount(lbNaghd, "lbNaghd", "مجموع مبالغ نقد :");
    amount(lbAghsat, "lbAghsat", "مجموع مبالغ اقساط :");
    amount(lbSumCheck, "lbSumCheck", "مجموع مبالغ چک ها :");
    v->addWidget(summary);

    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(statementText("چاپ وضعيت مالي دانش آموز"), ClientPanel);
    BtnPrint->setObjectName(statementText("BtnPrint"));
    BtnPrintDetail = new QPushButton(statementText("چاپ جزئيات مالي دانش آموز"), ClientPanel);
    BtnPrintDetail->setObjectName(statementText("BtnPrintDetail"));
    // Each button pops a menu at the cursor with print and edit entries. The edit entry is visible
    // only when IsAdmin equals 1 and opens the template designer. The template name is captured by
    // value.
    auto popup = [this](QMenu *&menu, QPushButton *button, const QString &templateName) {
        button->setAutoDefault(false);
        menu = new QMenu(this);
        menu->setLayoutDirection(Qt::RightToLeft);
        connect(menu->addAction(statementText("چاپ گزارش")), &QAction::triggered, this,
                [this, templateName] { PrintStatement(templateName, false); });
        QAction *design = menu->addAction(statementText("ويرايش"));
        design->setVisible(LoginContext().IsAdmin == 1);
        connect(design, &QAction::triggered, this, [this, templateName] { PrintStatement(templateName, true); });
        connect(button, &QPushButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
    };
    popup(PopupPrint, BtnPrint, statementText("SalStdStatusMali.fr3"));
    popup(PopupPrintDetail, BtnPrintDetail, statementText("SalStdStatusMali_Detail.fr3"));
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnPrintDetail);
    v->addLayout(buttons);

    auto *pages = new QTabWidget(ClientPanel);
    // Each detail query gets a read-only, row-selecting grid whose model is owned by the view.
    // xAmount is formatted as an amount in all three grids, and each grid formats its own date
    // columns.
    auto list = [&](QTableView *&view, TDataSet *ds, const char *name, const char *title, const QStringList &fields,
                    const QStringList &titles, const QStringList &dates) {
        view = new QTableView(pages);
        view->setObjectName(QString::fromLatin1(name));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto *model = new TDataSetModel(ds, view);
        model->setReadOnly(true);
        model->setColumns(fields, titles);
        SalFormatAmounts(model, {statementText("xAmount")});
        SalFormatDates(model, dates);
        view->setModel(model);
        model->attachView(view);
        pages->addTab(view, statementText(title));
    };
    list(GridLiquid, qrLiquid, "GridLiquid", "دريافتي هاي نقد",
         {statementText("xRow"), statementText("xAmount"), statementText("xDateRec"), statementText("xDocNo"), statementText("xComment")},
         {statementText("رديف"), statementText("مبلغ"), statementText("تاريخ دريافت"), statementText("شماره سند"), statementText("توضيحات")}, {statementText("xDateRec")});
    list(GridAghsat, qrAghsat, "GridAghsat", "دريافتي هاي اقساط",
         {statementText("xRow"), statementText("xAmount"), statementText("xDateLiquid"), statementText("xDateRec"), statementText("Liquid_Desc"), statementText("xDocNo")},
         {statementText("رديف"), statementText("مبلغ"), statementText("تاريخ سررسيد"), statementText("تاريخ دريافت"), statementText("دريافت شد"), statementText("شماره سند")},
         {statementText("xDateLiquid"), statementText("xDateRec")});
    list(GridCheck, qrCheck, "GridCheck", "دريافتي هاي چک",
         {statementText("xRow"), statementText("xCheckNo"), statementText("xAmount"), statementText("xCheckDate"), statementText("xStatus"), statementText("xComment")},
         {statementText("رديف"), statementText("شماره چک"), statementText("مبلغ"), statementText("تاريخ سررسيد"), statementText("وضعيت"), statementText("توضيحات")}, {statementText("xCheckDate")});
    // The tabs take all the spare height under the summary and buttons.
    v->addWidget(pages, 1);

    // Both moving to another row and reloading the list refresh the details, but only once m_shown
    // is set.
    if (listQuery()) {
        connect(listQuery(), &TDataSet::afterScroll, this, [this] {
            if (m_shown)
                FollowStudent();
        });
        connect(listQuery(), &TDataSet::afterOpen, this, [this] {
            if (m_shown)
                FollowStudent();
        });
    }
    // Splits the width of the form's horizontal layout 2 to 3 between its first two items.
    if (auto *h = qobject_cast<QHBoxLayout *>(layout())) {
        h->setStretch(0, 2);
        h->setStretch(1, 3);
    }
}

QList<TDataSet *> TFrmSalRepShahriye::details() const
{
    return {qrLiquid, qrAghsat, qrCheck, qrBedehi_Total, qrStdPayRoll};
}

// Each query is closed before rebinding. A failed open is logged and the loop goes on, so the
// other queries still open and the failed one stays closed.
void TFrmSalRepShahriye::openFor(const QList<int> &ids)
{
    const QString array = statementIds(ids);
    for (TDataSet *ds : details()) {
        ds->close();
        ds->setParam(statementText("Ar_Ids"), array);
        ds->setParam(statementText("Ar_xYear_Ref"), LoginContext().YearId);
        if (!ds->open())
            qWarning().noquote() << "statement:" << ds->objectName() << ds->lastError();
    }
}

// With no active list or no current row the id list is empty, all five queries open with no rows,
// and the labels are cleared.
void TFrmSalRepShahriye::FollowStudent()
{
    const TDataSet *list = listQuery();
    QList<int> ids;
    if (list && list->isActive() && list->currentRow() >= 0)
        ids << list->value(statementText("Student_Id")).toInt();
    openFor(ids);
    // The labels are filled only when the totals query opened and has a row; with a single id that
    // row is the current student's.
    const bool one = qrBedehi_Total->isActive() && qrBedehi_Total->rowCount() > 0;
    auto show = [&](QLabel *label, const char *field) {
        label->setText(one ? SalExactAmountText(qrBedehi_Total->value(statementText(field))) : QString());
    };
    show(lbSumSal, "SumSal");
    show(lbNaghd, "Naghd");
    show(lbAghsat, "Aghsat");
    show(lbSumCheck, "SumCheck");
}

void TFrmSalRepShahriye::FormShow()
{
    // Fills the details for whichever row the list shows once the form is up.
    TFrmListStd::FormShow();
    FollowStudent();
}

void TFrmSalRepShahriye::FormClose()
{
    // Closes the five queries before the base close.
    for (TDataSet *ds : details())
        ds->close();
    TFrmListStd::FormClose();
}

TReport *TFrmSalRepShahriye::PrepareStatement(const QString &templateName)
{
    TKvpBusy busy(this);
    busy.setAnimationFile(statementText("DataLR.avi"));
    busy.setMessage1(statementText("لطفا شکيبا باشيد ..."));
    busy.show();
    // The ticks are read and then cleared, together with the select-all box, before any query
    // runs, so they are gone even if the open fails. No ticks give "{}", and the cardinality test
    // then takes every student of the centre.
    const QList<int> marked = MarkedIds();
    if (gridModel())
        gridModel()->clearMarks();
    cbSelectAll->setChecked(false);

    auto *report = new TReport(this);
    // The student list is owned by the report, so deleting the report frees it.
    auto *students = new TDataSet(report);
    students->setSql({statementText("SELECT * FROM vwStudentList WHERE Center_Id = :Ar_Center_Ref"),
                      statementText("   AND (cardinality(CAST(:Ar_Ids AS integer[])) = 0 OR Student_Id = ANY (CAST(:Ar_Ids AS integer[])))"),
                      statementText(" ORDER BY Family, Name")});
    students->setParam(statementText("Ar_Center_Ref"), LoginContext().CenterId);
    students->setParam(statementText("Ar_Ids"), statementIds(marked));
    // On failure the report is deleted and null returned; the detail queries keep whatever they
    // held.
    if (!students->open()) {
        busy.close();
        delete report;
        return nullptr;
    }
    QList<int> ids;
    // The ids are taken from the opened rows in family and name order, so the detail queries cover
    // exactly the students the report lists.
    for (int r = 0; r < students->rowCount(); ++r)
        ids << students->value(r, statementText("Student_Id")).toInt();
    // After this call the five queries hold every listed student, not the screen's student.
    openFor(ids);
    report->addDataset(statementText("FrxReport"), students);
    report->addDataset(statementText("FrxCenter"), TSalReportList::CenterQuery(report));
    report->addDataset(statementText("frxLiquid"), qrLiquid);
    report->addDataset(statementText("frxAghsat"), qrAghsat);
    report->addDataset(statementText("frxCheck"), qrCheck);
    report->addDataset(statementText("frxTotal"), qrBedehi_Total);
    report->addDataset(statementText("frxPayRoll"), qrStdPayRoll);
    report->loadTemplate(templateName);
    TSalReportList::FillReportHeader(report);
    busy.close();
    return report;
}

void TFrmSalRepShahriye::PrintStatement(const QString &templateName, bool design)
{
    TReport *report = PrepareStatement(templateName);
    // A null report means the student list could not be read; the user gets an error message and
    // nothing is shown.
    if (!report) {
        MessageDlgPersian(QString(), statementText("خطا در انجام درخواست !..."), mbOK, mtError);
        return;
    }
    if (design)
        report->design(this);
    else
        report->showPreview(this, true);
    // The report, and the student list it owns, is freed once the preview or designer call
    // returns.
    delete report;
    FollowStudent();   // the screen shows the chosen student again
}
