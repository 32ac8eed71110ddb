/*
 * Edits the current year's tuition groups in the left grid and the current group's items in the
 * centre grid. Each grid is a TSalGrid over a shared DMSal query and has its own save and delete
 * buttons. FormShow runs from showEvent once per showing: it reopens the groups and fills the year
 * combo from the year list. FormClose saves the items, then the groups, and closes both queries.
 * BitBtn5Click runs the shared copy command from the chosen year into the current one, then
 * reopens the groups; rows the database refuses are worded through RefusalText.
 */
#include "FrmSalPayRollGroup.h"

#include "DMSal.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SalGrid.h"
#include "SalTools.h"
#include "SqlCommand.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString groupText(const char *text) { return QString::fromUtf8(text); }
}

// The tests run on the lowercased text in this order, and the first match wins, so the case of the
// database message does not matter. For example, an error naming IX_Sal_PayRollGroup gets the
// duplicate-name message. Any other error gets the general save-failure message with the raw error
// on a new line beneath it.
QString TFrmSalPayRollGroup::RefusalText(const QString &error)
{
    const QString e = error.toLower();
    if (e.contains(QLatin1String("ix_sal_payrollgroup")))
        return groupText("نام اين گروه شهريه در سال جاري تکراري است.");
    if (e.contains(QLatin1String("pk_sal_section")))
        return groupText("اين منطقه سکونت قبلا تعريف شده است.");
    if (e.contains(QLatin1String("payrollname")))
        return groupText("عنوان شهريه را وارد کنيد.");
    if (e.contains(QLatin1String("payrollgroupname")))
        return groupText("نام گروه شهريه را وارد کنيد.");
    if (e.contains(QLatin1String("sectionname")))
        return groupText("نام منطقه سکونت را وارد کنيد.");
    return groupText("اشکال در ذخيره اطلاعات !") + u'\n' + error;
}

TFrmSalPayRollGroup::TFrmSalPayRollGroup(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(groupText("FrmSalPayRollGroup"));
    setWindowTitle(groupText("گروه هاي شهريه و عناوين هر گروه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(960, 560);

    // Every button is made not auto-default, so Enter pressed while editing a grid cell is not
    // taken by the dialog as a click on one of them.
    auto button = [this](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(groupText(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };

    // Right: the groups.
    auto *groups = new QGroupBox(groupText("گروه شهريه"), this);
    DBGrid1 = new QTableView(groups);
    DBGrid1->setObjectName(groupText("DBGrid1"));
    GroupGrid = new TSalGrid(DBGrid1, DMSal->qrPayRollGroup, {groupText("PayRollGroupName")},
                             {groupText("گروه شهريه")}, {}, &TFrmSalPayRollGroup::RefusalText);
    auto *gv = new QVBoxLayout(groups);
    gv->addWidget(DBGrid1, 1);
    auto *gb = new QHBoxLayout;
    gb->addWidget(button(BitBtn1, "BitBtn1", "ذخيره"));
    gb->addWidget(button(BitBtn2, "BitBtn2", "حذف"));
    gv->addLayout(gb);

    // Centre: the current group's items.
    auto *items = new QGroupBox(groupText("عناوين شهريه"), this);
    DBGrid2 = new QTableView(items);
    DBGrid2->setObjectName(groupText("DBGrid2"));
    ItemGrid = new TSalGrid(DBGrid2, DMSal->qrPayRoll,
                            {groupText("xCode"), groupText("PayRollName"), groupText("xNo"), groupText("xAmount"),
                             groupText("xAmount_Total"), groupText("xDescription")},
                            {groupText("کد"), groupText("عنوان شهريه"), groupText("تعداد"), groupText("مبلغ واحد"),
                             groupText("مبلغ کل"), groupText("توضيحات")},
                            {groupText("xNo"), groupText("xAmount")}, &TFrmSalPayRollGroup::RefusalText);
    // The total cannot be typed into, so in an item row only the count and unit amount change by
    // hand; both the unit amount and the total are shown in the money format.
    ItemGrid->setReadOnlyFields({groupText("xAmount_Total")});
    SalFormatAmounts(ItemGrid->model(), {groupText("xAmount"), groupText("xAmount_Total")});
    // Column 1 is the item title, the second entry in the column list above.
    DBGrid2->setColumnWidth(1, 200);
    auto *iv = new QVBoxLayout(items);
    iv->addWidget(DBGrid2, 1);
    auto *ib = new QHBoxLayout;
    ib->addWidget(button(BitBtn4, "BitBtn4", "ذخيره"));
    ib->addWidget(button(BitBtn3, "BitBtn3", "حذف"));
    iv->addLayout(ib);

    auto *top = new QHBoxLayout;
    top->addWidget(groups, 1);
    // Of four parts of the width, the groups take one and the items three.
    top->addWidget(items, 3);

    // Bottom: the note and the copy of another year.
    auto *note = new QLabel(groupText("تذکر : در صورت تغيير مبلغ واحد شهريه ، اين تغيير به منزله  تغيير شهريه در کل برنامه نمي باشد."), this);
    note->setStyleSheet(groupText("color: #a00000;"));
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(groupText("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(220);
    auto *copy = new QHBoxLayout;
    copy->addWidget(DBLookupComboBox1);
    copy->addWidget(button(BitBtn5, "BitBtn5", "کپي گروه و عناوين از سال قبل"));
    copy->addStretch(1);

    auto *v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addWidget(note);
    v->addLayout(copy);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { GroupGrid->Save(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { GroupGrid->DeleteCurrent(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ItemGrid->Save(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ItemGrid->DeleteCurrent(); });
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmSalPayRollGroup::BitBtn5Click);
    // An item row is posted when the user leaves the items for the groups.
    connect(DMSal->qrPayRollGroup, &TDataSet::beforeClose, this, [this] { ItemGrid->Save(); });
}

void TFrmSalPayRollGroup::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window. Only a
    // show requested by the program reloads the data, and only the first one since FormClose
    // cleared m_shown.
    if (!event->spontaneous() && !m_shown)
        FormShow();
}

void TFrmSalPayRollGroup::FormShow()
{
    // m_shown is set before the reload, so a show arriving while the data is read does not start a
    // second load.
    m_shown = true;
    m_closed = false;
    // Closing and opening again makes the groups be read afresh rather than left as an earlier
    // open result.
    DMSal->qrPayRollGroup->close();
    DMSal->qrPayRollGroup->open();
    TDataSet *years = DMSal->qrYearList;
    years->close();
    // The year list is asked for with the current year's id. Each row becomes a combo item showing
    // yearname and carrying XYear_Id as its data, which BitBtn5Click passes as the source year.
    years->setParam(groupText("ar_xyear_id"), LoginContext().YearId);
    years->open();
    DBLookupComboBox1->clear();
    for (int r = 0; r < years->rowCount(); ++r)
        DBLookupComboBox1->addItem(years->value(r, groupText("yearname")).toString(),
                                   years->value(r, groupText("XYear_Id")));
}

void TFrmSalPayRollGroup::FormClose()
{
    // A second FormClose with no show in between does nothing, so pending rows are not saved
    // twice.
    if (!m_shown)
        return;
    m_shown = false;
    // Items are saved before groups, while the group they belong to is still current and its query
    // still open.
    ItemGrid->Save();
    GroupGrid->Save();
    DMSal->qrPayRollGroup->close();
    DMSal->qrYearList->close();
}

void TFrmSalPayRollGroup::BitBtn5Click()
{
    // With no year listed there is nothing to copy from, and nothing is run.
    if (DBLookupComboBox1->count() == 0)
        return;
    // When no item is selected (index -1), the first listed year is used as the source.
    const QVariant from = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->currentData()
                                                                  : DBLookupComboBox1->itemData(0);
    bool ok = false;
    {
        TKvpBusy busy(this);
        busy.setAnimationFile(groupText("DataLr.avi"));
        busy.setMessage1(groupText("در حال کپي اطلاعات ..."));
        busy.setMinDuration(500);
        busy.show();
        TSqlCommand *copy = DMSal->qrCopyPayRoll;
        copy->setParam(groupText("year_old_ref"), from);
        copy->setParam(groupText("year_cur_ref"), LoginContext().YearId);
        ok = copy->execute();
        busy.close();
    }
    if (!ok) {
        MessageDlgPersian(QString(), groupText("بروز خطا در عمليات"), mbOK, mtError);
        return;
    }
    MessageDlgPersian(QString(), groupText("اطلاعات با موفقيت کپي شد"), mbOK, mtInformation);
    // The groups are read again so the copied ones appear in the grid.
    DMSal->qrPayRollGroup->close();
    DMSal->qrPayRollGroup->open();
}
