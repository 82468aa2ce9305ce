#pragma once
// The saved layout of the frame's customised toolbars: the buttons of the
// standard toolbar when the user changed them, and each user-defined
// toolbar with its id, name, visibility and buttons. Encoding and decoding
// are pure functions over bytes, so a damaged or hostile saved value can
// only ever yield a smaller layout.

#include "platform/mfc/AfxDefs.h"

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// One button: its command (0 for a separator), the index of its image in
// the user image set (-1 for the command's own image), the text the user
// gave it (empty for the command's own) and whether it shows its image, its
// text or both.
struct ToolBarLayoutButton {
    ToolBarLayoutButton() = default;
    ToolBarLayoutButton(UINT id, int userImage = -1, std::string text = {}, BOOL image = TRUE, BOOL showText = FALSE)
        : nID(id), iUserImage(userImage), strText(std::move(text)), bImage(image), bText(showText)
    {
    }

    UINT nID = 0;
    int iUserImage = -1;
    std::string strText;
    BOOL bImage = TRUE;
    BOOL bText = FALSE;

    bool operator==(const ToolBarLayoutButton&) const = default;
};

// One user-defined toolbar.
struct ToolBarLayoutBar {
    UINT nID = 0;
    std::string strName;
    BOOL bVisible = TRUE;
    std::vector<ToolBarLayoutButton> buttons;

    bool operator==(const ToolBarLayoutBar&) const = default;
};

struct ToolBarLayout {
    // The layout's format. Version 1 had no button texts or appearance and
    // is still read; a saved value of any other version is ignored.
    static constexpr WORD kVersion = 2;

    // TRUE when the standard toolbar's buttons differ from its resource.
    BOOL bStandardChanged = FALSE;
    std::vector<ToolBarLayoutButton> standardButtons;
    std::vector<ToolBarLayoutBar> userBars;

    bool operator==(const ToolBarLayout&) const = default;
};

// The bytes of a layout: a tag and kVersion, then the standard toolbar and
// the user-defined toolbars, integers little-endian, names and texts in
// UTF-8.
std::vector<BYTE> EncodeToolBarLayout(const ToolBarLayout& layout);

// Reads bytes written by EncodeToolBarLayout. FALSE, with `out` empty, when
// the tag or the version is wrong. Otherwise TRUE with every toolbar read in
// full before the bytes end or stop making sense; a torn standard toolbar
// leaves it unchanged.
BOOL DecodeToolBarLayout(std::span<const BYTE> bytes, ToolBarLayout& out);

// The part of `layout` the frame can restore: buttons whose command
// isKnownCommand accepts (separators stay) and whose image is below
// nUserImages (a button showing neither image nor text shows its image),
// user-defined toolbars whose id lies in
// uiFirstId..uiLastId, the first of each id only.
ToolBarLayout SanitizeToolBarLayout(const ToolBarLayout& layout, UINT uiFirstId, UINT uiLastId,
                                    int nUserImages, const std::function<bool(UINT)>& isKnownCommand);
