#pragma once
#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>

// Every message the station shows goes through MessageDlgPersian: a
// right-to-left, stay-on-top dialog with Persian button captions that returns
// the number of the button pressed.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8, mbAbort = 0x10, mbRetry = 0x20,
    mbIgnore = 0x40, mbAll = 0x80, mbNoToAll = 0x100, mbYesToAll = 0x200, mbHelp = 0x400
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Modal results, as the callers compare them.
enum TModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

// Shows the dialog modally and returns the modal result of the button pressed
// (TModalResult). Enter presses OK, else Yes; Esc presses Cancel, else No,
// else OK; the close box answers mrCancel. The buttons read in Persian; the
// set {OK, Cancel} reads "بلي" / "خير" and still answers mrOk / mrCancel.
int MessageDlgPersian(const QString &title, const QString &message, TMsgDlgButtons buttons, TMsgDlgType type);

// The captions the dialog gives a button set, in the order the buttons stand
// (right to left on screen).
QStringList PersianButtonCaptions(TMsgDlgButtons buttons);

// Tests answer dialogs without showing them: while a responder is installed,
// every MessageDlgPersian call is recorded and answered by it.
struct PersianMessage {
    QString title;
    QString message;
    TMsgDlgButtons buttons;
    TMsgDlgType type;
};

namespace MessageDlgScript {
using Responder = std::function<int(const PersianMessage &)>;
void install(Responder responder);
void uninstall();
bool installed();
// The messages answered since install(), oldest first.
const QList<PersianMessage> &recorded();
void clearRecorded();

// Installs a responder that answers with `answers` in turn (then with the
// dialog's default button) and removes it when it goes out of scope.
class Scope
{
public:
    explicit Scope(QList<int> answers = {});
    ~Scope();
    const QList<PersianMessage> &messages() const { return recorded(); }
    QStringList texts() const;

private:
    QList<int> m_answers;
};
}
