/*
 * Lists the steps of one call in a read-only two-column grid: each step's description and its time
 * as HH:mm. The constructor prepares the parameterised query and the model. The query opens on the
 * first show, with the call id read from the window tag at that moment, so the tag must be set
 * before the window is shown.
 */
#include "FrmAnsIncomeCallDetail.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "MessageDlgPersian.h"
#include "WindowRegistry.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

TFrmAnsIncomeCallDetail::TFrmAnsIncomeCallDetail(QWidget *parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("جزئيات عملکرد تماس گيرندگان"));
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 420);
    qrDetail = new TDataSet(this);
    qrDetail->setSql({QStringLiteral("SELECT xDesc, xDate FROM Ans_IncomeCallDetail"),
                      QStringLiteral("WHERE Call_Ref = :Ar_Call_Ref")});
    auto *model = new TDataSetModel(qrDetail, this);
    model->setColumns({QStringLiteral("xDesc"), QStringLiteral("xDate")},
                      {QStringLiteral("عملکرد"), QStringLiteral("ساعت")});
    model->setReadOnly(true);
    // A null xDate shows an empty cell instead of a formatted invalid time.
    model->setFormatter(QStringLiteral("xDate"), [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(v.toDateTime().toString(QStringLiteral("HH:mm")));
    });
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    model->attachView(DBGrid1);
    auto *box = new QVBoxLayout(this);
    box->addWidget(DBGrid1);
}

void TFrmAnsIncomeCallDetail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show event finds the query already open and neither queries again nor reads the tag
    // again.
    if (qrDetail->isActive())
        return;
    qrDetail->setParam(QStringLiteral("Ar_Call_Ref"), WindowTag(this));
    // A failed open shows the data set's error, and the grid stays empty.
    if (!qrDetail->open())
        MessageDlgPersian(QStringLiteral("خطا"), qrDetail->lastError(), TMsgDlgButtons(mbOK), mtError);
}
