/*
 * Lists contests and polls from DMSmsMain->qrElection. The period columns are formatted as Jalali
 * dates and HH:mm times, and the Disable column is drawn as a tick or cross icon. A results action
 * in the popup menu and a button in the top panel both run NResultClick, which opens a chart
 * chosen by the row's xType. Double clicks on the grid's viewport reach eventFilter. A hit on the
 * Disable column moves the current row there, and ToggleDisable saves the flipped value at once.
 */
#include "FrmSmsNazarSanjiList.h"

#include "DMSmsMain.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmSmsNazarSanjiDef.h"
#include "FrmSmsNajasanjiChart.h"
#include "FrmSMSMosabegheChart.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"
#include "SysUtil.h"
#include "TimeTools.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
// The state column: a tick for an election that is on, a cross for one
// switched off.
class TStateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Starts from the default option, then replaces the cell's text with a centered icon.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the value 1 counts as off; 0, null or any other value shows the tick.
        const bool off = index.data(Qt::EditRole).toInt() == 1;
        option->icon = QApplication::style()->standardIcon(off ? QStyle::SP_DialogCancelButton
                                                               : QStyle::SP_DialogApplyButton);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationAlignment = Qt::AlignCenter;
        // The number is cleared so only the icon is drawn.
        option->text.clear();
    }
};
}

TFrmSmsNazarSanjiList::TFrmSmsNazarSanjiList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmSmsNazarSanjiList"));
    setWindowTitle(QStringLiteral("ليست مسابقات و نظر سنجي"));
    resize(820, 480);
    setListQuery(DMSmsMain->qrElection);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("xTypeDesc"), QStringLiteral("ElectionName"), QStringLiteral("DateAz"), QStringLiteral("TimeAz"), QStringLiteral("DateTa"),
                    QStringLiteral("TimeTa"), QStringLiteral("Disable")},
                   {QStringLiteral("عمليات"), QStringLiteral("نوع"), QStringLiteral("نام مسابقه"), QStringLiteral("از تاريخ"), QStringLiteral("از"), QStringLiteral("تا تاريخ"), QStringLiteral("تا"),
                    QStringLiteral("وضعيت")},
                   {6, 10, 30, 11, 6, 11, 6, 6});
    // Both formatters leave a null value empty rather than converting it. The time formatter shows
    // only the time of day, so 14:05:30 becomes 14:05.
    const auto jalali = [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(DateToJalaliStr(v.toDateTime()));
    };
    const auto time = [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(v.toDateTime().toString(QStringLiteral("HH:mm")));
    };
    gridModel()->setFormatter(QStringLiteral("DateAz"), jalali);
    gridModel()->setFormatter(QStringLiteral("DateTa"), jalali);
    gridModel()->setFormatter(QStringLiteral("TimeAz"), time);
    gridModel()->setFormatter(QStringLiteral("TimeTa"), time);
    cmOneDel->setSql({QStringLiteral("Delete Sms_Election Where Election_Id = :Ar_Election_Ref")});
    KeyFieldName = QStringLiteral("Election_ID");
    HelpPage = QStringLiteral("SMS_Election.html");

    NResult = new QAction(QStringLiteral("نتايج"), this);
    NResult->setObjectName(QStringLiteral("NResult"));
    // The action goes before the menu's first action. On an empty menu value(0) is null, and
    // insertAction then appends.
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), NResult);
    connect(NResult, &QAction::triggered, this, &TFrmSmsNazarSanjiList::NResultClick);
    auto *btnResult = new QPushButton(QStringLiteral("نتايج"), pnlTopSrch);
    btnResult->setObjectName(QStringLiteral("BtnResult"));
    // The button is placed only if the panel already has a layout.
    if (pnlTopSrch->layout())
        pnlTopSrch->layout()->addWidget(btnResult);
    connect(btnResult, &QPushButton::clicked, this, &TFrmSmsNazarSanjiList::NResultClick);
}

void TFrmSmsNazarSanjiList::FormShow()
{
    SetProgramTimeFormat(QStringLiteral("HH:MM"));
    TFrmList::FormShow();
    // A negative column means the grid has no Disable column, and no delegate is set.
    const int state = gridModel()->columnOfField(QStringLiteral("Disable"));
    if (state >= 0)
        DBGrid1->setItemDelegateForColumn(state, new TStateDelegate(DBGrid1));
}

void TFrmSmsNazarSanjiList::NInsertClick()
{
    RunDefinition<TFrmSmsNazarSanjiDef>(true);
}

void TFrmSmsNazarSanjiList::NEditClick()
{
    RunDefinition<TFrmSmsNazarSanjiDef>(false);
}

bool TFrmSmsNazarSanjiList::ToggleDisable()
{
    TDataSet *qr = listQuery();
    if (!qr->isActive() || qr->currentRow() < 0)
        return false;
    // 1 becomes 0, and any other value, including null, becomes 1.
    qr->setValue(QStringLiteral("Disable"), qr->value(QStringLiteral("Disable")).toInt() == 1 ? 0 : 1);
    // Only the current row is written. On failure its pending change is cancelled in the dataset
    // and an error is shown.
    if (!qr->applyUpdates(TDataSet::AffectCurrent)) {
        qr->cancelUpdates(TDataSet::AffectCurrent);
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    return true;
}

void TFrmSmsNazarSanjiList::NResultClick()
{
    TDataSet *qr = listQuery();
    if (!qr->isActive() || qr->currentRow() < 0)
        return;
    const int id = qr->value(QStringLiteral("Election_Id")).toInt();
    // xType 0 is a contest and gets the contest chart; any other value gets the poll chart.
    QDialog *chart = qr->value(QStringLiteral("xType")).toInt() == 0 ? static_cast<QDialog *>(new TFrmSMSMosabegheChart(this))
                                                         : static_cast<QDialog *>(new TFrmSmsNajasanjiChart(this));
    // The election id reaches the chart through its Tag property. The chart runs modally and is
    // deleted once exec returns.
    chart->setProperty("Tag", id);
    chart->exec();
    delete chart;
}

bool TFrmSmsNazarSanjiList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex at = DBGrid1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // The current row is moved to the clicked row first, so ToggleDisable acts on the row that
        // was double clicked.
        if (at.isValid() && at.column() == gridModel()->columnOfField(QStringLiteral("Disable"))) {
            listQuery()->setCurrentRow(at.row());
            ToggleDisable();
            // Returning true keeps the double click from reaching the grid.
            return true;
        }
    }
    return TFrmList::eventFilter(watched, event);
}
