#pragma once

class QApplication;

// The program's start: application-wide settings (right to left, the Persian
// font), every folder's window registration, then the station itself.
namespace Application {
void configure(QApplication &app);
void registerAllWindows();
int run(QApplication &app);
}
