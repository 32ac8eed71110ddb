#pragma once
#include <QObject>

class TStatusDashboard;

// Closing the main window: the question whether to close (with or without a
// backup), then the station's shutdown proper.
//
//   void TFrmMain::closeEvent(QCloseEvent *e) {
//       if (!MainShutdown::CloseQuery()) { e->ignore(); return; }
//       MainShutdown::Close(dashboard, {DMSmsMain, DMAnsMain, DMSal, DMMain});
//       e->accept();
//   }
namespace MainShutdown {

// Opens the exit window "TFrmExitSave" when that class is registered and
// returns whether the station may close: true unless the window was
// cancelled. When the class is not registered the user is told so and the
// station closes without asking.
bool CloseQuery();

// The data modules that live until the station closes, freed by Close() in
// this order after the login module it makes itself (any may be null).
struct Modules {
    QObject *DMSmsMain = nullptr;
    QObject *DMAnsMain = nullptr;
    QObject *DMSal = nullptr;
    QObject *DMMain = nullptr;
};

// The shutdown, in this order: the audit row "**خروج از برنامه**", the
// dashboard's timer off, the station's published commands deleted (through
// a TDMAnsSdi made for it), then the login module and the given modules
// freed in order. The station's login row in Lev_StationStat stays. When a
// step fails nothing is shown, the remaining steps are skipped, the
// application is told to quit and the result is false.
bool Close(TStatusDashboard *dashboard, const Modules &modules);

}
