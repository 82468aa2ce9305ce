#pragma once
// How panes dock when dragged: the process-wide docking mode and the theme of
// the smart-docking markers.

#include "platform/mfc/Object.h"

// Docking modes; DT_SMART shows docking markers while a pane is dragged.
enum AFX_DOCK_TYPE {
    DT_UNDEFINED = 0,
    DT_IMMEDIATE = 1,
    DT_STANDARD = 2,
    DT_SMART = 0x80,
};

// The drawing theme of the smart-docking markers; the default follows the
// current visual manager.
enum AFX_SMARTDOCK_THEME {
    AFX_SDT_DEFAULT = 0,
    AFX_SDT_VS2005 = 1,
    AFX_SDT_VS2008 = 2,
};

// The docking settings of the program. Only the process-wide mode and theme
// are offered here; they are stored for the frame's panes to read.
class CDockingManager : public CObject {
public:
    // Sets the docking mode and the marker theme for every pane of the program.
    // A mode other than immediate, standard or smart is ignored.
    static void SetDockingMode(AFX_DOCK_TYPE dockMode, AFX_SMARTDOCK_THEME theme = AFX_SDT_DEFAULT);

    // The docking mode; DT_IMMEDIATE until set.
    static AFX_DOCK_TYPE GetDockingMode();

    // The marker theme given with the last accepted SetDockingMode.
    static AFX_SMARTDOCK_THEME GetSmartDockingTheme();

private:
    static AFX_DOCK_TYPE m_dockModeGlobal;
    static AFX_SMARTDOCK_THEME m_smartDockingTheme;
};
