#pragma once

// Registers the web portal window by class name.
void registerRecordsPortalWindows();
