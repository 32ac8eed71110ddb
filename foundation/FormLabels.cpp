/*
 * Creates a window from its registered class name, writes texts into its labels by object name,
 * and runs it modally until it closes. A guard frees the window on every return. A QDialog runs
 * through exec() with delete-on-close turned off, so the guard is its only owner. Any other widget
 * is shown, and a local event loop waits until it hides or is destroyed.
 */
#include "FormLabels.h"

#include "MessageDlgPersian.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>

bool ShowFormModalByClassWithLabels(const QString &className, const QList<QPair<QString, QString>> &labels,
                                    bool classNotFoundMessage)
{
    // The active window becomes the parent. The QPointer turns null if the window is destroyed
    // while the loop below runs, so later checks never touch a freed widget.
    QPointer<QWidget> window = CreateFormByClass(className, QApplication::activeWindow());
    if (!window) {
        if (classNotFoundMessage)
            MessageDlgPersian(QString(), QStringLiteral("Class not Found!"), mbOK, mtCustom);
        else
            MessageDlgPersian(QStringLiteral("خطاي سيستمي"), QStringLiteral("كلاس پيدا نشد !"), mbOK, mtWarning);
        return false;
    }
    // Freed on every way out.
    struct Free {
        QPointer<QWidget> &w;
        ~Free() { delete w.data(); }
    } free{window};
    for (const auto &[name, text] : labels)
        if (auto *label = window->findChild<QLabel *>(name))
            label->setText(text);
    if (!window->isWindow())
        window->setWindowFlag(Qt::Window);
    window->setWindowModality(Qt::ApplicationModal);
    if (auto *dialog = qobject_cast<QDialog *>(window.data())) {
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->exec();
        return true;
    }
    QEventLoop loop;
    QObject::connect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // Pumps events until the window is hidden or destroyed. The pointer check comes first, so a
    // destroyed window is never dereferenced.
    while (window && window->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}
