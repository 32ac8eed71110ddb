#include "MessageDlgPersian.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
MessageDlgScript::Responder g_responder;
QList<PersianMessage> g_recorded;

struct ButtonKind {
    TMsgDlgBtn kind;
    QMessageBox::StandardButton standard;
    int result;
    const char16_t *caption;
};

// In the order the platform dialog places them, left to right.
const ButtonKind kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes, u"بلي"},
    {mbNo, QMessageBox::No, mrNo, u"خير"},
    {mbOK, QMessageBox::Ok, mrOk, u"تاييد"},
    {mbCancel, QMessageBox::Cancel, mrCancel, u"انصراف"},
    {mbAbort, QMessageBox::Abort, mrAbort, u"انصراف"},
    {mbRetry, QMessageBox::Retry, mrRetry, u"سعي مجدد"},
    {mbIgnore, QMessageBox::Ignore, mrIgnore, u"صرفنظر"},
    {mbAll, QMessageBox::YesToAll, mrAll, u"همگي"},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll, u"همگي خير"},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll, u"همگي بلي"},
    {mbHelp, QMessageBox::Help, mrNone, u"راهنما"},
};

int defaultAnswer(TMsgDlgButtons buttons)
{
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    for (const ButtonKind &b : kButtons)
        if (buttons & b.kind) return b.result;
    return mrCancel;
}
}

int MessageDlgPersian(const QString &title, const QString &message, TMsgDlgButtons buttons, TMsgDlgType type)
{
    if (g_responder) {
        const PersianMessage m{title, message, buttons, type};
        g_recorded.append(m);
        return g_responder(m);
    }
    QMessageBox box;
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    box.setText(message);
    switch (type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: break;
    }
    QHash<QAbstractButton *, int> results;
    for (const ButtonKind &b : kButtons) {
        if (!(buttons & b.kind)) continue;
        QPushButton *button = box.addButton(QString::fromUtf16(b.caption), QMessageBox::AcceptRole);
        results.insert(button, b.result);
        if (b.kind == mbOK && buttons == (mbOK | mbCancel)) button->setText(QStringLiteral("بلي"));
        if (b.kind == mbCancel && buttons == (mbOK | mbCancel)) button->setText(QStringLiteral("خير"));
        if (b.kind == mbCancel || (b.kind == mbNo && !(buttons & mbCancel))) box.setEscapeButton(button);
    }
    box.exec();
    return results.value(box.clickedButton(), mrCancel);
}

void MessageDlgScript::install(Responder responder) { g_responder = std::move(responder); }
void MessageDlgScript::uninstall() { g_responder = nullptr; }
bool MessageDlgScript::installed() { return bool(g_responder); }
const QList<PersianMessage> &MessageDlgScript::recorded() { return g_recorded; }
void MessageDlgScript::clearRecorded() { g_recorded.clear(); }

MessageDlgScript::Scope::Scope(QList<int> answers)
    : m_answers(std::move(answers))
{
    clearRecorded();
    install([this](const PersianMessage &m) {
        return m_answers.isEmpty() ? defaultAnswer(m.buttons) : m_answers.takeFirst();
    });
}

MessageDlgScript::Scope::~Scope()
{
    uninstall();
}

QStringList MessageDlgScript::Scope::texts() const
{
    QStringList out;
    for (const PersianMessage &m : recorded()) out << m.message;
    return out;
}
