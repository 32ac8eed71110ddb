#pragma once

// Registers the school-record windows with the window registry, so the main
// window's commands can open them by class name.
void registerRecordsWindows();
