#pragma once

// Gives the report layer (platform/report, below this folder) the station's
// Jalali date text and its Persian message dialog. Called once at start-up;
// tests that print call it too.
void InstallReportHooks();

// The lines shown, as an information message, before a report window opens
// the report designer: designing prints is for those who know how.
QString DesignerNoticeText();
void ShowDesignerNotice();
