#pragma once
#include <QDateTime>
#include <QLineEdit>

// The one date input of the station: a single-line edit that always shows a
// ten-character date text "yyyy/mm/dd" (Jalali unless SunOrBirth is sbBirth)
// and changes it only through its own key, paste and mouse rules, so the user
// can never leave an invalid date or one outside MinDate..MaxDate behind.
// Every candidate text must pass IsDateInRange (Tools.h) before it is shown.
//
// Text set by code (setText, or the dateValue / dateText properties a data
// binder writes) is shown even when it is not a date (an empty record shows
// the blank mask); the stored year, month and day then keep the last valid
// date.
//
// Data binding: dateValue (the USER property) is the shown date as a
// date-time for timestamp columns: NULL and the zero date show the blank
// mask, and a blank mask reads back as a null value. The time of day of the
// loaded value is kept when the user changes the date. Columns that hold the
// Jalali text itself bind the dateText property instead.
// Digits typed or pasted from a Persian or Arabic keyboard layout count as
// the digits 0-9; nothing else enters where the mask has a digit.
class TDateEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QDateTime dateValue READ dateValue WRITE setDateValue NOTIFY dateValueChanged USER true)
    Q_PROPERTY(QString dateText READ dateText WRITE setDateTextValue NOTIFY dateTextChanged)
    Q_PROPERTY(QString MinDate READ MinDate WRITE SetMinDate)
    Q_PROPERTY(QString MaxDate READ MaxDate WRITE SetMaxDate)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    enum TDirectionType { dtYYMMDD, dtDDMMYY };
    enum TSunOrBirth { sbSun, sbBirth };
    Q_ENUM(TDirectionType)
    Q_ENUM(TSunOrBirth)

    explicit TDateEdit(QWidget *parent = nullptr);

    // Never narrower than a whole date: a crowded row squeezes its other
    // controls, not the date's first digit.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // Shows the text when it is a date within the bounds; otherwise nothing changes.
    void SetDateText(const QString &text);
    void SetMonth(int month);
    void SetDay(int day);

    QString MinDate() const { return m_minDate; }
    QString MaxDate() const { return m_maxDate; }
    void SetMinDate(const QString &value);
    void SetMaxDate(const QString &value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    TDirectionType DirectionType() const { return m_direction; }
    void SetDirectionType(TDirectionType value) { m_direction = value; }
    TSunOrBirth SunOrBirth() const { return m_calendar; }
    void SetSunOrBirth(TSunOrBirth value);

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int Day() const { return m_day; }

    // The shown text; writing it is what a binder does when a record loads:
    // it is shown whatever the control's own ReadOnly switch says.
    QString dateText() const { return text(); }
    void setDateTextValue(const QString &value);
    // The shown date with the time of day of the value last loaded; a null
    // value when the text is not a date (the blank mask).
    QDateTime dateValue() const;
    void setDateValue(const QDateTime &value);

Q_SIGNALS:
    // Every change of the shown text that the control keeps (OnChange).
    void changed();
    void dateTextChanged(const QString &text);
    void dateValueChanged(const QDateTime &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool gregorian() const { return m_calendar == sbBirth; }
    bool passes(const QString &candidate) const;
    bool isDate(const QString &text) const;   // a date of the calendar, bounds aside
    int fixedDigits() const;
    void showText(const QString &text);
    void onTextChanged(const QString &text);
    void store(const QString &text);
    void skipSeparator(int &caret) const;
    void clampCaret();
    bool handleKey(QKeyEvent *event);
    bool fillTypedDigit(QChar ch);
    void typeCharacter(QChar ch);
    void deleteAt(int index, bool beepOnFailure);
    void paste(const QString &clip);
    void pageMonthOrDay(bool up);

    QString m_minDate = QStringLiteral("0001/01/01");
    QString m_maxDate = QStringLiteral("9999/12/29");
    TDirectionType m_direction = dtYYMMDD;
    TSunOrBirth m_calendar = sbSun;
    bool m_readOnly = false;
    QString m_date;           // last valid date text
    int m_year = 0, m_month = 0, m_day = 0;
    QString m_lastShown;
    bool m_bypassReadOnly = false;
    bool m_settingBounds = false;
    QTime m_loadedTime = QTime(0, 0);
    QString m_fillDigits;   // digits of a date typed into an empty box, from its start
    int m_fillCaret = -1;
};
