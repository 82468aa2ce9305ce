/*
 * Counts OLE start-ups and shut-downs, and leaves the start-up's result to a replaceable function.
 */
#include "platform/mfc/Ole.h"

namespace {

// Nothing on this platform needs OLE's start-up.
BOOL PlatformOleInit()
{
    return TRUE;
}

AfxOleInitializer g_initializer = &PlatformOleInit;
int g_initCount = 0;
int g_termCount = 0;

} // namespace

BOOL AfxOleInit()
{
    // Counted before the call, so a failed start-up counts too.
    ++g_initCount;
    return g_initializer();
}

void AfxOleTerm(BOOL)
{
    ++g_termCount;
}

void AfxEnableControlContainer(void*)
{
}

void AfxSetOleInitializer(AfxOleInitializer initializer)
{
    // Kept non-null, since AfxOleInit calls it unchecked.
    g_initializer = initializer ? initializer : &PlatformOleInit;
}

int AfxGetOleInitCount()
{
    return g_initCount;
}

int AfxGetOleTermCount()
{
    return g_termCount;
}
