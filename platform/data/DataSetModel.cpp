/*
 * Wraps a TDataSet as a flat Qt table model. reset() rebuilds m_columnMap from the chosen field
 * names, or from every field, and fieldColumn() and columnOfField() translate between model and
 * dataset columns, shifting by one while the check column is on. Marks are bookmarks held twice:
 * m_marks keeps the order they were made and m_markSet gives fast lookup, and each mark method
 * that changes them updates both and emits marksChanged. Dataset signals drive the model's reset,
 * row insert, row remove and row change notifications. attachView() keeps a view's current row and
 * the dataset's current row together, and on a table view it also adds header sorting and title
 * fitting.
 */
#include "DataSetModel.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

TDataSetModel::TDataSetModel(TDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ds(dataSet)
{
    // The field layout may differ after a dataset reset, so the whole column map is rebuilt rather
    // than adjusted.
    connect(dataSet, &TDataSet::dataReset, this, &TDataSetModel::reset);
    connect(dataSet, &TDataSet::afterOpen, this, &TDataSetModel::clearMarks);
    connect(dataSet, &TDataSet::afterClose, this, &TDataSetModel::clearMarks);
    connect(dataSet, &TDataSet::rowInserted, this, [this](int row) {
        // Model rows match dataset row numbers one to one, so a dataset row is announced as a
        // single-row range at the same number under the root.
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(dataSet, &TDataSet::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
        // A removed row's mark goes with it.
        for (qsizetype i = m_marks.size() - 1; i >= 0; --i)
            if (m_ds->rowOfBookmark(m_marks[i]) < 0) {
                m_markSet.remove(m_marks[i]);
                m_marks.removeAt(i);
            }
    });
    connect(dataSet, &TDataSet::rowChanged, this, [this](int row) {
        // Every model column of the row, the check column included, is reported as changed.
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // Builds the first column map, so the model has columns before any dataset signal arrives.
    reset();
}

// With no chosen fields, model column i maps to dataset column i. Otherwise each chosen name is
// looked up: fields {"Code","Name"} on a dataset with fields Id, Name, Code give the map {2, 1}.
void TDataSetModel::reset()
{
    beginResetModel();
    m_columnMap.clear();
    if (m_ds) {
        if (m_fields.isEmpty()) {
            for (int i = 0; i < m_ds->fieldCount(); ++i)
                m_columnMap << i;
        } else {
            for (const QString &f : std::as_const(m_fields))
                m_columnMap << m_ds->fieldIndex(f);
        }
    }
    endResetModel();
}

void TDataSetModel::setColumns(const QStringList &fields, const QStringList &titles)
{
    m_fields = fields;
    m_titles = titles;
    // New fields or titles change the column count and headers, so the whole model resets.
    reset();
}

int TDataSetModel::fieldColumn(int column) const
{
    // With the check column on, model column 3 reads m_columnMap[2], and model column 0 becomes
    // -1.
    const int c = m_check ? column - 1 : column;
    return c >= 0 && c < m_columnMap.size() ? m_columnMap[c] : -1;
}

QString TDataSetModel::columnField(int column) const
{
    const int c = fieldColumn(column);
    // Empty for the check column and for any column outside the map.
    return c >= 0 ? m_ds->fieldNames().at(c) : QString();
}

int TDataSetModel::columnOfField(const QString &field) const
{
    const int f = m_ds ? m_ds->fieldIndex(field) : -1;
    // Inverse of fieldColumn(): the field's position in the map, shifted past the check column, or
    // -1 if the field is unknown or not shown.
    const int i = f < 0 ? -1 : int(m_columnMap.indexOf(f));
    return i < 0 ? -1 : i + (m_check ? 1 : 0);
}

void TDataSetModel::setFormatter(const QString &field, Formatter formatter)
{
    // Keys are lower-cased here, and data() lower-cases the field name before lookup, so the match
    // ignores case.
    m_formatters.insert(field.toLower(), std::move(formatter));
}

void TDataSetModel::setCheckColumn(bool on)
{
    // Turning the column on or off shifts every other column by one, so views need a full reset.
    // The early return avoids a needless one.
    if (on == m_check)
        return;
    beginResetModel();
    m_check = on;
    endResetModel();
}

bool TDataSetModel::isMarked(int row) const
{
    // Marks are stored by bookmark, not row number, so they follow their rows when sorting
    // reorders them.
    return m_markSet.contains(m_ds->bookmark(row));
}

void TDataSetModel::setMarked(int row, bool marked)
{
    const TBookmark b = m_ds->bookmark(row);
    // Returns without any signal when the row is already in the requested state.
    if (b == 0 || marked == m_markSet.contains(b))
        return;
    if (marked) {
        // Appending keeps the order in which marks were made.
        m_marks.append(b);
        m_markSet.insert(b);
    } else {
        m_marks.removeOne(b);
        m_markSet.remove(b);
    }
    if (m_check)
        Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    // Fires whether or not the check column is shown.
    Q_EMIT marksChanged();
}

QList<int> TDataSetModel::markedRows() const
{
    QList<int> rows;
    // Rows come in mark order, not row order. Bookmarks whose rows no longer resolve are skipped.
    for (TBookmark b : m_marks) {
        const int r = m_ds->rowOfBookmark(b);
        if (r >= 0) rows << r;
    }
    return rows;
}

void TDataSetModel::markAll()
{
    // Rows already marked keep their place in m_marks, and new marks are appended in row order.
    for (int r = 0; r < m_ds->rowCount(); ++r) {
        const TBookmark b = m_ds->bookmark(r);
        if (!m_markSet.contains(b)) {
            m_marks.append(b);
            m_markSet.insert(b);
        }
    }
    // One dataChanged covers column 0 of every row. It is skipped when there are no rows to index.
    if (m_check && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    Q_EMIT marksChanged();
}

void TDataSetModel::clearMarks()
{
    if (m_marks.isEmpty())
        return;
    m_marks.clear();
    m_markSet.clear();
    if (m_check && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    Q_EMIT marksChanged();
}

void TDataSetModel::invertMarks()
{
    QList<TBookmark> marks;
    QSet<TBookmark> set;
    // Builds the complement: unmarked rows become marked in row order and earlier marks are
    // dropped, so after inversion the mark order is row order.
    for (int r = 0; r < m_ds->rowCount(); ++r) {
        const TBookmark b = m_ds->bookmark(r);
        if (!m_markSet.contains(b)) {
            marks.append(b);
            set.insert(b);
        }
    }
    // List and set are replaced together so they never disagree.
    m_marks = marks;
    m_markSet = set;
    if (m_check && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    Q_EMIT marksChanged();
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the root has rows, and a model whose dataset pointer has become null has
    // none.
    return parent.isValid() || !m_ds ? 0 : m_ds->rowCount();
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnMap.size()) + (m_check ? 1 : 0);
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return {};
    const int col = fieldColumn(index.column());
    // Columns with no field answer only the check-state role, and only in the check column.
    if (col < 0) {
        if (m_check && index.column() == 0 && role == Qt::CheckStateRole)
            return isMarked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = m_ds->value(index.row(), col);
    // Formatters apply to display only. The edit role gets the raw value, so editors work on the
    // stored type.
    if (role == Qt::DisplayRole && !m_formatters.isEmpty()) {
        const auto it = m_formatters.constFind(m_ds->fieldNames().at(col).toLower());
        if (it != m_formatters.cend())
            return (*it)(v);
    }
    return v;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_ds)
        return false;
    // A check box changes a mark, not the dataset, so it works even when the model is read-only.
    if (m_check && index.column() == 0 && role == Qt::CheckStateRole) {
        setMarked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    const int col = fieldColumn(index.column());
    if (m_readOnly || col < 0 || role != Qt::EditRole)
        return false;
    // The dataset writes to its current row, so that row is made current first. If the move is
    // refused, nothing is written.
    return m_ds->setCurrentRow(index.row()) && m_ds->setValue(col, value);
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (m_check && section == 0)
        return QString();
    const int i = m_check ? section - 1 : section;
    // A non-empty given title wins, then the chosen field name, then the dataset's own field name.
    if (i < m_titles.size() && !m_titles[i].isEmpty())
        return m_titles[i];
    if (i < m_fields.size())
        return m_fields[i];
    const int col = fieldColumn(section);
    return col >= 0 ? m_ds->fieldNames().at(col) : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    if (m_check && index.column() == 0)
        return f | Qt::ItemIsUserCheckable;
    // No column is editable while read-only, and calculated fields are never editable.
    if (!m_readOnly && !m_ds->isCalculatedField(columnField(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

void TDataSetModel::sort(int column, Qt::SortOrder order)
{
    const QString field = columnField(column);
    // The check column has no field, so clicking its title sorts nothing.
    if (!field.isEmpty())
        m_ds->sort(field, order);
}

void TDataSetModel::attachView(QAbstractItemView *view)
{
    // The guarded pointer lets the lambda see that the view has been destroyed and return.
    QPointer<QAbstractItemView> v(view);
    auto toView = [this, v] {
        if (!v || !m_ds || !v->selectionModel())
            return;
        const int row = m_ds->currentRow();
        const QModelIndex cur = v->currentIndex();
        // Returning when the rows already agree keeps the two directions of syncing from setting
        // each other again.
        if (row < 0 || cur.row() == row)
            return;
        // Keeps the view's current column. With none, it lands on the first field column, past the
        // check column.
        const QModelIndex target = index(row, cur.isValid() ? cur.column() : (m_check ? 1 : 0));
        // The whole row becomes the only selection.
        v->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    connect(m_ds, &TDataSet::currentRowChanged, view, toView);
    // Queued so the view has processed the model reset before its current row is set.
    connect(m_ds, &TDataSet::dataReset, view, toView, Qt::QueuedConnection);
    // Uses the selection model the view has now. Moving the view's current row moves the dataset's
    // current row.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && m_ds && current.row() != m_ds->currentRow())
                    m_ds->setCurrentRow(current.row());
            });
    if (auto *table = qobject_cast<QTableView *>(view)) {
        // Sorting starts only when a title is clicked: the designed ORDER BY
        // stands until then.
        QHeaderView *header = table->horizontalHeader();
        // Section -1 clears the indicator, so nothing sorts until a title is clicked.
        header->setSortIndicator(-1, Qt::AscendingOrder);
        header->setSortIndicatorShown(true);
        header->setSectionsClickable(true);
        // Negative sections, such as the cleared indicator, do not sort.
        connect(header, &QHeaderView::sortIndicatorChanged, this,
                [this](int section, Qt::SortOrder order) { if (section >= 0) sort(section, order); });
        // A column is never narrower than its title: a title is read whole.
        QPointer<QHeaderView> h(header);
        auto fitTitles = [h] {
            if (!h)
                return;
            for (int i = 0; i < h->count(); ++i) {
                // Columns only grow to their title's hint here and are never shrunk.
                const int need = h->sectionSizeHint(i);
                if (h->sectionSize(i) < need)
                    h->resizeSection(i, need);
            }
        };
        // Queued so the header already has its new sections and titles when sizes are measured.
        connect(this, &QAbstractItemModel::headerDataChanged, header, fitTitles, Qt::QueuedConnection);
        connect(this, &QAbstractItemModel::modelReset, header, fitTitles, Qt::QueuedConnection);
        connect(this, &QAbstractItemModel::columnsInserted, header, fitTitles, Qt::QueuedConnection);
        // The mark column holds a check box, not a column's worth of text.
        if (m_check)
            header->resizeSection(0, 28);
        fitTitles();
    }
    // Moves the view to the dataset's current row at once.
    toView();
}
