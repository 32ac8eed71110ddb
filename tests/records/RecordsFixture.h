#pragma once
// Shared helpers of the school-structure window tests: a real database with
// the station's data modules, typing Persian text, acting on a modal window
// once it shows, and pictures of the windows for a look by eye.
#include "AnsMainDM.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "RecordsWindows.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace RecordsFixture {

// Types text the way a Persian keyboard does (QTest::keyClicks knows ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline void retype(QWidget *widget, const QString &text)
{
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Backspace);
    typeText(widget, text);
}

inline QVariant scalar(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

inline int insertId(const QString &sql, const QVariantList &binds = {})
{
    return scalar(sql, binds).toInt();
}

inline QStringList column(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    QStringList out;
    if (!q.exec())
        qWarning() << sql << q.lastError().text();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Makes the window the active one (asking again while an earlier activation
// of another window is still on its way).
inline void activate(QWidget *window)
{
    for (int i = 0; i < 200 && QApplication::activeWindow() != window; ++i) {
        window->activateWindow();
        QTest::qWait(5);
    }
    if (QApplication::activeWindow() != window)
        qWarning("the window did not become active");
}

// A key for a window's shortcuts (F2, Esc, Ins, Ctrl+D ...): they work in
// the active window only, so the widget's window is made active first.
inline void key(QWidget *widget, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    activate(widget->window());
    QTest::keyClick(widget, k, modifiers);
}

// Whether a busy box (foundation's TKvpBusy) is up: while it is, the window
// under it takes nothing and closing that window would leave its exec()
// waiting behind the box.
inline bool busyBoxShowing()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("KvpBusyBox"))
            return true;
    return false;
}

// Runs `act` on the first visible window of class T (a modal window that the
// code under test opens with exec()), as soon as it is ready: shown, no busy
// box up, and, when modal, the active modal window. The watcher gives up
// after five seconds; delete it to stop watching sooner.
template <class T>
QTimer *whenShown(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QElapsedTimer age;
    age.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, age] {
        if (age.hasExpired(5000)) {
            timer->deleteLater();
            return;
        }
        if (busyBoxShowing())
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w);
                t && t->isVisible() && (!t->isModal() || QApplication::activeModalWidget() == t)) {
                timer->stop();
                timer->deleteLater();
                activate(t);
                act(t);
                return;
            }
    });
    timer->start();
    return timer;
}

// Shows a list window and waits until it takes the keys.
template <class T>
T *showWindow(T *w)
{
    w->show();
    activate(w);
    return w;
}

// Keeps a picture of a window when TELVARINO_SHOT_DIR names a folder.
using TestSupport::shoot;

// The data modules and login context of a station, on the test database.
inline void startStation(QObject *owner)
{
    new TDMMain(owner);
    new TDMAnsMain(owner);
    TLoginContext &ctx = LoginContext();
    ctx.UserId = BuiltInAdminId;
    ctx.StationCode = QStringLiteral("10.0.0.7");
    ctx.StationName = QStringLiteral("office-pc");
    registerRecordsWindows();
}

inline void closeAllQueries()
{
    for (TDataSet *ds : DMAnsMain->findChildren<TDataSet *>())
        ds->close();
}
}
