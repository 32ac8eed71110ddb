/*
 * Runs the picker dialog over a dataset and undoes its work on Cancel. Execute remembers the SQL
 * text, the current row or its key value, and the search state the picker edits. It may add a TOP
 * clause, reopens the dataset and shows a TSelectorFrm built on it. On OK it collects the
 * bookmarks of the marked rows; on Cancel it reopens the saved text and restores the row and the
 * state.
 */
#include "QrSelector.h"

#include "QueryText.h"
#include "SelectorFrm.h"

#include <QItemSelectionModel>
#include <QTableView>

TQrSelector::TQrSelector(QObject *parent)
    : QObject(parent)
{
}

TQrSelector::~TQrSelector() = default;

void TQrSelector::setWidth(int width)
{
    // Any nonzero width under 240, negatives included, becomes 600; 0 and larger values are kept
    // as given.
    m_width = width != 0 && width < 240 ? 600 : width;
}

void TQrSelector::setHeight(int height)
{
    m_height = height != 0 && height < 140 ? 400 : height;
}

void TQrSelector::setColumns(const QStringList &fields, const QStringList &titles)
{
    m_fields = fields;
    m_titles = titles;
}

bool TQrSelector::Execute()
{
    TDataSet *query = Query;
    if (!query)
        return false;
    m_selected.clear();

    // Everything a cancel puts back: the text, the row and the remembered state.
    const bool wasOpen = query->isActive();
    const int oldRow = query->currentRow();
    // The key is looked for only when the dataset is open: PrimeryKeyField if it names a field,
    // else the dataset's own key field, else none, and then Cancel falls back to the row number.
    QString key = PrimeryKeyField.trimmed();
    if (wasOpen && (key.isEmpty() || !query->hasField(key))) {
        key = query->keyField();
        if (!query->hasField(key)) key.clear();
    }
    const QVariant oldKey = wasOpen && oldRow >= 0 && !key.isEmpty() ? query->value(key) : QVariant();
    const int oldColumn = SearchColumn, oldColumn2 = SearchColumn2;
    const QString oldText = SearchText, oldText2 = SearchText2;
    const QString oldFragment = Fragment, oldFragment2 = Fragment2, oldAnchor = AnchorLine;

    query->close();
    QString savedSql = query->sqlText();
    // When the dataset was closed, Cancel puts back the text with TOP; when it was open, the text
    // from before TOP.
    if (TopSelect > 0 && !savedSql.toUpper().contains(QLatin1String(" TOP "))) {
        query->setSqlText(InsertTopClause(savedSql, TopSelect));
        if (!wasOpen)
            savedSql = query->sqlText();
    }
    query->open();

    auto *form = new TSelectorFrm(this, query);
    m_form = form;
    form->setWindowTitle(Title);
    if (MultiSelect)
        form->DBG->setSelectionMode(QAbstractItemView::ExtendedSelection);
    int w = m_width != 0 ? m_width : 450;
    int h = m_height != 0 ? m_height : 309;
    if (AutoHeight)
        h = query->rowCount() < 23 ? query->rowCount() * 18 + 100 : 500;
    form->resize(w, h);

    const bool ok = form->exec() == QDialog::Accepted;
    if (ok) {
        if (MultiSelect)
            for (const QModelIndex &index : form->DBG->selectionModel()->selectedRows())
                m_selected << query->bookmark(index.row());
    } else {
        // Cancel always leaves the dataset open on the saved text, even when it was closed before
        // Execute.
        query->close();
        query->setSqlText(savedSql);
        query->open();
        if (!oldKey.isNull())
            query->locate(key, oldKey);
        else if (oldRow >= 0 && oldRow < query->rowCount())
            query->setCurrentRow(oldRow);
        SearchColumn = oldColumn;
        SearchColumn2 = oldColumn2;
        SearchText = oldText;
        SearchText2 = oldText2;
        Fragment = oldFragment;
        Fragment2 = oldFragment2;
        AnchorLine = oldAnchor;
    }
    delete form;
    return ok;
}
