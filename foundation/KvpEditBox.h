#pragma once
#include <QLineEdit>
#include <functional>

// TKvpEditBox: the plain edit box (search boxes and the like): yellow while
// focused, the window colour after, Enter moves to the next control.
class TKvpEditBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TKvpEditBox(QWidget *parent = nullptr);
    // A search box: named, with its hint as placeholder; each change of its
    // text runs `changed`.
    static TKvpEditBox *searchBox(QWidget *parent, const QString &name, const QString &hint,
                                  std::function<void()> changed);

protected:
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
