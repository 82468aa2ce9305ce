#pragma once
// The saved contents of customised menus: for each menu resource the user
// changed (the frame's menu, a context menu), its items as the user left
// them. Encoding and decoding are pure functions over bytes: a damaged or
// hostile saved value is refused as a whole, after work bounded by its size.

#include "platform/mfc/AfxDefs.h"
#include "platform/win32/Resources.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

struct MenuLayout {
    // The layout's format; a saved value of any other version is ignored.
    static constexpr WORD kVersion = 1;
    // The most menus one value holds.
    static constexpr size_t kMaxMenus = 64;
    // The most items one menu or submenu holds.
    static constexpr size_t kMaxItems = 256;
    // The most items of all menus together.
    static constexpr size_t kMaxTotalItems = 4096;
    // The deepest a submenu lies: a menu's own items are at depth 1.
    static constexpr size_t kMaxDepth = 8;

    // The items of each customised menu, by its resource id. A command item
    // keeps only its id (the text and state come from the resources when
    // it is read), a submenu its text and items.
    std::map<UINT, std::vector<MENUITEMTEMPLATE>> menus;
};

// The bytes of a layout: the tag "KMNL" and kVersion, then each menu's id
// and items; integers little-endian, submenu texts in UTF-8 of at most 255
// bytes. Menus and items beyond the limits above are left out.
std::vector<BYTE> EncodeMenuLayout(const MenuLayout& layout);

enum class MenuLayoutRead {
    Layout,        // the bytes were a whole layout
    OtherVersion,  // a layout of another format version
    Damaged,       // anything else
};

// Reads bytes written by EncodeMenuLayout. `out` is the layout read, and
// empty unless the result is Layout: an unknown item kind, a count beyond
// the limits or the bytes left, a submenu too deep, a menu id twice, a short
// value or bytes after the last menu make the whole value Damaged.
MenuLayoutRead DecodeMenuLayout(std::span<const BYTE> bytes, MenuLayout& out);

// Gives the item of the resources that a saved command item stands for (its
// text and state); null for a command the program does not know.
using MenuCommandSource = std::function<const MENUITEMTEMPLATE*(UINT menuId, UINT nID)>;

// The items the program shows for a decoded layout: each command item gets
// the text and state of its resource item. Empty when a command is one the
// source does not know, or comes twice in one menu or submenu (a window-
// system menu shows an action once): such a layout is damaged.
std::optional<MenuLayout> SanitizeMenuLayout(const MenuLayout& layout, const MenuCommandSource& source);

// The first command item nID in items or their submenus; null for none.
const MENUITEMTEMPLATE* FindMenuCommand(const std::vector<MENUITEMTEMPLATE>& items, UINT nID);
