/*
 * Switches the X keyboard layout between English and Persian by running setxkbmap with a
 * two-layout list whose first entry becomes active. request always records the wish, but records
 * it as applied only when the tool starts. On non-X sessions, without DISPLAY, without setxkbmap
 * or for other ids nothing runs, so requested and applied can differ.
 */
#include "KeyboardLayout.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {
QString g_requested;
QString g_applied;

// The xkb layout list that makes the requested layout the active one.
QString xkbLayouts(const QString &layoutId)
{
    if (layoutId == QLatin1String(KeyboardLayout::English))
        return QStringLiteral("us,ir");
    if (layoutId == QLatin1String(KeyboardLayout::Persian))
        return QStringLiteral("ir,us");
    return {};
}

bool desktopAcceptsLayouts()
{
    // The cast fails for a console application, which has no GUI to switch.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::platformName() == QLatin1String("xcb")
        && !qEnvironmentVariableIsEmpty("DISPLAY");
}
}

void KeyboardLayout::request(const QString &layoutId)
{
    g_requested = layoutId;
    const QString layouts = xkbLayouts(layoutId);
    if (layouts.isEmpty() || !desktopAcceptsLayouts())
        return;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (tool.isEmpty())
        return;
    // Detached: focus changes must not wait for the X server.
    if (QProcess::startDetached(tool, {QStringLiteral("-layout"), layouts}))
        g_applied = layoutId;
}

QString KeyboardLayout::requested()
{
    return g_requested;
}

QString KeyboardLayout::applied()
{
    return g_applied;
}
