#pragma once
#include <QColor>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "DataSetModel.h"
#include <functional>

class QTableView;

// How the SMS windows paint their member and message grids: marked rows
// yellow with black text, other rows in the colour their state gives them
// (a held message, a member without a birth date, a message read), one
// column showing the status picture of its value, and a hint over each row.
//
//   auto *paint = new TSmsGridDelegate(grid);
//   paint->rowColor = [this](int row) { return read(row) ? QColor(0xE9, 0xE9, 0xF3) : QColor(); };
//   paint->pictureField = "Send_FeedBack_Calc";
//   grid->setItemDelegate(paint);
class TSmsGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TSmsGridDelegate(QTableView *grid);

    // The colour of an unmarked row; an invalid colour leaves the grid's own.
    std::function<QColor(int row)> rowColor;
    // The hint shown while the mouse is over a row; empty: the cell's own.
    std::function<QString(int row)> rowHint;
    // The field whose value is a status code shown as its picture.
    QString pictureField;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    TDataSetModel *model(const QModelIndex &index) const;
};

// The status picture beside the program (an empty picture when missing).
QPixmap SmsStatusPicture(int status);

// The model of the senders' member grids: its check column is no data for
// the exports.
class TSmsGridModel : public TDataSetModel
{
    Q_OBJECT
public:
    using TDataSetModel::TDataSetModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// A plain multi-select member grid of the senders: rows marked in a check
// column by a click, read only, right to left.
QTableView *NewSmsGrid(const char *name, QWidget *parent);

// Dates of the fields shown as Jalali text, times of the others as hours and
// minutes; nothing for an empty value.
void SetSmsDateFormats(TDataSetModel *model, const QStringList &dateFields, const QStringList &timeFields);
// A phone number read left to right in the right-to-left grid ("+98..." keeps
// its sign in front).
void SetSmsNumberFormat(TDataSetModel *model, const QString &field);

// A click on a column title sorts the rows by it, descending first, then
// alternating; the check column does not sort.
void SortOnTitleClick(QTableView *grid, TDataSetModel *model);
