#pragma once
#include "DataSetModel.h"
#include "GridExport.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <functional>

// The model of a grid whose rows are marked in a check column, coloured the
// way every such grid of the station is: the check column in the button
// face, marked rows yellow with black text, each cell's text as its hint.
class TMarkGridModel : public TDataSetModel
{
    Q_OBJECT
public:
    using TDataSetModel::TDataSetModel;
    // The title of the check column.
    QString checkTitle;
    // A row's own background (a discharged member in red), winning over
    // the yellow of a mark; invalid for none.
    std::function<QVariant(int row)> rowBackground;
    // With setReadOnly(false), the only fields the grid edits (all when empty).
    QStringList editableFields;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = TDataSetModel::flags(index);
        if (index.isValid() && !editableFields.isEmpty()
            && !editableFields.contains(columnField(index.column()), Qt::CaseInsensitive))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const bool checkColumn = hasCheckColumn() && index.column() == 0;
        switch (role) {
        case Qt::BackgroundRole:
            if (checkColumn)
                return QApplication::palette().button();
            if (rowBackground)
                if (const QVariant own = rowBackground(index.row()); own.isValid())
                    return own;
            return isMarked(index.row()) ? QVariant(QColor(Qt::yellow)) : QVariant();
        case Qt::ForegroundRole:
            if (checkColumn)
                return {};
            if (isMarked(index.row()) || (rowBackground && rowBackground(index.row()).isValid()))
                return QColor(Qt::black);
            return {};
        case Qt::ToolTipRole: {
            const QVariant v = TDataSetModel::data(index, Qt::DisplayRole);
            return v.isValid() && !v.toString().isEmpty() ? QVariant(v.toString()) : QVariant();
        }
        default:
            return TDataSetModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == GridExport::NoExportRole)
            return hasCheckColumn() && section == 0;
        if (orientation == Qt::Horizontal && hasCheckColumn() && section == 0 && role == Qt::DisplayRole)
            return checkTitle;
        return TDataSetModel::headerData(section, orientation, role);
    }
};
