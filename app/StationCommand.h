#pragma once
#include <QList>
#include <QString>

// One command of the main window: what the rights editor shows and grants
// (name, caption, category, tag = its level in the rights tree) and what it
// does when run. The table below is the station's whole command list in the
// order it is published, so a command's position in it is its serial number.
struct TStationCommand {
    enum Kind {
        Modal,         // opens its window by class name, modal, freed after it closes
        SelfFreeing,   // the same, the window frees itself
        Help,          // the help start page
        Rights,        // the rights editor, then the rights are applied again
        Nothing        // only names a level of the rights tree
    };

    const char *name;
    const char *caption;
    const char *category;
    int tag;
    const char *windowClass;   // empty for commands that open no window
    Kind kind;
    bool storesCaption;        // copies its caption into the action caption before it runs
    const char *shortcut;      // empty when it has none

    QString Name() const { return QString::fromLatin1(name); }
    QString Caption() const { return QString::fromUtf8(caption); }
    QString Category() const { return QString::fromUtf8(category); }
    QString WindowClass() const { return QString::fromLatin1(windowClass); }
};

// Every command of the station, in published order (113 of them).
const QList<TStationCommand> &StationCommands();
// The command of that name, nullptr when there is none.
const TStationCommand *FindStationCommand(const QString &name);
