#pragma once
#include <QElapsedTimer>
#include <QListWidget>

// The drop-down list of a grid cell's pick list: a bordered popup of a few
// rows. Enter or a click takes the current item; Esc, a click outside or
// losing the focus closes it without change. Typing searches the item
// beginnings incrementally (letter case ignored): the search text grows with
// every key up to 32 characters and starts over after SearchResetMs without
// a key, on Backspace and on Esc.
class TPopupListbox : public QListWidget
{
    Q_OBJECT
public:
    explicit TPopupListbox(QWidget *parent = nullptr);

    int SearchResetMs = 2000;
    QString SearchText() const { return m_search; }

    // The index of the first item that begins with the text, -1 when none.
    int FindPrefix(const QString &text) const;

Q_SIGNALS:
    void Taken(const QString &text);
    void Closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyboardSearch(const QString &) override {}

private:
    void take();

    QString m_search;
    QElapsedTimer m_lastKey;
};
