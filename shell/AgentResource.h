#pragma once
#include <QPixmap>
#include <QString>

// The agency's pictures (splash, about box) that a reseller puts beside the
// program: the folder "Agent" holds one picture per name ("About.png",
// "Splash.bmp", ... any format Qt reads), standing in for the bitmaps of the
// old resource file "Agent.dll". False when the picture is missing or
// unreadable; the caller then shows AgentMissingText().
bool LoadAgentBitmap(const QString &name, QPixmap *pixmap);
QString AgentMissingText();
