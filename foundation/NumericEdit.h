#pragma once
#include <QLineEdit>
#include <QVariant>

// TNumericEdit: whole or decimal numbers only. Digits, and for decimals one
// decimal mark typed as "." or "/" (where Persian keyboards put it); never a
// second mark, a sign, a blank or a letter, whether typed, pasted or dropped.
// value() is the number of the text, or 0 when the text is not a number.
// Yellow while focused; Enter moves to the next control.
class TNumericEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum TEditType { ETInteger, ETFloat };

    explicit TNumericEdit(QWidget *parent = nullptr);

    void setEditType(TEditType type);
    TEditType editType() const { return m_type; }
    // When false, a "0" cannot be typed or pasted while the value is 0.
    void setZeroBack(bool on) { m_zeroBack = on; }
    bool zeroBack() const { return m_zeroBack; }

    // Takes the text only when every character is allowed; otherwise the
    // text stays as it was.
    void setText(const QString &text);
    QVariant value() const;
    // A negative number leaves the text as it was.
    void setValue(const QVariant &value);

    bool isAllowedText(const QString &text) const;

protected:
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    TEditType m_type = ETInteger;
    bool m_zeroBack = true;
};
