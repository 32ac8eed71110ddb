/*
 * Helpers and base dialogs for the windows that send one typed SMS text. The dialog base calls
 * FormShow on each programmatic show; FormShow reloads the default texts, keeps the shared member
 * list's SQL and presets the date and time boxes. TSmsDefaultText swaps chosen default texts into
 * the memo and restores the typed text. TSmsComposer puts the settings' opening and closing lines
 * around the memo body. done() puts the member list's SQL back and closes the default texts.
 */
#include "SmsSendTools.h"

#include "DMSmsMain.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "HelpViewer.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SmsReportGrid.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextOption>

QString SmsLengthText(const QString &text)
{
    // Carriage returns are removed so the label breaks its lines on "\n" only.
    return SmsLengthInfo(text).remove(QLatin1Char('\r'));
}

void SetRightToLeftMemo(QPlainTextEdit *memo)
{
    // Changing the document's default option makes even an empty memo start right to left, before
    // anything is typed.
    QTextOption option = memo->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight);
    memo->document()->setDefaultTextOption(option);
}

void PresetSendMoment(TDateEdit *date, TTimeEdit *time)
{
    // Falls back to the local clock when DMMain is missing or the server date is invalid; seconds
    // are dropped because the time box holds only hours and minutes.
    QDateTime now = DMMain ? DMMain->GetServerDate() : QDateTime();
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    date->setDateValue(QDateTime(now.date(), QTime(0, 0)));
    time->SetValueHour(now.time().hour());
    time->SetValueMin(now.time().minute());
}

QDateTime SmsSendMoment(const TDateEdit *date, const TTimeEdit *time)
{
    const QDateTime day = date->dateValue();
    // A date before 1901 counts as no date. Otherwise the moment is midnight plus the time box,
    // e.g. 14:30 adds 14 * 3600 + 30 * 60 = 52200 seconds.
    if (!day.isValid() || day.date().year() < 1901)
        return QDateTime();
    return QDateTime(day.date(), QTime(0, 0)).addSecs(time->ValueHour() * 3600 + time->ValueMin() * 60);
}

QString ComposeWithSetupLines(const QString &body)
{
    TDataSet *setup = DMSmsMain->qrSetup;
    // Closing and reopening reads the current settings row instead of values cached when the
    // dataset was opened.
    setup->close();
    setup->open();
    QStringList lines;
    const bool row = setup->isActive() && !setup->isEmpty();
    const QString first = row ? setup->value(QStringLiteral("FirstSms")).toString().trimmed() : QString();
    const QString end = row ? setup->value(QStringLiteral("EndSms")).toString().trimmed() : QString();
    // With FirstSms "A" and an empty EndSms, a body "B" gives "A\nB".
    if (!first.isEmpty())
        lines << first;
    lines << body;
    if (!end.isEmpty())
        lines << end;
    return lines.join(QLatin1Char('\n'));
}

QString TSmsComposer::compose(const QString &memoText)
{
    // If the memo still holds the last composed text, the stored body is reused, so the lines are
    // not added twice; any other memo text becomes the new body. The setup lines are re-read on
    // every call.
    if (m_composed.isEmpty() || memoText != m_composed)
        m_body = memoText;
    m_composed = ComposeWithSetupLines(m_body);
    return m_composed;
}

TSmsDefaultText::TSmsDefaultText(QCheckBox *check, QComboBox *lookup, QPlainTextEdit *memo, bool hint,
                                 QObject *parent)
    : QObject(parent), m_check(check), m_lookup(lookup), m_memo(memo), m_hint(hint)
{
    // activated fires only on a user pick in the lookup, so refilling it in reload does not
    // rewrite the memo.
    connect(m_check, &QCheckBox::toggled, this, &TSmsDefaultText::apply);
    connect(m_lookup, &QComboBox::activated, this, &TSmsDefaultText::apply);
    connect(m_lookup, &QComboBox::currentIndexChanged, this, [this] {
        if (m_hint)
            m_lookup->setToolTip(currentText());
    });
}

void TSmsDefaultText::reopen()
{
    DMSmsMain->qrDefaultSms->close();
    DMSmsMain->qrDefaultSms->open();
    reload();
}

void TSmsDefaultText::reload()
{
    m_lookup->clear();
    TDataSet *texts = DMSmsMain->qrDefaultSms;
    // When the default texts are not open the lookup stays empty after being cleared.
    if (!texts->isActive())
        return;
    for (int r = 0; r < texts->rowCount(); ++r)
        m_lookup->addItem(texts->value(r, QStringLiteral("SmsName")).toString(),
                          texts->value(r, QStringLiteral("SmsText")).toString());
    m_lookup->setCurrentIndex(m_lookup->count() > 0 ? 0 : -1);
}

QString TSmsDefaultText::currentText() const
{
    return m_lookup->currentData().toString();
}

void TSmsDefaultText::apply()
{
    if (m_check->isChecked()) {
        // The memo is saved as typed text unless it still shows the default put there last, so
        // moving between defaults keeps the original typed text.
        if (m_memo->toPlainText() != m_shown || m_shown.isEmpty())
            m_typed = m_memo->toPlainText();
        m_shown = currentText();
        m_memo->setPlainText(m_shown);
    } else if (!m_shown.isEmpty() && m_memo->toPlainText() == m_shown) {
        m_memo->setPlainText(m_typed);
        m_shown.clear();
    }
}

QHBoxLayout *NewSendMomentRow(QWidget *parent, TDateEdit *&date, TTimeEdit *&time, int pickWidth)
{
    date = new TDateEdit(parent);
    date->setObjectName(QStringLiteral("DateEdit1"));
    // Made right after the date box and before the time box, matching their order in the row.
    QPushButton *pick = NewDatePickButton(date, parent, pickWidth);
    time = new TTimeEdit(parent);
    time->setObjectName(QStringLiteral("TimeEdit1"));
    auto *when = new QHBoxLayout;
    when->addWidget(date);
    when->addWidget(pick);
    when->addWidget(time);
    return when;
}

QHBoxLayout *NewDefaultTextRow(QWidget *parent, QCheckBox *&check, const QString &caption, const QString &name,
                               QComboBox *&lookup)
{
    check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    lookup = new QComboBox(parent);
    lookup->setObjectName(QStringLiteral("DBLookupComboBox1"));
    auto *row = new QHBoxLayout;
    row->addWidget(check);
    row->addWidget(lookup, 1);
    return row;
}

QLabel *NewSmsLengthLabel(QPlainTextEdit *memo, QWidget *parent)
{
    auto *length = new QLabel(parent);
    length->setObjectName(QStringLiteral("tlSMSCoding"));
    // The label is empty until the memo's text first changes.
    QObject::connect(memo, &QPlainTextEdit::textChanged, length,
                     [memo, length] { length->setText(SmsLengthText(memo->toPlainText())); });
    return length;
}

void TSmsSenderDialog::FormShow()
{
    m_defaults->reopen();
    // The member list's SQL is kept so done() can put it back after this window changes it.
    m_memberSql = DMSmsMain->qrMemberList->sql();
    PresetSendMoment(DateEdit1, TimeEdit1);
}

TSmsDialog::TSmsDialog(QWidget *parent)
    : QDialog(parent)
{
    setLayoutDirection(Qt::RightToLeft);
}

void TSmsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // so FormShow runs only for show calls made by code.
    if (!event->spontaneous())
        FormShow();
}

void TSmsSenderDialog::done(int result)
{
    // The SQL is restored only when FormShow saved some, i.e. when the dialog was shown.
    if (!m_memberSql.isEmpty()) {
        DMSmsMain->qrMemberList->close();
        DMSmsMain->qrMemberList->setSql(m_memberSql);
    }
    DMSmsMain->qrDefaultSms->close();
    QDialog::done(result);
}

void AddHelpKey(QWidget *window, const QString &page)
{
    auto *help = new QAction(window);
    // The action is added to the window, so F1 works while focus is anywhere inside it.
    help->setShortcut(Qt::Key_F1);
    window->addAction(help);
    QObject::connect(help, &QAction::triggered, window, [window, page] { ShowHelpPage(window, page); });
}

QPlainTextEdit *NewSmsMemo(QWidget *parent, const QString &name)
{
    auto *memo = new QPlainTextEdit(parent);
    SetRightToLeftMemo(memo);
    memo->setObjectName(name);
    return memo;
}

QDateTime CheckedSendMoment(TDateEdit *date, const TTimeEdit *time, bool focusDate)
{
    const QDateTime when = SmsSendMoment(date, time);
    // An invalid moment is still returned after the warning, so callers must check it before
    // sending.
    if (!when.isValid()) {
        MessageDlgPersian(QString(), SmsText::NoDate, mbOK, mtWarning);
        if (focusDate)
            date->setFocus();
    }
    return when;
}

void TSmsSenderDialog::addSendButton(QBoxLayout *layout)
{
    BtnSend = new QPushButton(QStringLiteral("ارسال پيام"), this);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    // Not an auto-default button, so Enter does not send.
    BtnSend->setAutoDefault(false);
    layout->addWidget(BtnSend, 0, Qt::AlignLeft);
}
