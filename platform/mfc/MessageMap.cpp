/*
 * Finds handler entries by searching a class's map first and then its base maps, so a derived
 * class's entry wins.
 */
#include "platform/mfc/MessageMap.h"

namespace {

template <typename Match>
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, Match match)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // An entry with a null pfn ends the table.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->pfn; ++entry)
            if (match(*entry))
                return entry;
    }
    return nullptr;
}

} // namespace

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message)
{
    if (message == WM_COMMAND)
        return nullptr;
    return FindEntry(map, [message](const AFX_MSGMAP_ENTRY& entry) {
        // The registered number is read through the pointer at each lookup; while it is 0 the
        // entry matches nothing.
        if (entry.pnRegistered)
            return *entry.pnRegistered != 0 && *entry.pnRegistered == message;
        return entry.nMessage == message;
    });
}

const AFX_MSGMAP_ENTRY* AfxFindCommandEntry(const AFX_MSGMAP* map, UINT nID, int nCode)
{
    return FindEntry(map, [nID, nCode](const AFX_MSGMAP_ENTRY& entry) {
        // The ID range includes both ends.
        return entry.nMessage == WM_COMMAND && !entry.pnRegistered && entry.nCode == nCode &&
               entry.nID <= nID && nID <= entry.nLastID;
    });
}
