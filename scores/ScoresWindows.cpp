#include "ScoresWindows.h"

#include "FrmAnsRepRotbebandi.h"
#include "WindowRegistry.h"

void registerScoresWindows()
{
    RegisterWindowClass<TFrmAnsRepRotbebandi>(QStringLiteral("TFrmAnsRepRotbebandi"));
}
