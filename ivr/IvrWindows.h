#pragma once

// Registers the IVR administration windows with the window registry, so the
// main window's commands and the definition windows of other folders can open
// them by class name.
void registerIvrWindows();
