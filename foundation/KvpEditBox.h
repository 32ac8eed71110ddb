#pragma once
#include <QLineEdit>

// TKvpEditBox: the plain edit box (search boxes and the like): yellow while
// focused, the window colour after, Enter moves to the next control.
class TKvpEditBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TKvpEditBox(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
