/*
 * Turns customised menus into a compact byte string and back, and matches the result with the
 * program's own commands. Encoding walks each menu recursively and trims what exceeds the limits;
 * decoding walks the same structure and refuses the whole value at the first mismatch. Decoded
 * commands carry only an id, so SanitizeMenuLayout has to run afterwards to fill in their text and
 * state. Writer and Reader must stay mirror images: a field added to one needs the same place in
 * the other, and a new kVersion.
 */
#include "platform/mfc/MenuLayout.h"

#include "platform/mfc/SettingBytes.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr BYTE kTag[4] = {'K', 'M', 'N', 'L'};

// These values are stored in the saved bytes, so renumbering them would change the meaning of
// layouts already written.
enum ItemKind : BYTE { kSeparator = 0, kCommand = 1, kPopup = 2 };

class Writer : public mfc::SettingBytesWriter {
public:
    // Items past the limits are left out, so the reader takes what is
    // written.
    void Items(const std::vector<MENUITEMTEMPLATE>& all, size_t depth, size_t& total)
    {
        // The deepest menus hold no further submenus.
        std::vector<MENUITEMTEMPLATE> items;
        for (const MENUITEMTEMPLATE& item : all)
            if (depth < MenuLayout::kMaxDepth || !(item.mtOption & MF_POPUP))
                items.push_back(item);
        // The running total never passes kMaxTotalItems, so the subtraction cannot wrap. With 4090
        // items already written, a menu of 10 keeps its first 6.
        const size_t count = std::min({items.size(), MenuLayout::kMaxItems, MenuLayout::kMaxTotalItems - total});
        Word(static_cast<WORD>(count));
        // Counted before the loop, so this level's items are reserved before its submenus draw on
        // the shared budget.
        total += count;
        for (size_t i = 0; i < count; ++i) {
            const MENUITEMTEMPLATE& item = items[i];
            if (item.mtOption & MF_POPUP) {
                Byte(kPopup);
                ShortText(item.mtString);
                Items(item.popup, depth + 1, total);
            } else if (item.mtOption & MF_SEPARATOR) {
                Byte(kSeparator);
            } else {
                Byte(kCommand);
                Dword(item.mtID);
            }
        }
    }
};

// Every read checks the bytes left, and every count is checked against its
// limits and the bytes left (an item takes at least one byte) before
// anything is allocated.
class Reader : public mfc::SettingBytesReader {
public:
    using SettingBytesReader::SettingBytesReader;

    // Builds the items in a local vector and hands them over only on success, so a failed read
    // leaves `items` as it was; `total` may already have grown.
    bool Items(std::vector<MENUITEMTEMPLATE>& items, size_t depth, size_t& total)
    {
        WORD count = 0;
        if (!Word(count) || count > MenuLayout::kMaxItems || count > Left() ||
            count > MenuLayout::kMaxTotalItems - total)
            return false;
        total += count;
        std::vector<MENUITEMTEMPLATE> read;
        read.reserve(count);
        for (WORD i = 0; i < count; ++i) {
            BYTE kind = 0;
            if (!Byte(kind))
                return false;
            MENUITEMTEMPLATE item;
            if (kind == kSeparator) {
                item.mtOption = MF_SEPARATOR;
            } else if (kind == kCommand) {
                DWORD nID = 0;
                if (!Dword(nID) || nID == 0)
                    return false;
                item.mtID = static_cast<UINT>(nID);
            } else if (kind == kPopup) {
                // Checking the depth before descending bounds the recursion, whatever the bytes
                // say.
                if (depth >= MenuLayout::kMaxDepth || !ShortText(item.mtString))
                    return false;
                item.mtOption = MF_POPUP;
                if (!Items(item.popup, depth + 1, total))
                    return false;
            } else {
                return false;
            }
            read.push_back(std::move(item));
        }
        items = std::move(read);
        return true;
    }
};

// Works in place and may stop halfway, leaving some items already changed, so the caller passes a
// copy.
bool Sanitize(std::vector<MENUITEMTEMPLATE>& items, UINT menuId, const MenuCommandSource& source)
{
    // One set per level: a command may appear again in a submenu, but not twice beside itself.
    std::set<UINT> seen;
    for (MENUITEMTEMPLATE& item : items) {
        if (item.mtOption & MF_POPUP) {
            item.mtID = 0;
            if (!Sanitize(item.popup, menuId, source))
                return false;
            continue;
        }
        if (item.mtOption & MF_SEPARATOR)
            continue;
        const MENUITEMTEMPLATE* known = source(menuId, item.mtID);
        if (!known || (known->mtOption & (MF_POPUP | MF_SEPARATOR)) || !seen.insert(item.mtID).second)
            return false;
        item.mtOption = known->mtOption;
        item.mtString = known->mtString;
    }
    return true;
}

} // namespace

std::vector<BYTE> EncodeMenuLayout(const MenuLayout& layout)
{
    Writer out;
    for (BYTE b : kTag)
        out.Byte(b);
    out.Word(MenuLayout::kVersion);
    // The map is ordered by id, so the menus with the lowest ids are kept, and they also use the
    // shared item budget first.
    const size_t menus = std::min(layout.menus.size(), MenuLayout::kMaxMenus);
    out.Byte(static_cast<BYTE>(menus));
    size_t total = 0;
    auto it = layout.menus.begin();
    for (size_t i = 0; i < menus; ++i, ++it) {
        out.Dword(it->first);
        out.Items(it->second, 1, total);
    }
    return out.Take();
}

MenuLayoutRead DecodeMenuLayout(std::span<const BYTE> bytes, MenuLayout& out)
{
    out = MenuLayout();
    Reader in(bytes);
    for (BYTE expected : kTag) {
        BYTE b = 0;
        if (!in.Byte(b) || b != expected)
            return MenuLayoutRead::Damaged;
    }
    WORD version = 0;
    if (!in.Word(version))
        return MenuLayoutRead::Damaged;
    // Checked before anything further is read, since another version may lay out the rest
    // differently.
    if (version != MenuLayout::kVersion)
        return MenuLayoutRead::OtherVersion;
    BYTE menus = 0;
    if (!in.Byte(menus) || menus > MenuLayout::kMaxMenus)
        return MenuLayoutRead::Damaged;
    MenuLayout read;
    size_t total = 0;
    for (BYTE i = 0; i < menus; ++i) {
        DWORD id = 0;
        std::vector<MENUITEMTEMPLATE> items;
        if (!in.Dword(id) || id == 0 || read.menus.count(id) || !in.Items(items, 1, total))
            return MenuLayoutRead::Damaged;
        read.menus.emplace(static_cast<UINT>(id), std::move(items));
    }
    if (in.Left() != 0)
        return MenuLayoutRead::Damaged;
    // Reached only when every byte was used. One menu holding a single separator takes 14 bytes:
    // tag 4, version 2, menu count 1, id 4, item count 2, kind 1.
    out = std::move(read);
    return MenuLayoutRead::Layout;
}

std::optional<MenuLayout> SanitizeMenuLayout(const MenuLayout& layout, const MenuCommandSource& source)
{
    MenuLayout result = layout;
    for (auto& [id, items] : result.menus)
        if (!Sanitize(items, id, source))
            return std::nullopt;
    return result;
}

// Searches depth first in menu order, so a match inside an earlier submenu wins over a later item
// at this level. The pointer refers into `items` and lasts only while those vectors stay
// unchanged.
const MENUITEMTEMPLATE* FindMenuCommand(const std::vector<MENUITEMTEMPLATE>& items, UINT nID)
{
    for (const MENUITEMTEMPLATE& item : items) {
        if (item.mtOption & MF_POPUP) {
            if (const MENUITEMTEMPLATE* found = FindMenuCommand(item.popup, nID))
                return found;
        } else if (!(item.mtOption & MF_SEPARATOR) && item.mtID == nID) {
            return &item;
        }
    }
    return nullptr;
}
