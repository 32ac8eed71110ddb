#pragma once
#include <QLineEdit>

// TKvpDBEdit: the edit of a dataset field (bind it with TDataBinder::bind):
// aligned to its reading side (right in a right-to-left window) unless told
// otherwise, yellow while focused, Enter moves on.
// With upCaseFirst a Latin letter typed at the start or after a blank or "."
// is written in capitals.
class TKvpDBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TKvpDBEdit(QWidget *parent = nullptr);

    void setUpCaseFirst(bool on) { m_upCaseFirst = on; }
    bool upCaseFirst() const { return m_upCaseFirst; }

protected:
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool m_upCaseFirst = false;
};
