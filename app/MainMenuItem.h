#pragma once
#include <QList>
#include <QString>

// One entry of the main menu, in menu order: a command of the command table,
// or an item that runs no command (it is never hidden by rights).
struct TMainMenuItem {
    enum Kind {
        Command,   // runs the command `command`
        Modal,     // opens `windowClass` modally
        Support    // starts the remote-support program
    };

    const char *group;     // the top-level menu
    const char *submenu;   // empty when the item sits directly in the group
    const char *command;   // Command items
    const char *caption;   // other items
    const char *windowClass;
    Kind kind;

    QString Group() const { return QString::fromUtf8(group); }
    QString Submenu() const { return QString::fromUtf8(submenu); }
};

// The main menu from right to left, top to bottom.
const QList<TMainMenuItem> &MainMenuItems();
// The twelve top-level menus in order.
QStringList MainMenuGroups();
