/*
 * Shows a modal right-to-left message dialog built from a set of button flags, or, while a test
 * responder is installed, records the message and returns the responder's answer without showing
 * anything. Every set flag becomes one button, in the fixed order of kButtons, and captionOf,
 * defaultAnswer and escapeAnswer all derive their results from that same set. The responder and
 * the list of recorded messages are file-wide state shared by MessageDlgPersian and the
 * MessageDlgScript functions. A Scope installs a responder that hands out a queue of answers and
 * removes it in its destructor.
 */
#include "MessageDlgPersian.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The installed responder. While it is empty, dialogs are shown for real.
MessageDlgScript::Responder g_responder;
// Grows by one with each scripted call. Only clearRecorded empties it; uninstall leaves it as it
// is.
QList<PersianMessage> g_recorded;

// One row per button kind: the flag it is shown for, the modal result it answers and its caption.
struct ButtonKind {
    TMsgDlgBtn kind;
    int result;
    const char16_t *caption;
};

// In the order the buttons stand in the dialog.
const ButtonKind kButtons[] = {
    {mbYes, mrYes, u"بلي"},
    {mbNo, mrNo, u"خير"},
    {mbOK, mrOk, u"تاييد"},
    {mbCancel, mrCancel, u"انصراف"},
    {mbAbort, mrAbort, u"انصراف"},
    {mbRetry, mrRetry, u"سعي مجدد"},
    {mbIgnore, mrIgnore, u"صرفنظر"},
    {mbAll, mrAll, u"همگي"},
    {mbNoToAll, mrNoToAll, u"همگي خير"},
    {mbYesToAll, mrYesToAll, u"همگي بلي"},
    {mbHelp, mrNone, u"راهنما"},
};

// Only the exact set OK|Cancel is rewritten; OK|Cancel|Help, for example, keeps the ordinary
// captions.
QString captionOf(const ButtonKind &b, TMsgDlgButtons set)
{
    // The set {OK, Cancel} asks a question: its buttons read yes and no.
    if (set == (mbOK | mbCancel)) {
        if (b.kind == mbOK) return QStringLiteral("بلي");
        if (b.kind == mbCancel) return QStringLiteral("خير");
    }
    return QString::fromUtf16(b.caption);
}

// The answer a Scope gives once its queued answers run out: OK first, then Yes, else the result of
// the first set button in kButtons order. For example, {No, Cancel} answers mrNo, {Help} alone
// answers mrNone and an empty set answers mrCancel.
int defaultAnswer(TMsgDlgButtons buttons)
{
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    for (const ButtonKind &b : kButtons)
        if (buttons & b.kind) return b.result;
    return mrCancel;
}

// For example, {Yes, No} gives mrNo, while {Yes} alone gives mrNone, and Esc then does nothing.
int escapeAnswer(TMsgDlgButtons buttons)
{
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    if (buttons & mbOK) return mrOk;
    return mrNone;
}

// The real dialog. It is parented to the active window and ends through done() with the pressed
// button's modal result.
class TMessageDlg : public QDialog
{
public:
    TMessageDlg(const QString &title, const QString &message, TMsgDlgButtons buttons, TMsgDlgType type)
        : QDialog(QApplication::activeWindow())
        , m_escape(escapeAnswer(buttons))
    {
        setObjectName(QStringLiteral("MessageDlgPersian"));
        setLayoutDirection(Qt::RightToLeft);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
        QFont f;
        f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")});
        f.setPointSize(8);
        setFont(f);
        // An empty title would show the program's name; a blank keeps the bar empty.
        setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);

        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        // SP_CustomBase stands for "no icon": mtCustom keeps it, and the icon label is then left
        // out of the layout.
        QStyle::StandardPixmap pm = QStyle::SP_CustomBase;
        switch (type) {
        case mtWarning: pm = QStyle::SP_MessageBoxWarning; break;
        case mtError: pm = QStyle::SP_MessageBoxCritical; break;
        case mtInformation: pm = QStyle::SP_MessageBoxInformation; break;
        // A "confirmation" with nothing to choose is a report of work done.
        case mtConfirmation:
            pm = buttons == TMsgDlgButtons(mbOK) ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxQuestion;
            break;
        case mtCustom: break;
        }
        if (pm != QStyle::SP_CustomBase)
            icon->setPixmap(style()->standardIcon(pm).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        auto *text = new QLabel(message, this);
        text->setObjectName(QStringLiteral("message"));
        text->setWordWrap(true);
        text->setLayoutDirection(Qt::RightToLeft);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setMaximumWidth(420);
        // The label widens with the text, plus 8 pixels, up to 420 pixels, and wraps longer
        // messages.
        text->setMinimumWidth(qMin(420, text->fontMetrics().horizontalAdvance(message) + 8));

        auto *top = new QHBoxLayout;
        if (pm != QStyle::SP_CustomBase)
            top->addWidget(icon);
        top->addWidget(text, 1);
        auto *row = new QHBoxLayout;
        row->addStretch();
        // Enter's button is OK, else Yes. Only that button becomes default and takes focus;
        // autoDefault is off on every button, so focus alone never makes a button the default.
        const int enter = (buttons & mbOK) ? mrOk : (buttons & mbYes) ? mrYes : mrNone;
        for (const ButtonKind &b : kButtons) {
            if (!(buttons & b.kind)) continue;
            auto *button = new QPushButton(captionOf(b, buttons), this);
            button->setProperty("modalResult", b.result);
            button->setAutoDefault(false);
            if (b.result == enter && enter != mrNone) {
                button->setDefault(true);
                button->setFocus();
            }
            // Help gets no handler, so pressing it leaves the dialog open.
            if (b.kind != mbHelp) {
                const int result = b.result;
                connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
            }
            row->addWidget(button);
        }
        row->addStretch();
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addLayout(row);
        // Wide enough for the title in the desktop's (larger, bold) title
        // font beside its close button: a short message never cuts it off.
        QFont titleFont = f;
        titleFont.setPointSize(11);
        titleFont.setBold(true);
        layout->addSpacerItem(new QSpacerItem(QFontMetrics(titleFont).horizontalAdvance(title) + 110, 0));
        // The dialog takes exactly its layout's size and cannot be resized.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Plain Esc answers m_escape. When the set has no escape answer, the key is swallowed
        // instead of reaching QDialog.
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            if (m_escape != mrNone)
                done(m_escape);
            return;
        }
        QDialog::keyPressEvent(e);
    }
    // The close box answers mrCancel even when the set has no Cancel button.
    void closeEvent(QCloseEvent *e) override
    {
        e->accept();
        done(mrCancel);
    }
    // Any reject also answers mrCancel.
    void reject() override { done(mrCancel); }

private:
    int m_escape;
};
} // namespace

// Uses the same table and captionOf as the dialog, so the list matches the buttons a shown dialog
// would have.
QStringList PersianButtonCaptions(TMsgDlgButtons buttons)
{
    QStringList out;
    for (const ButtonKind &b : kButtons)
        if (buttons & b.kind) out << captionOf(b, buttons);
    return out;
}

// With a responder installed, nothing is shown: the message is recorded first, then the
// responder's number is returned as it is.
int MessageDlgPersian(const QString &title, const QString &message, TMsgDlgButtons buttons, TMsgDlgType type)
{
    if (g_responder) {
        const PersianMessage m{title, message, buttons, type};
        g_recorded.append(m);
        return g_responder(m);
    }
    TMessageDlg dlg(title, message, buttons, type);
    return dlg.exec();
}

void MessageDlgScript::install(Responder responder) { g_responder = std::move(responder); }
void MessageDlgScript::uninstall() { g_responder = nullptr; }
bool MessageDlgScript::installed() { return bool(g_responder); }
const QList<PersianMessage> &MessageDlgScript::recorded() { return g_recorded; }
void MessageDlgScript::clearRecorded() { g_recorded.clear(); }

// The record is cleared, so messages() holds only this scope's messages. The lambda captures this,
// so the Scope must outlive every call it answers.
MessageDlgScript::Scope::Scope(QList<int> answers)
    : m_answers(std::move(answers))
{
    clearRecorded();
    // Answers are taken oldest first. For example, Scope({mrYes}) answers the first dialog mrYes
    // and every later one with defaultAnswer.
    install([this](const PersianMessage &m) {
        return m_answers.isEmpty() ? defaultAnswer(m.buttons) : m_answers.takeFirst();
    });
}

// Removes whatever responder is installed, even one installed after this scope. The recorded
// messages stay readable.
MessageDlgScript::Scope::~Scope()
{
    uninstall();
}

// Collects only the message bodies, in call order; titles are dropped.
QStringList MessageDlgScript::Scope::texts() const
{
    QStringList out;
    for (const PersianMessage &m : recorded()) out << m.message;
    return out;
}
