/*
 * Maps window handles to live windows through one process-wide table. Numbers count up from 1 and
 * are cast to HWND, so a null handle is never given out. Removing a window erases its number,
 * after which lookups for it give null. The table stores plain pointers and deletes none of them.
 */
#include "platform/win32/WindowHandles.h"

#include <cstdint>
#include <unordered_map>

namespace win32 {
namespace {

struct HandleTable {
    std::unordered_map<std::uintptr_t, LayerWindow*> windows;
    // Counts up and never wraps in practice: 2^64 windows would take far
    // longer than any session.
    std::uintptr_t next = 1;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

} // namespace

HWND AddWindowHandle(LayerWindow* window)
{
    HandleTable& table = Handles();
    const std::uintptr_t number = table.next++;
    table.windows.emplace(number, window);
    return reinterpret_cast<HWND>(number);
}

void RemoveWindowHandle(HWND hWnd)
{
    Handles().windows.erase(reinterpret_cast<std::uintptr_t>(hWnd));
}

LayerWindow* FindWindowHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    const auto& windows = Handles().windows;
    const auto found = windows.find(reinterpret_cast<std::uintptr_t>(hWnd));
    return found == windows.end() ? nullptr : found->second;
}

} // namespace win32
