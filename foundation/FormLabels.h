#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Opens the window registered under a class name modally after writing texts
// into its labels by name (the member code into "lbCode", a prompt path into
// "lbFileName"), the way windows hand a value to a window they know only by
// name; it is freed when it closes. A name that is not registered shows the
// registry's message ("كلاس پيدا نشد !", or "Class not Found!" with
// classNotFoundMessage) and opens nothing. False when nothing opened.
bool ShowFormModalByClassWithLabels(const QString &className, const QList<QPair<QString, QString>> &labels,
                                    bool classNotFoundMessage = false);
