#include "ScoresWindows.h"

#include "FrmAnsRepRotbebandi.h"
#include "FrmAnsScore.h"
#include "WindowRegistry.h"

void registerScoresWindows()
{
    RegisterWindowClass<TFrmAnsScore>(QStringLiteral("TFrmAnsScore"));
    RegisterWindowClass<TFrmAnsRepRotbebandi>(QStringLiteral("TFrmAnsRepRotbebandi"));
}
