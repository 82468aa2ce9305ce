#pragma once
// OLE start-up and shut-down. Nothing needs initialising on this platform:
// they succeed. The start-up can be replaced to exercise the failure path.

#include "platform/mfc/AfxDefs.h"

// Initialises OLE for the application; FALSE when it cannot.
BOOL AfxOleInit();
// Ends what AfxOleInit started.
void AfxOleTerm(BOOL bJustRevoke = TRUE);
// Lets windows hold OLE controls.
void AfxEnableControlContainer(void* pWrapperSite = nullptr);

// Replaces the start-up that AfxOleInit performs; null restores the
// platform's own. For tests that need a start-up that fails.
using AfxOleInitializer = BOOL (*)();
void AfxSetOleInitializer(AfxOleInitializer initializer);

// How often AfxOleInit and AfxOleTerm ran since the program started.
int AfxGetOleInitCount();
int AfxGetOleTermCount();
