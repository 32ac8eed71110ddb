#pragma once
#include <QLineEdit>

// The time input: "HH:MM", or "HH:MM:SS" with SecondView, edited in place.
// Digits overwrite, Up and Down step the part under the caret, and the text is
// never an invalid time: hours 0..23 with minutes and seconds 0..59, or 24:00
// (24:00:00), the end of a day. Not a QTimeEdit, which cannot hold 24:00.
// Paste, cut and drops are refused; copying works.
class TTimeEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool SecondView READ SecondView WRITE SetSecondView)
    Q_PROPERTY(int ValueHour READ ValueHour WRITE SetValueHour)
    Q_PROPERTY(int ValueMin READ ValueMin WRITE SetValueMin)
    Q_PROPERTY(int ValueSec READ ValueSec WRITE SetValueSec)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TTimeEdit(QWidget *parent = nullptr);

    bool SecondView() const { return m_secondView; }
    void SetSecondView(bool value);   // also sets the current clock time
    int ValueHour() const;            // 0 when the characters are not a number
    int ValueMin() const;
    int ValueSec() const;
    void SetValueHour(int value);     // clamped to 0..24
    void SetValueMin(int value);      // clamped to 0..59
    void SetValueSec(int value);      // clamped to 0..59; nothing without SecondView
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QString fullText() const;
    void apply(int hour, int minute, int second);
    int length() const { return m_secondView ? 8 : 5; }
    void typeDigit(QChar digit);

    bool m_secondView = false;
    bool m_readOnly = false;
};
