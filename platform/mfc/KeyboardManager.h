#pragma once
// The keyboard manager: the keys of the main frame's commands. It starts
// from the frame's accelerator table; the user assigns and removes keys (the
// customisation dialog's Keyboard page), each change takes effect in the
// frame at once and is kept in the workspace section, so it comes back at
// the next start.

#include "platform/mfc/AfxDefs.h"
#include "platform/mfc/String.h"
#include "platform/win32/Resources.h"

#include <set>
#include <vector>

class CFrameWndEx;

class CKeyboardManager {
public:
    CKeyboardManager() = default;

    // Takes pFrame's accelerator table as the default and applies the user's
    // table saved in the workspace section, if there is a readable one.
    // FALSE when nothing was saved or it could not be read; the frame then
    // keeps its own table.
    BOOL LoadState(CFrameWndEx* pFrame);
    // Writes the current table to the workspace section; FALSE without a
    // frame or when the settings cannot be written.
    BOOL SaveState() const;
    // Platform: forgets pFrame, which is being destroyed.
    void FrameDestroyed(CFrameWndEx* pFrame);

    // The keys of command nID, in table order.
    std::vector<ACCEL> GetKeys(UINT nID) const;
    // The command key sends (its fVirt and key are compared); 0 for none.
    UINT FindCommand(const ACCEL& key) const;
    // Makes key send command nID; a key sends one command, so it leaves the
    // one it sent before. FALSE without a frame, for command 0 or for a key
    // the window system cannot express.
    BOOL AssignKey(const ACCEL& key, UINT nID);
    // Takes key away from whatever command it sends; FALSE when it sends
    // none.
    BOOL RemoveKey(const ACCEL& key);
    // Puts back the frame's own accelerator table.
    void ResetAll();

    // The frame's table as it is now.
    const std::vector<ACCEL>& GetTable() const { return m_table; }
    // A key's text as menus show it ("Ctrl+N"); empty for none.
    static CString KeyName(const ACCEL& key);

private:
    // Makes the frame's keys follow m_table and its menu texts show the
    // first key of each command, then saves.
    void Apply();

    CFrameWndEx* m_pFrame = nullptr;
    std::vector<ACCEL> m_default;
    std::vector<ACCEL> m_table;
    // Commands whose menu text Apply has set.
    std::set<UINT> m_shown;
};

// The name of the workspace value that holds the user's key table.
inline constexpr const char* kKeyboardEntry = "Keyboard";
