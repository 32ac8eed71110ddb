#pragma once
#include <QDateTime>
#include <QDialog>
#include <QObject>
#include <QString>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TDateEdit;
class TTimeEdit;

// What the SMS senders share besides the queue: the send moment of their date
// and time boxes, the opening and closing lines of the settings around a
// text, and the default-text controls.

// The messages every sender shows.
namespace SmsText {
inline const QString NoBody = QStringLiteral("متن پيام را وارد نماييد!");
inline const QString NoDate = QStringLiteral("تاريخ و زمان ارسال پيام را به درستي وارد نماييد!");
inline const QString Queued = QStringLiteral("پيام با موفقيت به سرور ارسال شد.");
inline const QString Failed = QStringLiteral("اشكال در ارسال پيام به سرور !");
}

// The length information of a text as a label shows it (two lines).
QString SmsLengthText(const QString &text);

// A message memo that reads right to left from its first line on.
void SetRightToLeftMemo(QPlainTextEdit *memo);

// A message memo (right to left) of the given name.
QPlainTextEdit *NewSmsMemo(QWidget *parent, const QString &name);

// Both boxes preset to the database server's date and time (minutes).
void PresetSendMoment(TDateEdit *date, TTimeEdit *time);
// The moment the boxes give; invalid when the date box holds no date.
QDateTime SmsSendMoment(const TDateEdit *date, const TTimeEdit *time);
// The same for a send: an invalid moment is told the user (SmsText::NoDate)
// and, where asked, the date box takes the focus.
QDateTime CheckedSendMoment(TDateEdit *date, const TTimeEdit *time, bool focusDate = true);

// The senders' "ارسال پيام در زمان" row: DateEdit1, its calendar button
// (width 0: its own) and TimeEdit1.
QHBoxLayout *NewSendMomentRow(QWidget *parent, TDateEdit *&date, TTimeEdit *&time, int pickWidth = 0);
// The default-text row: the check box (caption and name given) and the
// lookup DBLookupComboBox1 beside it.
QHBoxLayout *NewDefaultTextRow(QWidget *parent, QCheckBox *&check, const QString &caption, const QString &name,
                               QComboBox *&lookup);
// The label (tlSMSCoding) that shows the memo's length as it is typed.
QLabel *NewSmsLengthLabel(QPlainTextEdit *memo, QWidget *parent);

// F1 in the window shows its help page.
void AddHelpKey(QWidget *window, const QString &page);

// The settings' opening and closing lines (read again from the settings row)
// around the body, one line each; an empty or blank line is left out.
QString ComposeWithSetupLines(const QString &body);

// A memo whose text the sender wraps before sending. Once wrapped, the memo
// shows the composed text; a second send of that same text wraps the body it
// came from again instead of wrapping the lines a second time.
class TSmsComposer
{
public:
    // The composed text for what the memo holds now (and remembers it).
    QString compose(const QString &memoText);

private:
    QString m_body;
    QString m_composed;
};

// The default-text check box and lookup of a sender: checking the box (or
// picking in the lookup while it is checked) puts the chosen default text in
// the memo, remembering what was typed; unchecking gives the typed text back
// while the memo still shows the default text. The lookup lists SmsName of
// DMSmsMain->qrDefaultSms (opened by reopen() or the window) and shows the text as hint.
class TSmsDefaultText : public QObject
{
    Q_OBJECT
public:
    TSmsDefaultText(QCheckBox *check, QComboBox *lookup, QPlainTextEdit *memo, bool hint, QObject *parent);
    // Fills the lookup from the open default texts, the first one chosen.
    void reload();
    // Reads the default texts again, then fills the lookup.
    void reopen();
    QString currentText() const;

private:
    void apply();

    QCheckBox *m_check;
    QComboBox *m_lookup;
    QPlainTextEdit *m_memo;
    bool m_hint;
    QString m_typed;
    QString m_shown;
};

// The senders' dialog: right to left; showing it (not a spontaneous show)
// calls FormShow().
class TSmsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TSmsDialog(QWidget *parent = nullptr);

    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent *event) override;
};

// A sender of one typed text: the moment boxes, the default-text controls,
// the memo with its length and the send button. Closing it gives the shared
// member list its text back and closes the default texts.
class TSmsSenderDialog : public TSmsDialog
{
    Q_OBJECT
public:
    using TSmsDialog::TSmsDialog;

    QPlainTextEdit *MemoBody = nullptr;
    QLabel *tlSMSCoding = nullptr;
    TDateEdit *DateEdit1 = nullptr;
    TTimeEdit *TimeEdit1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    QPushButton *BtnSend = nullptr;

    // Reads the default texts again, keeps the member list's text and
    // presets the moment to the server's.
    void FormShow() override;

protected:
    // BtnSend ("ارسال پيام"), at the layout's left end.
    void addSendButton(QBoxLayout *layout);
    void done(int result) override;

    QStringList m_memberSql;
    TSmsDefaultText *m_defaults = nullptr;
    TSmsComposer m_composer;
};
