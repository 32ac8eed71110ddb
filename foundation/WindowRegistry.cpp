#include "WindowRegistry.h"

#include "MessageDlgPersian.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {
QHash<QString, WindowFactory> &registry()
{
    static QHash<QString, WindowFactory> r;
    return r;
}

// Ends the local event loop when the window is really hidden (closed, or a
// dialog's done()). Minimising it, or the desktop switching away, sends a
// hide event too while the window stays visible: that is no end, or a
// minimised record window would be freed without its unsaved-changes question.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(QEventLoop *loop) : m_loop(loop) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Hide) {
            const auto *w = qobject_cast<QWidget *>(watched);
            if (!w || !w->isVisible())
                m_loop->quit();
        }
        return false;
    }

private:
    QEventLoop *m_loop;
};

enum Mode { Modal, SelfFreeing, WithTag };

void open(const QString &className, Mode mode, int tag)
{
    const auto it = registry().constFind(className);
    if (it == registry().cend()) {
        if (mode == WithTag)
            MessageDlgPersian(QString(), QStringLiteral("Class not Found!"), mbOK, mtCustom);
        else
            MessageDlgPersian(QStringLiteral("خطاي سيستمي"), QStringLiteral("كلاس پيدا نشد !"), mbOK, mtWarning);
        return;
    }
    QWidget *owner = mode == WithTag ? nullptr : QApplication::activeWindow();
    QPointer<QWidget> window = (*it)(owner);
    if (!window)
        return;
    // Freed on every way out, an exception included.
    struct Free {
        QPointer<QWidget> &w;
        ~Free() { delete w.data(); }
    } free{window};
    if (!window->isWindow())
        window->setWindowFlag(Qt::Window);
    if (mode == WithTag)
        window->setProperty("Tag", tag);
    // Not QDialog::exec(): a window that closes itself while it is being shown
    // would leave exec() waiting for ever.
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(&loop);
    window->installEventFilter(&watcher);
    QObject::connect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (window && window->isVisible())
        loop.exec();
    if (window)
        window->removeEventFilter(&watcher);
}
} // namespace

void RegisterWindowClass(const QString &className, WindowFactory factory)
{
    registry().insert(className, std::move(factory));
}

bool IsWindowClassRegistered(const QString &className)
{
    return registry().contains(className);
}

QWidget *CreateFormByClass(const QString &className, QWidget *owner)
{
    const auto it = registry().constFind(className);
    return it == registry().cend() ? nullptr : (*it)(owner);
}

QStringList RegisteredWindowClasses()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}

void ShowFormModalByClass(const QString &className) { open(className, Modal, 0); }
void ShowSelfFreeingFormByClass(const QString &className) { open(className, SelfFreeing, 0); }
void ShowFormByClassWithTag(const QString &className, int tag) { open(className, WithTag, tag); }

int WindowTag(const QWidget *window)
{
    return window ? window->property("Tag").toInt() : 0;
}
