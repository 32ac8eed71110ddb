#include "SmsReportGrid.h"

#include "DMSmsMain.h"
#include "DataSet.h"
#include "GridExport.h"
#include "ProgramFolder.h"
#include "SysUtil.h"

#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPixmap>
#include <QTableView>
#include <QToolTip>

// The pictures are read once per program run.
QPixmap SmsStatusPicture(int status)
{
    static QHash<int, QPixmap> pictures;
    auto it = pictures.find(status);
    if (it == pictures.end())
        it = pictures.insert(status, QPixmap(ProgramFolder::file(TDMSmsMain::StatusPictureName(status))));
    return *it;
}

TSmsGridDelegate::TSmsGridDelegate(QTableView *grid)
    : QStyledItemDelegate(grid)
{
}

TDataSetModel *TSmsGridDelegate::model(const QModelIndex &index) const
{
    return qobject_cast<TDataSetModel *>(const_cast<QAbstractItemModel *>(index.model()));
}

void TSmsGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    TDataSetModel *m = model(index);
    if (!m)
        return;
    const bool checkColumn = m->hasCheckColumn() && index.column() == 0;
    if (!checkColumn && m->isMarked(index.row())) {
        option->backgroundBrush = QColor(Qt::yellow);
        option->palette.setColor(QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    } else if (!checkColumn && rowColor) {
        const QColor c = rowColor(index.row());
        if (c.isValid())
            option->backgroundBrush = c;
    }
    if (!pictureField.isEmpty() && m->columnField(index.column()).compare(pictureField, Qt::CaseInsensitive) == 0) {
        const QVariant v = index.data(Qt::EditRole);
        option->text.clear();
        if (!v.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = QIcon(SmsStatusPicture(v.toInt()));
            option->decorationSize = QSize(16, 16);
            option->decorationAlignment = Qt::AlignCenter;
            option->displayAlignment = Qt::AlignCenter;
        }
    }
}

bool TSmsGridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event && index.isValid() && rowHint && event->type() == QEvent::ToolTip) {
        const QString hint = rowHint(index.row());
        if (!hint.isEmpty()) {
            QToolTip::showText(event->globalPos(), hint, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QTableView *NewSmsGrid(const char *name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setItemDelegate(new TSmsGridDelegate(grid));
    return grid;
}

void SetSmsDateFormats(TDataSetModel *model, const QStringList &dateFields, const QStringList &timeFields)
{
    for (const QString &f : dateFields)
        model->setFormatter(f, [](const QVariant &v) -> QVariant {
            return v.isNull() ? QString() : DateToJalaliStr(v.toDateTime());
        });
    for (const QString &f : timeFields)
        model->setFormatter(f, [](const QVariant &v) -> QVariant {
            return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("HH:mm"));
        });
}

void SortOnTitleClick(QTableView *grid, TDataSetModel *model)
{
    QHeaderView *header = grid->horizontalHeader();
    // The window's own rule replaces the model's (first click ascending).
    QObject::disconnect(header, &QHeaderView::sortIndicatorChanged, model, nullptr);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    QObject::connect(header, &QHeaderView::sectionClicked, grid, [grid, model, header](int section) {
        const QString field = model->columnField(section);
        TDataSet *ds = model->dataSet();
        if (field.isEmpty() || !ds || !ds->isActive() || !ds->hasField(field))
            return;
        const QString last = grid->property("sortField").toString();
        const bool ascending = last == field && grid->property("sortDescending").toBool();
        grid->setProperty("sortField", field);
        grid->setProperty("sortDescending", !ascending);
        const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        ds->sort(field, order);
        const QSignalBlocker block(header);
        header->setSortIndicator(section, order);
    });
}

void SetSmsNumberFormat(TDataSetModel *model, const QString &field)
{
    model->setFormatter(field, [](const QVariant &v) -> QVariant {
        return v.isNull() ? v : QVariant(QChar(0x200E) + v.toString().trimmed());
    });
}

QVariant TSmsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == GridExport::NoExportRole)
        return hasCheckColumn() && section == 0;
    return TDataSetModel::headerData(section, orientation, role);
}
