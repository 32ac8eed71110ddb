/*
 * Shows the tuition payments of the student current in the inherited pick list. Above sit his
 * total, received and remaining tuition, read by a query of its own; below, three TSalPaymentTab
 * pages hold cash, instalments and cheques. Once m_shown is set, moving in the pick list,
 * reopening it or switching pages calls followStudent. That reads the totals again, reopens only
 * the visible page and closes the other two. Each page's paymentsChanged also refreshes the
 * totals.
 */
#include "FrmSalRecive.h"

#include "DMSal.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "SalPaymentTab.h"
#include "SalTools.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString reciveText(const char *text) { return QString::fromUtf8(text); }
}

TFrmSalRecive::TFrmSalRecive(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(reciveText("FrmSalRecive"));
    setWindowTitle(reciveText("دريافت شهريه"));
    resize(1180, 660);

    qrSumPayRollStd = new TDataSet(this);
    qrSumPayRollStd->setObjectName(reciveText("qrSumPayRollStd"));
    qrSumPayRollStd->setSql(TDMSal::SumPayRollStdSql());
    // The parameters are bound at every open, so each reopen reads the current year and whichever
    // student is current at that moment; with no student the id bound is 0.
    connect(qrSumPayRollStd, &TDataSet::beforeOpen, this, [this] {
        qrSumPayRollStd->setParam(reciveText("Ar_xYear_Ref"), LoginContext().YearId);
        qrSumPayRollStd->setParam(reciveText("Ar_Student_Ref"), currentStudent());
    });

    auto *v = new QVBoxLayout(ClientPanel);
    v->setContentsMargins(2, 2, 2, 2);
    auto *note = new QLabel(reciveText("توجه : رديف به صورت خودکار وارد مي شود."), ClientPanel);
    note->setStyleSheet(reciveText("color: #a00000;"));
    v->addWidget(note);

    auto *summary = new QGroupBox(ClientPanel);
    summary->setObjectName(reciveText("pnlSummary"));
    auto *form = new QFormLayout(summary);
    auto amount = [&](QLabel *&label, const char *name, const char *caption) {
        label = new QLabel(summary);
        label->setObjectName(QString::fromLatin1(name));
        label->setStyleSheet(reciveText("font-weight: bold;"));
        form->addRow(reciveText(caption), label);
    };
    amount(lbPayRollAmount, "lbPayRollAmount", "مبلغ کل شهريه :");
    amount(lbRecAmount, "lbRecAmount", "شهريه دريافتي :");
    amount(lbRemainAmount, "lbRemainAmount", "باقيمانده :");
    v->addWidget(summary);

    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(reciveText("PageControl1"));
    // The pages ask for the student through this function whenever they read, instead of holding
    // an id of their own.
    auto student = [this] { return currentStudent(); };
    TabLiquid = new TSalPaymentTab(TSalPaymentTab::Cash, student, PageControl1);
    TabAghsat = new TSalPaymentTab(TSalPaymentTab::Instalment, student, PageControl1);
    TabCheck = new TSalPaymentTab(TSalPaymentTab::Cheque, student, PageControl1);
    PageControl1->addTab(TabLiquid, reciveText("نقد"));
    PageControl1->addTab(TabAghsat, reciveText("اقساط"));
    PageControl1->addTab(TabCheck, reciveText("چک"));
    v->addWidget(PageControl1, 1);
    for (TSalPaymentTab *tab : {TabLiquid, TabAghsat, TabCheck})
        connect(tab, &TSalPaymentTab::paymentsChanged, this, &TFrmSalRecive::RefreshPaymentTotals);
    // These handlers do nothing until m_shown is set, so building the pages and opening the list
    // read no payments early.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            followStudent();
    });
    if (listQuery()) {
        connect(listQuery(), &TDataSet::afterScroll, this, [this] {
            if (m_shown)
                followStudent();
        });
        connect(listQuery(), &TDataSet::afterOpen, this, [this] {
            if (m_shown)
                followStudent();
        });
    }
    // The pick list takes three parts of the width, the pages need more.
    if (auto *h = qobject_cast<QHBoxLayout *>(layout())) {
        h->setStretch(0, 2);
        h->setStretch(1, 3);
    }
}

int TFrmSalRecive::currentStudent() const
{
    const TDataSet *list = listQuery();
    // 0 stands for no student: there is no list, the list is closed, or no row is current.
    if (!list || !list->isActive() || list->currentRow() < 0)
        return 0;
    return list->value(reciveText("Student_Id")).toInt();
}

TSalPaymentTab *TFrmSalRecive::visibleTab() const
{
    // This is null when the current page is not a payment page or there is no page.
    return qobject_cast<TSalPaymentTab *>(PageControl1->currentWidget());
}

void TFrmSalRecive::FormShow()
{
    // Signals are blocked so that moving to the cash page does not run followStudent before the
    // base FormShow has opened the list; followStudent is run once explicitly afterwards.
    PageControl1->blockSignals(true);
    PageControl1->setCurrentWidget(TabLiquid);
    PageControl1->blockSignals(false);
    TFrmListStd::FormShow();
    followStudent();
}

void TFrmSalRecive::FormClose()
{
    // The pages and the totals query are closed before the base class closes the list whose
    // current student they read.
    for (TSalPaymentTab *tab : {TabLiquid, TabAghsat, TabCheck})
        tab->Close();
    qrSumPayRollStd->close();
    TFrmListStd::FormClose();
}

void TFrmSalRecive::followStudent()
{
    RefreshPaymentTotals();
    // Only the visible page is read; the others follow when shown.
    for (TSalPaymentTab *tab : {TabLiquid, TabAghsat, TabCheck})
        if (tab != visibleTab())
            tab->Close();
    if (TSalPaymentTab *tab = visibleTab())
        tab->Reopen();
}

void TFrmSalRecive::RefreshPaymentTotals()
{
    qrSumPayRollStd->close();
    // A failed open and an empty result both count as no data. In that case all three labels are
    // emptied rather than left showing the previous student's amounts.
    const bool ok = qrSumPayRollStd->open() && !qrSumPayRollStd->isEmpty();
    auto show = [&](QLabel *label, const char *field) {
        label->setText(ok ? SalAmountText(qrSumPayRollStd->value(reciveText(field))) : QString());
    };
    show(lbPayRollAmount, "PayRollAmount");
    show(lbRecAmount, "RecAmount_Calc");
    show(lbRemainAmount, "RemainAmount_Calc");
}
