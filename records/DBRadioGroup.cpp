/*
 * Lays out one radio button per item in a grid filled row by row, and gives the index of the
 * ticked button as its value. Only a button turning on emits ItemIndexChanged, so moving the tick
 * emits once, with the new index.
 */
#include "DBRadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

TDBRadioGroup::TDBRadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent)
{
    auto *grid = new QGridLayout(this);
    // Fewer than one column counts as one. With 2 columns, item 3 goes to row 1, column 1.
    columns = std::max(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_buttons << b;
        grid->addWidget(b, i / columns, i % columns);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Q_EMIT ItemIndexChanged(ItemIndex());
        });
    }
}

int TDBRadioGroup::ItemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return i;
    return -1;
}

void TDBRadioGroup::SetItemIndex(int index)
{
    // Setting the current value does nothing and emits nothing.
    if (index == ItemIndex())
        return;
    if (index < 0 || index >= m_buttons.size()) {
        // Radio buttons of one group can't all be unticked without this.
        for (QRadioButton *b : std::as_const(m_buttons)) {
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        // Unticking emits no "on" toggle, so the change to -1 is signalled here.
        Q_EMIT ItemIndexChanged(-1);
        return;
    }
    // Ticking emits toggled(true), and the lambda above signals the new index.
    m_buttons[index]->setChecked(true);
}
