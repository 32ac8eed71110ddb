#pragma once

// Registers the score windows with the window registry, so the main window's
// commands and the lists can open them by class name.
void registerScoresWindows();
