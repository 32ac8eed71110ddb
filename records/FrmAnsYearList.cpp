#include "FrmAnsYearList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsYearDef.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
// Paints the rows of the active year lime with black text, over the list's
// own colours.
class TActiveYearDelegate : public QStyledItemDelegate
{
public:
    TActiveYearDelegate(TFrmList *list)
        : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        TDataSet *ds = m_list->listQuery();
        TDataSetModel *model = m_list->gridModel();
        if (!ds || !model || index.row() >= ds->rowCount())
            return;
        if (model->hasCheckColumn() && index.column() == 0)
            return;
        if (ds->value(index.row(), QStringLiteral("ActiveYear")).toInt() != 1)
            return;
        option->backgroundBrush = TFrmAnsYearList::ActiveColor();
        option->palette.setColor(QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }

private:
    TFrmList *m_list;
};
}

TFrmAnsYearList::TFrmAnsYearList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsYearList"));
    setWindowTitle(QStringLiteral("ليست سالهاي تحصيلي"));
    resize(480, 400);
    setListQuery(DMAnsMain->qrYear);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("xYear"), QStringLiteral("ActiveDesc")},
                   {QStringLiteral("عمليات"), QStringLiteral("سال تحصيلي"), QStringLiteral("سال فعال")}, {6, 16, 16});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Year"), QStringLiteral("WHERE XYear_Id = :Ar_XYear_Ref")});
    KeyFieldName = QStringLiteral("XYear_Id");
    HelpPage = QStringLiteral("Paye_Year.html");
    DBGrid1->setItemDelegate(new TActiveYearDelegate(this));

    // The legend: a lime circle and "سال فعال".
    QPixmap dot(14, 14);
    dot.fill(Qt::transparent);
    {
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::darkGray);
        p.setBrush(ActiveColor());
        p.drawEllipse(1, 1, 12, 12);
    }
    auto *legendDot = new QLabel(Panel1);
    legendDot->setPixmap(dot);
    lblActive = new QLabel(QStringLiteral("سال فعال"), Panel1);
    lblActive->setObjectName(QStringLiteral("lblActive"));
    auto *bottom = static_cast<QHBoxLayout *>(Panel1->layout());
    bottom->insertWidget(1, legendDot);
    bottom->insertWidget(2, lblActive);
}

void TFrmAnsYearList::FormShow()
{
    TDataSet *centers = DMAnsMain->qrCenterList;
    m_openedCenters = !centers->isActive();
    if (m_openedCenters)
        centers->open();   // the cascade opens the school's years
    TFrmList::FormShow();
}

void TFrmAnsYearList::FormClose()
{
    TFrmList::FormClose();
    DMAnsMain->qrActiveYear->close();
    if (m_openedCenters)
        DMAnsMain->qrCenterList->close();
}

void TFrmAnsYearList::FormCloseQuery(bool &canClose)
{
    // Only where there is a school to hold the active year: without one the
    // user could never leave the window.
    TDataSet *centers = DMAnsMain->qrCenterList;
    if (centers->isActive() && centers->currentRow() >= 0) {
        TDataSet *active = DMAnsMain->qrActiveYear;
        active->close();
        active->open();
        if (active->isEmpty()) {
            MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("سال فعال در سيستم تعيين نشده است"), mbOK,
                              mtWarning);
            canClose = false;
            return;
        }
    }
    TFrmList::FormCloseQuery(canClose);
}

void TFrmAnsYearList::openDefinition(bool insert)
{
    // A year belongs to a school: without one there is nothing to add to.
    // The list is read again afterwards: saving a year as active took the
    // flag from the school's other years.
    RunDefinition<TFrmAnsYearDef>(insert, DMAnsMain->qrCenterList);
}

void TFrmAnsYearList::NInsertClick()
{
    openDefinition(true);
}

void TFrmAnsYearList::NEditClick()
{
    openDefinition(false);
}
