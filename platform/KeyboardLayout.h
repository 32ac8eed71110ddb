#pragma once
#include <QString>

// The keyboard layout the station asks for: "00000409" (English, United
// States) for Latin fields, "00000429" (Persian) for the rest. The request is
// recorded, and applied where the desktop lets a program choose: under X11
// with setxkbmap installed the requested layout becomes the active one with
// the other kept as the second layout. Elsewhere (Wayland, no display, the
// tests' offscreen platform) only the record changes. Never fails.
namespace KeyboardLayout {
inline constexpr const char *English = "00000409";
inline constexpr const char *Persian = "00000429";

void request(const QString &layoutId);
// The layout last requested; empty before the first request.
QString requested();
// The layout last handed to the desktop; empty when none was.
QString applied();
}
