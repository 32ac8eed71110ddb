/*
 * A date-picker dialog: buttons for the previous and next month and year sit around a title, with
 * the calendar below and OK and Cancel under it. The navigation buttons drive the calendar. The
 * calendar's changed signal refreshes the title through Calendar1Change. SetDateText reads a text
 * into the calendar, clamping parts it cannot read, and GetDateText writes the calendar's date
 * back as "yyyy/mm/dd".
 */
#include "BrDateForm.h"
#include "FarsiCalendar.h"
#include "Jalali.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TBrDateForm::TBrDateForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);
    resize(362, 220);

    PrevMonthBtn = new QPushButton(QStringLiteral("ماه قبل"), this);
    PrevYearBtn = new QPushButton(QStringLiteral("سال قبل"), this);
    NextYearBtn = new QPushButton(QStringLiteral("سال بعد"), this);
    NextMonthBtn = new QPushButton(QStringLiteral("ماه بعد"), this);
    TitleLabel = new QLabel(this);
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    FarsiCalendar1 = new TFarsiCalendar(this);
    FarsiCalendar1->SetUseCurrentDate(false);
    BitBtn1 = new QPushButton(QStringLiteral("&تاييد"), this);
    BitBtn2 = new QPushButton(QStringLiteral("&انصراف"), this);
    // OK is the default button, and the navigation buttons lose auto-default, so Enter keeps
    // accepting the dialog even when a navigation button has focus.
    BitBtn1->setDefault(true);
    for (QPushButton *b : {PrevMonthBtn, PrevYearBtn, NextYearBtn, NextMonthBtn})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(PrevMonthBtn);
    top->addWidget(PrevYearBtn);
    top->addWidget(TitleLabel, 1);
    top->addWidget(NextYearBtn);
    top->addWidget(NextMonthBtn);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    bottom->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(FarsiCalendar1, 1);
    layout->addLayout(bottom);

    connect(PrevMonthBtn, &QPushButton::clicked, FarsiCalendar1, &TFarsiCalendar::PrevMonth);
    connect(PrevYearBtn, &QPushButton::clicked, FarsiCalendar1, &TFarsiCalendar::PrevYear);
    connect(NextYearBtn, &QPushButton::clicked, FarsiCalendar1, &TFarsiCalendar::NextYear);
    connect(NextMonthBtn, &QPushButton::clicked, FarsiCalendar1, &TFarsiCalendar::NextMonth);
    connect(FarsiCalendar1, &TFarsiCalendar::changed, this, &TBrDateForm::Calendar1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the title once at construction, before the calendar has emitted any change.
    Calendar1Change();
}

void TBrDateForm::Calendar1Change()
{
    TitleLabel->setText(JalaliMonthYearCaption(FarsiCalendar1->CalendarDate()));
}

namespace {
// The number of a text's characters from..from+n when they are all digits; -1 otherwise.
int number(const QString &text, int from, int n)
{
    const QString part = text.mid(from, n);
    // mid returns fewer characters when the text runs out, so number("14021", 4, 2) sees "1" and
    // gives -1.
    if (part.size() != n)
        return -1;
    for (QChar c : part)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return part.toInt();
}
}

void TBrDateForm::SetDateText(const QString &text)
{
    QString t = text.trimmed();
    // Drops a leading right-to-left mark (U+200F) and any spaces after it.
    if (t.startsWith(QChar(0x200F)))
        t = t.mid(1).trimmed();
    // An empty or mask-only text leaves the calendar's date as it was and only refreshes the
    // title.
    if (t.isEmpty() || t == QLatin1String("/  /") || t == QLatin1String("//")) {
        Calendar1Change();
        return;
    }
    // A 10-character text is taken as "yyyy/mm/dd", and its separators are dropped by position
    // whatever they are: "1402/07/15" becomes "14020715".
    if (t.size() == 10)
        t = t.mid(0, 4) + t.mid(5, 2) + t.mid(8, 2);
    if (IsValidJalaliDigits(t)) {
        FarsiCalendar1->SetCalendarDate(JalaliDigitsToDate(t));
    } else {
        // Clamp what can be read; a part that is not digits counts as missing.
        int year = t.size() >= 4 ? number(t, 0, 4) : -1;
        // An unreadable year (-1) or any year before 1278 becomes 1278. For "1402xx", year is
        // 1402, month reads "xx" as -1 and becomes 1, and day is 1 because the text is shorter
        // than 8.
        if (year < 1278)
            year = 1278;
        int month = t.size() >= 6 ? number(t, 4, 2) : 1;
        if (month < 1 || month > 12)
            month = 1;
        int day = t.size() >= 8 ? number(t, 6, 2) : 1;
        // The day is checked against the month's length in the already clamped year and month.
        if (day < 1 || day > Jalali::monthLength(year, month))
            day = 1;
        FarsiCalendar1->SetCalendarDate(Jalali::toGregorian(year, month, day));
    }
    Calendar1Change();
}

QString TBrDateForm::GetDateText() const
{
    const QString digits = DateToJalaliDigits(FarsiCalendar1->CalendarDate());
    // Slashes are inserted at fixed positions 4 and 6 of the digit string.
    return digits.mid(0, 4) + QLatin1Char('/') + digits.mid(4, 2) + QLatin1Char('/') + digits.mid(6, 2);
}
