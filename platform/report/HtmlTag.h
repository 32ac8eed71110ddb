#pragma once
#include <QString>
#include <QStringView>

// One tag of a template's HTML, read from its "<": the element's name (lower
// case), whether it closes or closes itself, and where it ends. Quoted
// attribute values may hold ">"; a comment is read whole and has no name, as
// has a "<" that starts no tag (it ends one character on).
struct THtmlTag {
    QString name;
    bool closing = false;
    bool selfClosed = false;
    int end = 0;   // one past the tag
};

THtmlTag ReadHtmlTag(QStringView s, int at);
