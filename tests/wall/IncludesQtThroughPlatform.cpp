// Must not compile: a platform-internal header that brings Qt with it.
#include "platform/mfc/Workspace.h"
