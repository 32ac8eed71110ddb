/*
 * Bills the students ticked in the inherited student list with either every item of a chosen
 * payroll group or one chosen item. Each billing is one call to a server function, Sal_BillGroup
 * or Sal_BillItem, given the year, the center and the ids as an integer array. runStarted and
 * runEnded bracket each call: they show a busy progress panel and afterwards clear every tick. The
 * form also opens the item window for the current student and prints statements for the ticked
 * students.
 */
#include "FrmSalTakhsisShahriye.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmSalEntesab.h"
#include "FrmSalPayRollGroupList.h"
#include "FrmSalShahriye.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SalInvoice.h"
#include "SqlCommand.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
QString takhsisText(const char *text) { return QString::fromUtf8(text); }

// Builds the array text the statements cast to integer[]; ids 3, 7 and 12 give "{3,7,12}", and an
// empty list gives "{}".
QString studentArray(const QList<int> &ids)
{
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    return u'{' + list.join(u',') + u'}';
}
}

TFrmSalTakhsisShahriye::TFrmSalTakhsisShahriye(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(takhsisText("FrmSalTakhsisShahriye"));
    setWindowTitle(takhsisText("تخصيص شهريه دانش آموزان"));
    resize(1020, 600);

    auto *v = new QVBoxLayout(ClientPanel);
    // Each action is a group box holding its button and an explanatory line beneath it.
    auto action = [&](QPushButton *&b, const char *name, const char *title, const char *line) {
        auto *box = new QGroupBox(ClientPanel);
        auto *bv = new QVBoxLayout(box);
        b = new QPushButton(takhsisText(title), box);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        auto *explain = new QLabel(takhsisText(line), box);
        explain->setWordWrap(true);
        bv->addWidget(b);
        bv->addWidget(explain);
        v->addWidget(box);
    };
    action(BtnGroup, "BtnGroup", "انتخاب يک گروه شهريه و انتساب به دانش آموزان ليست",
           "تخصيص يک گروه شهريه به دانش آموزان ليست جاري");
    action(BtnItem, "BtnItem", "انتخاب يک عنوان شهريه",
           "تخصيص يک عنوان شهريه به دانش آموزان ليست جاري - در صورتيکه که هنوان شهريه از قبل اختصاص داده شده باشد مجدد تخصيص داده نمي شود.!");
    action(BtnStudent, "BtnStudent", "نمايش شهريه دانش آموز انتخابي", "تخصيص عناوين شهريه ");
    action(BtnPrint, "BtnPrint", "چاپ فاکتور شهريه", "مي توانيد صورتحساب دانش آموزان ليست جاري را  مشاهده و چاپ نماييد");

    pnlProgress = new QWidget(ClientPanel);
    pnlProgress->setObjectName(takhsisText("pnlProgress"));
    auto *pv = new QVBoxLayout(pnlProgress);
    pv->addWidget(new QLabel(takhsisText("لطفا تا پايان عمليات صبر کنيد ..."), pnlProgress));
    Gauge1 = new QProgressBar(pnlProgress);
    Gauge1->setObjectName(takhsisText("Gauge1"));
    pv->addWidget(Gauge1);
    pnlProgress->hide();
    v->addWidget(pnlProgress);
    v->addStretch(1);

    PopupPrint = new QMenu(this);
    PopupPrint->setLayoutDirection(Qt::RightToLeft);
    QAction *preview = PopupPrint->addAction(takhsisText("پيش نمايش و چاپ"));
    QAction *design = PopupPrint->addAction(takhsisText("ويرايش"));
    connect(preview, &QAction::triggered, this, [this] { PrintStatements(false); });
    connect(design, &QAction::triggered, this, [this] { PrintStatements(true); });

    connect(BtnGroup, &QPushButton::clicked, this, &TFrmSalTakhsisShahriye::BtnGroupClick);
    connect(BtnItem, &QPushButton::clicked, this, &TFrmSalTakhsisShahriye::BtnItemClick);
    connect(BtnStudent, &QPushButton::clicked, this, &TFrmSalTakhsisShahriye::BtnStudentClick);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PopupPrint->popup(QCursor::pos()); });
}

// Returns the function's integer result, or -1 when the call fails or returns no row; callers only
// test for a negative value.
int TFrmSalTakhsisShahriye::BillGroup(const QList<int> &students, int group)
{
    QSqlQuery q;
    q.prepare(takhsisText("SELECT Sal_BillGroup(?, ?, CAST(? AS integer[]), ?)"));
    q.addBindValue(LoginContext().YearId);
    q.addBindValue(LoginContext().CenterId);
    q.addBindValue(studentArray(students));
    q.addBindValue(group);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Count, amount and description are passed to the server function exactly as the item dialog
// returned them.
int TFrmSalTakhsisShahriye::BillItem(const QList<int> &students, int item, double count, double amount,
                                     const QString &description)
{
    QSqlQuery q;
    q.prepare(takhsisText("SELECT Sal_BillItem(?, ?, CAST(? AS integer[]), ?, ?, ?, ?)"));
    q.addBindValue(LoginContext().YearId);
    q.addBindValue(LoginContext().CenterId);
    q.addBindValue(studentArray(students));
    q.addBindValue(item);
    q.addBindValue(count);
    q.addBindValue(amount);
    q.addBindValue(description);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void TFrmSalTakhsisShahriye::runStarted()
{
    Gauge1->setRange(0, 0);   // one statement: no steps to count
    pnlProgress->show();
    // Repainting and processing events without user input make the panel visible before the
    // blocking call; clicks during the call are not acted on.
    pnlProgress->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSalTakhsisShahriye::runEnded()
{
    pnlProgress->hide();
    // The grid model may be absent; the tick-all box is reset either way.
    if (gridModel())
        gridModel()->clearMarks();
    cbSelectAll->setChecked(false);
}

void TFrmSalTakhsisShahriye::BtnGroupClick()
{
    int group = 0;
    {
        // The picker lives only in this block. Its PayRollGroup_Id stays 0 when nothing was
        // chosen, which stops the billing.
        TFrmSalPayRollGroupList picker(this);
        picker.exec();
        group = picker.PayRollGroup_Id;
    }
    if (group == 0)
        return;
    QSqlQuery items;
    items.prepare(takhsisText("SELECT count(*) FROM Sal_PayRoll WHERE PayRollGroup_Ref = ?"));
    items.addBindValue(group);
    // Stops only when the count succeeds and finds no items; if the count itself fails, billing
    // goes ahead.
    if (items.exec() && items.next() && items.value(0).toInt() == 0) {
        MessageDlgPersian(QString(), takhsisText("گروه شهريه انتخابي فاقد عناوين شهريه مي باشد"), mbOK, mtWarning);
        return;
    }
    // Ids are read before runEnded clears the ticks.
    const QList<int> students = MarkedIds();
    runStarted();
    const int written = BillGroup(students, group);
    runEnded();
    if (written < 0)
        MessageDlgPersian(QString(), takhsisText("خطايي در حين عمليات رخ داده است"), mbOK, mtError);
    else
        MessageDlgPersian(QString(), takhsisText("عمليات با موفقيت به پايان رسيد"), mbOK, mtInformation);
}

void TFrmSalTakhsisShahriye::BtnItemClick()
{
    int item = 0;
    double count = 0, amount = 0;
    QString description;
    {
        TFrmSalEntesab dialog;
        // Mode 2 selects the single-item form of the dialog. Its values are read however it
        // closed, and an item id of 0 stops the billing.
        dialog.setMode(2);
        dialog.exec();
        item = dialog.PayRoll_Id;
        count = dialog.Count();
        amount = dialog.Amount();
        description = dialog.Description();
    }
    if (item == 0)
        return;
    const QList<int> students = MarkedIds();
    runStarted();
    const int written = BillItem(students, item, count, amount, description);
    runEnded();
    if (written < 0)
        MessageDlgPersian(QString(), takhsisText("حطا در اختصاص شهريه"), mbOK, mtError);
    else
        MessageDlgPersian(QString(), takhsisText("عمليات با موفقيت انجام شد"), mbOK, mtInformation);
}

void TFrmSalTakhsisShahriye::BtnStudentClick()
{
    // Needs an open list with a current row before opening the single-student window.
    if (!listQuery() || !listQuery()->isActive() || listQuery()->currentRow() < 0)
        return;
    TFrmSalShahriye window(this);
    window.exec();
}

void TFrmSalTakhsisShahriye::PrintStatements(bool design)
{
    // Ids are read before the ticks are cleared, and the ticks are cleared even when the statement
    // cannot be prepared.
    const QList<int> students = MarkedIds();
    if (gridModel())
        gridModel()->clearMarks();
    cbSelectAll->setChecked(false);
    TSalInvoice invoice;
    if (!invoice.Prepare(takhsisText("SalAllFactor.fr3"), students)) {
        MessageDlgPersian(QString(), takhsisText("خطا در انجام درخواست !..."), mbOK, mtError);
        return;
    }
    // The flag chooses between the report designer and the preview.
    design ? invoice.Design(this) : invoice.Preview(this);
}
