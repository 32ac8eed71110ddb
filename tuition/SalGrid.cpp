/*
 * Binds a dataset to a table view through a model subclass that refuses non-numeric text in the
 * listed numeric columns and locks the listed read-only columns, and writes each posted row or
 * deletion to the database straight away. The constructor hooks afterPost to apply(), and
 * m_applying stops the writes that apply, Save and DeleteCurrent start themselves from re-entering
 * apply through that hook. Key presses on the view pass through eventFilter, which maps them onto
 * append, cancel, Save and DeleteCurrent. After a refused write the dataset returns to the failed
 * row and goes back into edit.
 */
#include "SalGrid.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "MessageDlgPersian.h"
#include "SalTools.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace {
QString gridText(const char *text) { return QString::fromUtf8(text); }

// Numbers typed in the grid are read as the office writes them.
class TSalGridModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    // Field names whose typed text goes through SalParseNumber, matched case-insensitively against
    // the column's field.
    QStringList numeric;
    // Field names shown but not editable, filled by setReadOnlyFields after construction.
    QStringList readOnly;
    // Keeps every flag of the base model and only clears ItemIsEditable for read-only columns.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = TDataSetModel::flags(index);
        if (readOnly.contains(columnField(index.column()), Qt::CaseInsensitive))
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only edit-role writes into numeric columns are parsed; every other write passes through
        // unchanged.
        if (role == Qt::EditRole && numeric.contains(columnField(index.column()), Qt::CaseInsensitive)) {
            bool ok = false, empty = false;
            const double v = SalParseNumber(value.toString(), &ok, &empty);
            // Text that is neither a number nor empty is refused, and returning false leaves the
            // field's stored value as it was.
            if (!ok && !empty) {
                MessageDlgPersian(QString(), gridText("مقدار وارد شده عدد نيست."), mbOK, mtError);
                return false;
            }
            // An emptied cell stores a null double, not zero.
            return TDataSetModel::setData(index, empty ? QVariant(QMetaType::fromType<double>()) : QVariant(v), role);
        }
        return TDataSetModel::setData(index, value, role);
    }
};
}

TSalGrid::TSalGrid(QTableView *view, TDataSet *ds, const QStringList &fields, const QStringList &titles,
                   const QStringList &numericFields, std::function<QString(const QString &)> refusal)
    : QObject(view), m_view(view), m_ds(ds), m_refusal(std::move(refusal))
{
    // The model is parented to this grid object, which is itself a child of the view.
    auto *model = new TSalGridModel(ds, this);
    model->numeric = numericFields;
    model->setReadOnly(false);
    m_model = model;
    model->setColumns(fields, titles);
    view->setModel(model);
    model->attachView(view);
    // Single-cell selection with editing on any key, so typing into a cell starts editing it at
    // once.
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setStretchLastSection(true);
    // The filter sits on the view itself; eventFilter acts only on key presses aimed at m_view.
    view->installEventFilter(this);
    // Moving to another row posts the row left; it is written at once.
    connect(ds, &TDataSet::afterPost, this, [this] {
        // Skipped while apply, Save or DeleteCurrent are already writing, so a post they cause is
        // not applied a second time from inside.
        if (!m_applying)
            apply();
    });
}

void TSalGrid::setReadOnlyFields(const QStringList &fields)
{
    static_cast<TSalGridModel *>(m_model)->readOnly = fields;
}

bool TSalGrid::apply()
{
    // With nothing pending the call succeeds without touching the database.
    if (!m_ds->hasPendingUpdates())
        return true;
    m_applying = true;
    // Records the row that was current before the write, so it can be found again if the write
    // fails.
    const TBookmark failed = m_ds->bookmark();
    const bool ok = m_ds->applyUpdates();
    if (!ok) {
        const QString error = m_ds->lastError();
        // The refused row is the one just posted: back to it, in edit.
        if (m_ds->rowOfBookmark(failed) >= 0)
            m_ds->gotoBookmark(failed);
        // Without a refusal callback the raw database text is shown.
        MessageDlgPersian(QString(), m_refusal ? m_refusal(error) : error, mbOK, mtError);
        // Going back into edit after the message keeps the refused values in the row for the user
        // to mend.
        m_ds->edit();
    }
    m_applying = false;
    return ok;
}

bool TSalGrid::Save()
{
    // An inactive dataset counts as saved.
    if (!m_ds->isActive())
        return true;
    if (m_ds->state() == TDataSet::Insert || m_ds->state() == TDataSet::Edit) {
        // Posting under m_applying keeps the afterPost hook from writing, so the single apply
        // below does it and a refusal is reported once.
        m_applying = true;
        const bool posted = m_ds->post();
        m_applying = false;
        if (!posted)
            return false;
    }
    return apply();
}

void TSalGrid::DeleteCurrent()
{
    if (!m_ds->isActive() || m_ds->isEmpty())
        return;
    if (MessageDlgPersian(QString(), gridText("آيا حذف رکورد را تاييد مي کنيد ؟"), mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    // An appended row that was never written only needs cancelling.
    if (m_ds->state() == TDataSet::Insert) {
        m_ds->cancel();
        return;
    }
    // An edit in progress is dropped first, so the removal works on the stored row rather than
    // half-typed values.
    m_ds->cancel();
    m_applying = true;
    m_ds->remove();
    const bool ok = m_ds->applyUpdates();
    m_applying = false;
    if (!ok) {
        MessageDlgPersian(QString(), m_refusal ? m_refusal(m_ds->lastError()) : m_ds->lastError(), mbOK, mtError);
        // Undoing the pending removal puts the row back, so the grid matches the database again.
        m_ds->cancelUpdates();
    }
}

bool TSalGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool browsing = m_ds->isActive() && m_ds->state() == TDataSet::Browse;
        // Insert saves the current row first; if that is refused no row is appended, and the key
        // is consumed either way.
        if (key->key() == Qt::Key_Insert && m_ds->isActive()) {
            if (Save()) {
                m_ds->append();
                m_view->setCurrentIndex(m_model->index(m_ds->currentRow(), 0));
            }
            return true;
        }
        // Down appends only in browse state on the last row or an empty grid, so moving between
        // rows otherwise works as usual.
        if (key->key() == Qt::Key_Down && browsing && (m_ds->isEmpty() || m_ds->currentRow() == m_ds->rowCount() - 1)) {
            m_ds->append();
            m_view->setCurrentIndex(m_model->index(m_ds->currentRow(), 0));
            return true;
        }
        if (key->key() == Qt::Key_Escape && m_ds->isActive() &&
            (m_ds->state() == TDataSet::Insert || m_ds->state() == TDataSet::Edit)) {
            m_ds->cancel();
            // A row the database refused is dropped with its edit.
            if (m_ds->hasPendingUpdates())
                m_ds->cancelUpdates();
            return true;
        }
        // Only Ctrl+Delete deletes; a plain Delete goes on to the view.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            DeleteCurrent();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
