/*
 * Binds six window classes to strings equal to their own class names, one RegisterWindowClass call
 * each, so a window is requested by name. Each string has to match its class name exactly, or a
 * request under that name will not find the class.
 */
#include "DisciplineWindows.h"

#include "FrmAnsEnzebatDef.h"
#include "FrmAnsEnzebatKarname.h"
#include "FrmAnsEnzebatList.h"
#include "FrmAnsEnzebatReport.h"
#include "FrmAnsEnzebatSelect.h"
#include "FrmAnsEnzebatTaeenAmal.h"
#include "WindowRegistry.h"

void registerDisciplineWindows()
{
    RegisterWindowClass<TFrmAnsEnzebatList>(QStringLiteral("TFrmAnsEnzebatList"));
    RegisterWindowClass<TFrmAnsEnzebatDef>(QStringLiteral("TFrmAnsEnzebatDef"));
    RegisterWindowClass<TFrmAnsEnzebatSelect>(QStringLiteral("TFrmAnsEnzebatSelect"));
    RegisterWindowClass<TFrmAnsEnzebatTaeenAmal>(QStringLiteral("TFrmAnsEnzebatTaeenAmal"));
    RegisterWindowClass<TFrmAnsEnzebatReport>(QStringLiteral("TFrmAnsEnzebatReport"));
    RegisterWindowClass<TFrmAnsEnzebatKarname>(QStringLiteral("TFrmAnsEnzebatKarname"));
}
