#pragma once
#include <QPlainTextEdit>

// TKvpDBMemo: the multi-line edit of a text field (an address, a
// description), bound with TDataBinder::bind through its plain text:
// yellow while focused like the other input components; Enter starts a new
// line here, Tab moves on.
class TKvpDBMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textEdited USER true)
public:
    explicit TKvpDBMemo(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Shows the text (the caret goes to its end); no change, no signal.
    void setText(const QString &text);

Q_SIGNALS:
    // The text changed (typed or set).
    void textEdited();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};
