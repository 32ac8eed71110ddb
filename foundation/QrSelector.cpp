#include "QrSelector.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "QueryText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Rows whose shown text holds the typed text, letters folded on both sides.
class TQrSelectorFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setText(const QString &typed)
    {
        m_text = FoldSearchLetters(typed.trimmed());
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (m_text.isEmpty())
            return true;
        const QAbstractItemModel *m = sourceModel();
        for (int c = 0; c < m->columnCount(parent); ++c)
            if (FoldSearchLetters(m->index(row, c, parent).data().toString()).contains(m_text))
                return true;
        return false;
    }

private:
    QString m_text;
};
}

TQrSelector::TQrSelector(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QrSelector"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("جستجو"));
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("تاييد"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("انصراف"));
    layout->addWidget(edSearch);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TQrSelector::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(grid, &QTableView::doubleClicked, this, &TQrSelector::accept);
    resize(640, 480);
}

TQrSelector::~TQrSelector() = default;

bool TQrSelector::Execute()
{
    if (!Query || (!Query->isActive() && !Query->open()))
        return false;
    setWindowTitle(Title);
    m_model = new TDataSetModel(Query, this);
    m_model->setReadOnly(true);
    m_model->setColumns(Fields, Titles);
    m_model->setCheckColumn(MultiSelect);
    auto *filter = new TQrSelectorFilter(this);
    filter->setSourceModel(m_model);
    m_proxy = filter;
    grid->setModel(m_proxy);
    grid->resizeColumnsToContents();
    connect(edSearch, &QLineEdit::textChanged, this, [this, filter](const QString &text) {
        filter->setText(text);
        if (m_proxy->rowCount() > 0)
            grid->setCurrentIndex(m_proxy->index(0, 0));
    });
    // Enter in the search box chooses the row the list shows first.
    connect(edSearch, &QLineEdit::returnPressed, this, &TQrSelector::accept);
    if (m_proxy->rowCount() > 0)
        grid->setCurrentIndex(m_proxy->index(qMax(0, Query->currentRow()), 0));
    edSearch->setFocus();
    return exec() == QDialog::Accepted;
}

void TQrSelector::accept()
{
    m_selected.clear();
    if (MultiSelect && m_model)
        m_selected = m_model->markedRows();
    const QModelIndex current = grid->currentIndex();
    if (current.isValid() && m_proxy) {
        const int row = m_proxy->mapToSource(current).row();
        if (m_selected.isEmpty())
            m_selected << row;
        Query->setCurrentRow(row);
    }
    if (m_selected.isEmpty())
        return;   // nothing to choose: the picker stays open
    QDialog::accept();
}
