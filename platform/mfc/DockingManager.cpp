/*
 * Keeps the docking mode and marker theme as one static pair for the whole process, checking
 * values before storing them.
 */
#include "platform/mfc/DockingManager.h"

AFX_DOCK_TYPE CDockingManager::m_dockModeGlobal = DT_IMMEDIATE;
AFX_SMARTDOCK_THEME CDockingManager::m_smartDockingTheme = AFX_SDT_DEFAULT;

void CDockingManager::SetDockingMode(AFX_DOCK_TYPE dockMode, AFX_SMARTDOCK_THEME theme)
{
    switch (dockMode) {
    case DT_IMMEDIATE:
    case DT_STANDARD:
    case DT_SMART:
        break;
    // An unknown mode, DT_UNDEFINED included, leaves the stored theme untouched as well; an
    // unknown theme merely falls back to the default.
    default:
        return;
    }
    switch (theme) {
    case AFX_SDT_DEFAULT:
    case AFX_SDT_VS2005:
    case AFX_SDT_VS2008:
        break;
    default:
        theme = AFX_SDT_DEFAULT;
    }
    m_dockModeGlobal = dockMode;
    m_smartDockingTheme = theme;
}

AFX_DOCK_TYPE CDockingManager::GetDockingMode()
{
    return m_dockModeGlobal;
}

AFX_SMARTDOCK_THEME CDockingManager::GetSmartDockingTheme()
{
    return m_smartDockingTheme;
}
