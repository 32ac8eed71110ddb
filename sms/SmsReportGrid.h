#pragma once
#include <QColor>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "DataSetModel.h"
#include <functional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;
class TDateEdit;
class TSearchTerms;
class TTimeEdit;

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

// The check column, read only, member codes shown as codes (where asked), the
// sorting by title and a "select all" box that marks or clears every row: how
// the senders tie a member grid to its model.
void AttachSmsGrid(QTableView *grid, TDataSetModel *model, QCheckBox *selectAll, bool memberCodes);

// The key field of the marked rows, in the order they were marked.
QList<int> MarkedIds(const TDataSetModel *model, const TDataSet *data, const QString &field);
// Deletes rows by their ids once the user confirms ("آيا حذف رکورد را تاييد
// مي کنيد ؟"): one statement taking them as :Ar_Ids, a failure told. False
// when there is nothing marked or the user says no.
bool DeleteSmsRows(const QList<int> &ids, const QString &sql);
// Ids as one array parameter ("{1,2,3}") for "= ANY (CAST(:Ar_Ids AS integer[]))".
QString SmsIdArray(const QList<int> &ids);

// A "..." button that opens the calendar for a date box (width 0: its own).
QPushButton *NewDatePickButton(TDateEdit *edit, QWidget *parent, int width = 0);
// The "محدوده تاريخ" row of the reports: the check box (checked) and the two
// date boxes (cbDate, DEditRecAz, DEditRecTa); with pick buttons a calendar
// button beside each box; where asked, a time box after each (TimeEdit1,
// TimeEdit2). Made in the order the focus goes through them.
QHBoxLayout *NewSmsDateRange(QWidget *parent, QCheckBox *&check, TDateEdit *&from, TDateEdit *&to,
                             bool pickButtons, TTimeEdit **fromTime = nullptr, TTimeEdit **toTime = nullptr);
// Both boxes set to the server's day where they hold no date yet (a report's
// first opening).
void PresetEmptyDays(TDateEdit *from, TDateEdit *to);

// A member grid's search row: the "انتخاب" box (named) under the titles'
// start, then one search box a title, each named.
QGridLayout *NewMemberSearch(QWidget *parent, QCheckBox *&select, const QString &selectName,
                             const QStringList &titles, const QList<QLineEdit **> &boxes, const QStringList &names);

// The student grid's search over vwStudentList (as v): code, family name,
// name, father's name, class and grade, each matched from its start.
void AddStudentSearch(TSearchTerms &terms, const QLineEdit *code, const QLineEdit *family, const QLineEdit *name,
                      const QLineEdit *father, const QLineEdit *className, const QLineEdit *paye);
