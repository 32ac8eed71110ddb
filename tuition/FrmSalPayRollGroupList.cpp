/*
 * Lists the year's tuition groups from the shared DMSal group-list query, narrowed as the user
 * types to names holding the typed text. The query's designed SQL is kept at construction;
 * RefreshList rebuilds from it on every text change and on the first show, and FormClose puts it
 * back. Choose stores the current row's PayRollGroup_Id and accepts. It is reached by the confirm
 * button, a double click, or Enter in the grid.
 */
#include "FrmSalPayRollGroupList.h"

#include "DMSal.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString pickerText(const char *text) { return QString::fromUtf8(text); }
}

TFrmSalPayRollGroupList::TFrmSalPayRollGroupList(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(pickerText("FrmSalPayRollGroupList"));
    setWindowTitle(pickerText("ليست گروه هاي شهريه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(360, 420);
    TDataSet *list = DMSal->qrPayRollGroupList;
    list->close();
    // The designed SQL is kept before any condition is added, so every refresh starts from the
    // plain statement and conditions never pile up.
    m_designed = list->sql();

    edtGroupName = new TKvpEditBox(this);
    edtGroupName->setObjectName(pickerText("edtGroupName"));
    edtGroupName->setPlaceholderText(pickerText("عنوان گروه شهريه"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(pickerText("DBGrid1"));
    m_model = new TDataSetModel(list, this);
    m_model->setReadOnly(true);
    m_model->setColumns({pickerText("PayRollGroupName")}, {pickerText("عنوان گروه شهريه")});
    DBGrid1->setModel(m_model);
    m_model->attachView(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The filter lets Enter in the grid choose a row rather than reach the dialog.
    DBGrid1->installEventFilter(this);
    BitBtn1 = new QPushButton(pickerText("تاييد"), this);
    BitBtn1->setObjectName(pickerText("BitBtn1"));
    BitBtn2 = new QPushButton(pickerText("برگشت"), this);
    BitBtn2->setObjectName(pickerText("BitBtn2"));
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto *v = new QVBoxLayout(this);
    v->addWidget(edtGroupName);
    v->addWidget(DBGrid1, 1);
    v->addLayout(buttons);

    connect(edtGroupName, &QLineEdit::textChanged, this, &TFrmSalPayRollGroupList::RefreshList);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSalPayRollGroupList::Choose);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmSalPayRollGroupList::Choose);
}

void TFrmSalPayRollGroupList::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    // Only the first show requested by the program since FormClose cleared m_shown refreshes the
    // list.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    m_closed = false;
    DBGrid1->setFocus();
    RefreshList();
}

void TFrmSalPayRollGroupList::RefreshList()
{
    TDataSet *list = DMSal->qrPayRollGroupList;
    list->close();
    list->setSql(m_designed);
    const QString typed = edtGroupName->text().trimmed();
    // A blank or all-space entry lists every group. Otherwise, typing "ab" adds an AND condition
    // matching names with "ab" anywhere in them.
    if (!typed.isEmpty())
        AddWhereCondition(list, FoldedLikeCondition(pickerText("PayRollGroupName"), typed, lmContains),
                          pickerText("AND"));
    // After a failed open the list stays closed, so Choose does nothing until a search succeeds.
    if (!list->open())
        MessageDlgPersian(QString(), pickerText("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}

void TFrmSalPayRollGroupList::Choose()
{
    TDataSet *list = DMSal->qrPayRollGroupList;
    // With the list closed or no row current, the dialog stays open and PayRollGroup_Id keeps its
    // value.
    if (!list->isActive() || list->currentRow() < 0)
        return;
    PayRollGroup_Id = list->value(pickerText("PayRollGroup_Id")).toInt();
    accept();
}

void TFrmSalPayRollGroupList::FormClose()
{
    TDataSet *list = DMSal->qrPayRollGroupList;
    list->close();
    // The shared query is left closed and back on its designed SQL, so its later users do not
    // inherit the typed filter; clearing m_shown makes the next show refresh again.
    list->setSql(m_designed);
    m_shown = false;
}

bool TFrmSalPayRollGroupList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            // Returning true keeps the key from both the grid and the dialog.
            return true;
        }
    }
    return TCloseQueryDialog::eventFilter(watched, event);
}
