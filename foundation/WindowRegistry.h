#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Windows are opened by the name of their class, so the main window's command
// table and the list windows name what they open as text. Each folder
// registers its windows in one registerXxxWindows() function (called from
// app/ and from tests); base windows meant only to be derived from are not
// registered.
//
//   void registerRecordsWindows()
//   {
//       RegisterWindowClass<TFrmAnsStudentList>("TFrmAnsStudentList");
//   }
//   ShowFormModalByClass("TFrmAnsStudentList");
//
// A window is a QDialog or any top-level QWidget; it runs application-modal
// until it hides (a dialog's done(), a close). Every opening creates a new instance and
// frees it when it closes, also when its creation or showing throws (the
// exception then reaches the caller) or it closes itself while opening.

using WindowFactory = std::function<QWidget *(QWidget *owner)>;

void RegisterWindowClass(const QString &className, WindowFactory factory);
template <class T>
void RegisterWindowClass(const QString &className)
{
    RegisterWindowClass(className, [](QWidget *owner) -> QWidget * { return new T(owner); });
}
bool IsWindowClassRegistered(const QString &className);
// A new window of the class registered under the name, not shown; nullptr
// (and nothing shown) when the name is not registered. The caller owns it.
QWidget *CreateFormByClass(const QString &className, QWidget *owner);
QStringList RegisteredWindowClasses();

// Opens the window modally above the active window and frees it afterwards.
// An unknown name shows "كلاس پيدا نشد !" under the title "خطاي سيستمي".
void ShowFormModalByClass(const QString &className);
// The same for windows that free themselves when they close (they may set
// Qt::WA_DeleteOnClose); whatever is left is freed too.
void ShowSelfFreeingFormByClass(const QString &className);
// Creates the window without owner with its Tag set to the value (a record
// id or a mode the window reads when it opens) and opens it modally. An
// unknown name shows "Class not Found!".
void ShowFormByClassWithTag(const QString &className, int tag);

// The Tag a window was opened with (0 when none was given).
int WindowTag(const QWidget *window);
