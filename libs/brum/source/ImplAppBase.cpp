/*
 * Owns the auto-start macro: replacing it or destroying the object deletes it, while setting the
 * same pointer again changes nothing.
 */
#include "brum/ImplAppBase.h"

#include "brum/Macro.h"

namespace brum {

ImplAppBase::~ImplAppBase()
{
    delete mAutoStartMacro;
}

void ImplAppBase::SetAutoStartMacro(Macro* macro)
{
    if (macro == mAutoStartMacro)
        return;
    delete mAutoStartMacro;
    mAutoStartMacro = macro;
}

bool ImplAppBase::EndOfAutoStartMacro(Macro*, int, void*, void*)
{
    return false;
}

} // namespace brum
