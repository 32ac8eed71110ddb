#pragma once
#include <QComboBox>

// TKvpDBLookupComboBox: the lookup combo of a dataset field (bind it with
// TDataBinder::bindLookup): yellow while focused, Enter moves on, laid out
// left to right unless the window says otherwise.
class TKvpDBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TKvpDBLookupComboBox(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
