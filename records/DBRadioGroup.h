#pragma once
#include <QGroupBox>
#include <QList>

class QRadioButton;

// TDBRadioGroup: a titled group of radio buttons whose value is the index of
// the ticked one (0, 1, ...; -1 when none), laid out in a number of columns.
// Its value is the widget's user property, so TDataBinder binds it to a
// field like any edit.
class TDBRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex NOTIFY ItemIndexChanged USER true)
public:
    TDBRadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton *button(int index) const { return m_buttons.value(index); }

Q_SIGNALS:
    void ItemIndexChanged(int index);

private:
    QList<QRadioButton *> m_buttons;
};
