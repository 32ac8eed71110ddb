#include "DisciplineWindows.h"

#include "FrmAnsEnzebatDef.h"
#include "FrmAnsEnzebatList.h"
#include "WindowRegistry.h"

void registerDisciplineWindows()
{
    RegisterWindowClass<TFrmAnsEnzebatList>(QStringLiteral("TFrmAnsEnzebatList"));
    RegisterWindowClass<TFrmAnsEnzebatDef>(QStringLiteral("TFrmAnsEnzebatDef"));
}
