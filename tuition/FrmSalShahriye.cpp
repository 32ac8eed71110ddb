/*
 * Shows the billed items of one student, the current row of DMAnsMain's shared qrStudent, in an
 * editable TSalGrid over DMSal's qrStdPayRoll. Reopen binds qrStdPayRoll to that student's id and
 * refreshes the header labels. Moving between students, billing, defining items and printing all
 * save pending grid edits first, and moving or billing stops when the save fails. Moving steps the
 * shared student query itself, so the caller's current student changes too. FormShow on the first
 * programmatic show and FormClose bracket the query's open life.
 */
#include "FrmSalShahriye.h"

#include "AnsMainDM.h"
#include "DMSal.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmSalEntesab.h"
#include "FrmSalPayRollGroup.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "SalGrid.h"
#include "SalInvoice.h"
#include "SalTools.h"
#include "WindowRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString shahriyeText(const char *text) { return QString::fromUtf8(text); }
// With no DMAnsMain, every caller treats the form as having no student.
TDataSet *sharedStudents() { return DMAnsMain ? DMAnsMain->qrStudent : nullptr; }
}

TFrmSalShahriye::TFrmSalShahriye(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(shahriyeText("FrmSalShahriye"));
    setWindowTitle(shahriyeText("عناوين شهريه دانش آموز"));
    setLayoutDirection(Qt::RightToLeft);
    resize(860, 480);

    auto *header = new QFormLayout;
    auto label = [&](QLabel *&l, const char *name, const char *caption) {
        l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(shahriyeText("font-weight: bold;"));
        header->addRow(shahriyeText(caption), l);
    };
    label(lbName, "lbName", "نام :");
    label(lbFamily, "lbFamily", "نام خانوادگي :");
    label(lbFatherName, "lbFatherName", "نام پدر :");
    label(lbCode, "lbCode", "شماره دانش آموزي :");
    label(lbClassName, "lbClassName", "کلاس :");
    auto button = [this](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(shahriyeText(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto *moves = new QHBoxLayout;
    moves->addLayout(header, 1);
    moves->addWidget(button(BtnPrior, "BtnPrior", "قبلي"));
    moves->addWidget(button(BtnNext, "BtnNext", "بعدي"));
    BtnPrior->setToolTip(shahriyeText("دانش آموز قبلي"));
    BtnNext->setToolTip(shahriyeText("دانش آموز بعدي"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(shahriyeText("DBGrid1"));
    Grid = new TSalGrid(DBGrid1, DMSal->qrStdPayRoll,
                        {shahriyeText("PayRollName"), shahriyeText("xNo"), shahriyeText("xAmount"),
                         shahriyeText("xAmount_Total"), shahriyeText("InputDate"), shahriyeText("xDescription")},
                        {shahriyeText("عنوان شهريه"), shahriyeText("تعداد"), shahriyeText("مبلغ واحد"),
                         shahriyeText("مبلغ کل"), shahriyeText("تاريخ ثبت"), shahriyeText("توضيحات")},
                        {shahriyeText("xNo"), shahriyeText("xAmount")}, &TFrmSalPayRollGroup::RefusalText);
    // The item name, the total and the entry date are shown but cannot be edited in the grid.
    Grid->setReadOnlyFields({shahriyeText("PayRollName"), shahriyeText("xAmount_Total"), shahriyeText("InputDate")});
    SalFormatAmounts(Grid->model(), {shahriyeText("xAmount"), shahriyeText("xAmount_Total")});
    SalFormatDates(Grid->model(), {shahriyeText("InputDate")});
    DBGrid1->setColumnWidth(0, 200);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(BtnPrint, "BtnPrint", "چاپ فاکتور"));
    buttons->addWidget(button(BtnDefine, "BtnDefine", "تعريف عناوين شهريه"));
    buttons->addWidget(button(BtnEntesab, "BtnEntesab", "انتساب شهريه"));
    buttons->addWidget(button(BtnDelete, "BtnDelete", "حذف شهريه"));
    buttons->addStretch(1);
    PopupPrint = new QMenu(this);
    PopupPrint->setLayoutDirection(Qt::RightToLeft);
    QAction *preview = PopupPrint->addAction(shahriyeText("پيش نمايش و چاپ"));
    QAction *design = PopupPrint->addAction(shahriyeText("ويرايش گزارش"));

    auto *v = new QVBoxLayout(this);
    v->addLayout(moves);
    v->addWidget(DBGrid1, 1);
    v->addLayout(buttons);

    connect(BtnPrior, &QPushButton::clicked, this, [this] { MoveStudent(-1); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { MoveStudent(1); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PopupPrint->popup(QCursor::pos()); });
    connect(preview, &QAction::triggered, this, [this] { print(false); });
    connect(design, &QAction::triggered, this, [this] { print(true); });
    // Saves first so the item-definition window works on what the grid has stored.
    connect(BtnDefine, &QPushButton::clicked, this, [this] {
        Grid->Save();
        ShowFormModalByClass(shahriyeText("TFrmSalPayRollGroup"));
    });
    connect(BtnEntesab, &QPushButton::clicked, this, &TFrmSalShahriye::BtnEntesabClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmSalShahriye::BtnDeleteClick);
}

void TFrmSalShahriye::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    if (!event->spontaneous() && !m_shown)
        FormShow();
}

void TFrmSalShahriye::FormShow()
{
    m_shown = true;
    m_closed = false;
    Reopen();
}

void TFrmSalShahriye::Reopen()
{
    const TDataSet *students = sharedStudents();
    // No shared query, an inactive one or no current row binds id 0 and leaves the header labels
    // empty.
    const bool has = students && students->isActive() && students->currentRow() >= 0;
    DMSal->qrStdPayRoll->close();
    DMSal->qrStdPayRoll->setParam(shahriyeText("Ar_Student_Ref"), has ? students->value(shahriyeText("Student_Id")).toInt() : 0);
    DMSal->qrStdPayRoll->open();
    showHeader();
}

void TFrmSalShahriye::showHeader()
{
    const TDataSet *s = sharedStudents();
    const bool has = s && s->isActive() && s->currentRow() >= 0;
    // Gives empty text when there is no student, which clears labels left from the previous
    // student.
    auto text = [&](const char *field) { return has ? s->value(shahriyeText(field)).toString() : QString(); };
    lbName->setText(text("Name"));
    lbFamily->setText(text("Family"));
    lbFatherName->setText(text("FatherName"));
    lbCode->setText(has ? MemberCodeText(s->value(shahriyeText("Code"))) : QString());
    lbClassName->setText(text("ClassName"));
}

void TFrmSalShahriye::MoveStudent(int step)
{
    // A failed save keeps the form on the current student, so the unsaved edit is not lost.
    if (!Grid->Save())
        return;
    TDataSet *s = sharedStudents();
    if (s && s->isActive())
        step < 0 ? s->previous() : s->next();
    Reopen();
}

void TFrmSalShahriye::BtnEntesabClick()
{
    if (!Grid->Save())
        return;
    // Opens the assignment form with tag 1, then reloads so newly billed items show.
    ShowFormByClassWithTag(shahriyeText("TFrmSalEntesab"), 1);
    Reopen();
}

void TFrmSalShahriye::BtnDeleteClick()
{
    TDataSet *ds = DMSal->qrStdPayRoll;
    // With no open query or no rows, there is nothing to delete and no question is asked.
    if (!ds->isActive() || ds->isEmpty())
        return;
    if (MessageDlgPersian(QString(), shahriyeText("درصورت تاييد عنوان شهريه انتخابي جهت دانش آموز فوق حذف مي گردد"),
                          mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    // Cancelling first discards an edit in progress on the current row, so only the delete is
    // sent.
    ds->cancel();
    ds->remove();
    // If the server refuses the delete, the pending removal is undone so the grid shows the row
    // again.
    if (!ds->applyUpdates()) {
        MessageDlgPersian(QString(), shahriyeText("اشكال در حذف اطلاعات "), mbOK, mtError);
        ds->cancelUpdates();
    }
}

void TFrmSalShahriye::print(bool design)
{
    if (!Grid->Save())
        return;
    const TDataSet *s = sharedStudents();
    if (!s || !s->isActive() || s->currentRow() < 0)
        return;
    TSalInvoice invoice;
    // The statement covers only the current student's id.
    if (!invoice.Prepare(shahriyeText("SalFactor.fr3"), {s->value(shahriyeText("Student_Id")).toInt()}))
        return;
    // The flag chooses between the report designer and the preview.
    design ? invoice.Design(this) : invoice.Preview(this);
}

void TFrmSalShahriye::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Saves pending edits before closing the query, since closing would otherwise drop them.
    Grid->Save();
    DMSal->qrStdPayRoll->close();
}
