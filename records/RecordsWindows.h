#pragma once

// Registers the school-record windows with the window registry, so the main
// window's commands can open them by class name.
void registerRecordsWindows();
// The printing windows of the pick lists (called by registerRecordsWindows).
void registerRecordsPrintWindows();
