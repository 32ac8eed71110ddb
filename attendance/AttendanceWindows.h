#pragma once

// Registers the attendance windows with the window registry, so the main
// window's commands can open them by class name.
void registerAttendanceWindows();
