#include "MainShutdown.h"

#include "AnsMainDM.h"
#include "AnsSdiDM.h"
#include "FrmExitSave.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"
#include "StatusDashboard.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QPointer>

namespace MainShutdown {

bool CloseQuery()
{
    if (!IsWindowClassRegistered(QStringLiteral("TFrmExitSave"))) {
        MessageDlgPersian(QStringLiteral("خطاي سيستمي"), QStringLiteral("كلاس پيدا نشد !"), mbOK, mtWarning);
        return true;
    }
    TFrmExitSave window(QApplication::activeWindow());
    return window.exec() != QDialog::Rejected;
}

bool Close(TStatusDashboard *dashboard, const Modules &modules)
{
    if (DMAnsMain)
        DMAnsMain->WriteAuditLog(QStringLiteral("**خروج از برنامه**"));
    if (dashboard)
        dashboard->Stop();

    // The commands this station published stop being offered to the rights
    // editor of other stations.
    const QPointer<TDMAnsSdi> leftOver = DMAnsSdi;   // none once the start-up has ended
    auto *sdi = new TDMAnsSdi(nullptr);
    sdi->QrDelAction->setParam(QStringLiteral("Ar_StationCode"), LoginContext().StationCode);
    if (!sdi->QrDelAction->execute()) {
        QCoreApplication::quit();
        return false;
    }

    // Freed in this order: what a module still uses is freed after it.
    delete sdi;
    delete leftOver.data();
    for (QObject *module : {modules.DMSmsMain, modules.DMAnsMain, modules.DMSal, modules.DMMain})
        delete module;
    return true;
}

}
