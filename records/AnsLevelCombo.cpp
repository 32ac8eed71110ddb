/*
 * Keeps a combo box and a dataset in step in both directions. refill rebuilds the items from the
 * query's rows whenever the query opens, closes, resets or changes a row. follow selects the item
 * of the query's current row whenever the query scrolls. choose moves the query when the user
 * activates an item. m_filling stops follow and choose from acting while the list is being rebuilt
 * or the selection is set from code. addToPanel builds the label, the combo and an optional "..."
 * button into a panel's box layout.
 */
#include "AnsLevelCombo.h"

#include "DataSet.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

TAnsLevelCombo::TAnsLevelCombo(TDataSet *query, const QString &keyField, const QString &nameField, QWidget *parent)
    : TKvpDBLookupComboBox(parent)
    , m_query(query)
    , m_keyField(keyField)
    , m_nameField(nameField)
{
    setMinimumWidth(180);
    // Signals that change the set of rows rebuild the whole list; scrolling and current-row
    // signals only move the selection.
    connect(query, &TDataSet::afterOpen, this, &TAnsLevelCombo::refill);
    connect(query, &TDataSet::afterClose, this, &TAnsLevelCombo::refill);
    connect(query, &TDataSet::dataReset, this, &TAnsLevelCombo::refill);
    connect(query, &TDataSet::rowChanged, this, &TAnsLevelCombo::refill);
    connect(query, &TDataSet::rowRemoved, this, &TAnsLevelCombo::refill);
    connect(query, &TDataSet::afterScroll, this, &TAnsLevelCombo::follow);
    connect(query, &TDataSet::currentRowChanged, this, &TAnsLevelCombo::follow);
    // QComboBox emits activated only for a user's choice, never for setCurrentIndex, so follow
    // cannot make the query move.
    connect(this, &QComboBox::activated, this, &TAnsLevelCombo::choose);
    // Fills at once, so a query that is already open is shown without waiting for a signal.
    refill();
}

void TAnsLevelCombo::refill()
{
    // While the flag is set, follow and choose return at once, so a half-built list is never
    // matched to the query.
    m_filling = true;
    clear();
    if (m_query->isActive())
        for (int r = 0; r < m_query->rowCount(); ++r) {
            const QVariant key = m_query->value(r, m_keyField);
            if (!key.isNull())   // a new row that is not saved yet has no place here
                addItem(m_query->value(r, m_nameField).toString(), key);
        }
    m_filling = false;
    // Reselects after the rebuild; the index is -1 (blank) when the query is closed or has no
    // current row.
    follow();
}

void TAnsLevelCombo::follow()
{
    if (m_filling)
        return;
    const bool hasRow = m_query->isActive() && m_query->currentRow() >= 0;
    // findData gives -1 when the current key is not listed, for example an unsaved row skipped by
    // refill, and the combo then shows nothing.
    const int i = hasRow ? findData(m_query->value(m_keyField)) : -1;
    if (i != currentIndex()) {
        m_filling = true;
        setCurrentIndex(i);
        m_filling = false;
    }
}

void TAnsLevelCombo::choose(int index)
{
    if (m_filling || index < 0 || !m_query->isActive())
        return;
    // Choosing the item that is already current does not call locate, so the query is not moved
    // for no change.
    if (m_query->currentRow() >= 0 && m_query->value(m_keyField) == itemData(index))
        return;
    m_query->locate(m_keyField, itemData(index));
}

TAnsLevelCombo *TAnsLevelCombo::addToPanel(QWidget *panel, const QString &label, TDataSet *query,
                                           const QString &keyField, const QString &nameField, QPushButton **button)
{
    // The panel's layout must be a QBoxLayout, because box is used without a check.
    auto *box = qobject_cast<QBoxLayout *>(panel->layout());
    auto *combo = new TAnsLevelCombo(query, keyField, nameField, panel);
    combo->setObjectName(QStringLiteral("cb") + nameField);
    auto *caption = new QLabel(label, panel);
    caption->setBuddy(combo);
    int at = box->count();
    // A trailing spacer (the panel's closing stretch) is kept last: with [edit, stretch], at
    // becomes 1 and the spacing, label and combo go before the stretch.
    if (at > 0 && box->itemAt(at - 1)->spacerItem())
        --at;
    box->insertSpacing(at++, 8);
    box->insertWidget(at++, caption);
    box->insertWidget(at++, combo);
    if (button) {
        *button = new QPushButton(QStringLiteral("..."), panel);
        (*button)->setObjectName(QStringLiteral("btnNew") + nameField);
        (*button)->setAutoDefault(false);
        (*button)->setFixedWidth(28);
        box->insertWidget(at++, *button);
    }
    return combo;
}
