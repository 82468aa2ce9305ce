/*
 * Accepts a structure whose dwSize matches; null gives FALSE.
 */
#include "platform/mfc/CommonControls.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
