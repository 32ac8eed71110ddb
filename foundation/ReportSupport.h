#pragma once

// Gives the report layer (platform/report, below this folder) the station's
// Jalali date text and its Persian message dialog. Called once at start-up;
// tests that print call it too.
void InstallReportHooks();
