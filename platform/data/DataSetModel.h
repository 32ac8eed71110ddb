#pragma once
#include "DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>

class QAbstractItemView;

// TDataSetModel presents a TDataSet to a QTableView: one column per field (or
// the fields chosen with setColumns), the dataset's current row following the
// view's current row and back, editing through the dataset when the model is
// not read-only.
//
// With a check column (setCheckColumn(true)) column 0 holds a check box per
// row for multi-select. Marks belong to rows (bookmarks), survive sorting and
// are kept in the order the user made them: markedBookmarks() and markedRows()
// give that order. Reopening the dataset clears them.
//
//   TDataSetModel model(&qrStudent);
//   model.setColumns({"Code", "Family", "Name"}, {"كد", "نام خانوادگي", "نام"});
//   model.setCheckColumn(true);
//   grid->setModel(&model);
//   model.attachView(grid);
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Formatter = std::function<QVariant(const QVariant &value)>;

    explicit TDataSetModel(TDataSet *dataSet, QObject *parent = nullptr);

    TDataSet *dataSet() const { return m_ds; }

    // Fields to show and their titles (titles default to the field names).
    // An empty list shows every field of the dataset.
    void setColumns(const QStringList &fields, const QStringList &titles = {});
    // The field a model column shows ("" for the check column).
    QString columnField(int column) const;
    int columnOfField(const QString &field) const;
    // How a field's value is shown (a Jalali date, a money amount, ...).
    void setFormatter(const QString &field, Formatter formatter);

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // --- the check column and its marks ---
    void setCheckColumn(bool on);
    bool hasCheckColumn() const { return m_check; }
    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    QList<TBookmark> markedBookmarks() const { return m_marks; }
    QList<int> markedRows() const;
    int markedCount() const { return int(m_marks.size()); }
    void markAll();
    void clearMarks();
    void invertMarks();

    // Keeps the view's current row and the dataset's current row together,
    // and sorts the dataset when the user clicks a column title.
    void attachView(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void marksChanged();

private:
    int fieldColumn(int column) const;   // dataset column, -1 for the check column
    void reset();

    QPointer<TDataSet> m_ds;
    QStringList m_fields;
    QStringList m_titles;
    QHash<QString, Formatter> m_formatters;
    bool m_readOnly = true;
    bool m_check = false;
    QList<TBookmark> m_marks;
    QSet<TBookmark> m_markSet;
    QList<int> m_columnMap;   // model column (after the check column) -> dataset column
};
