#pragma once
// The saved layout of the frame's customised toolbars: the buttons of the
// standard toolbar when the user changed them, and each user-defined
// toolbar with its id, name, visibility and buttons. Encoding and decoding
// are pure functions over bytes: a damaged or hostile saved value is
// refused as a whole, after work bounded by its size.

#include "platform/mfc/AfxDefs.h"

#include <functional>
#include <optional>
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
    // The most user-defined toolbars a frame has.
    static constexpr size_t kMaxUserBars = 10;
    // The most buttons one toolbar holds, far more than any bar can show.
    static constexpr size_t kMaxButtons = 256;

    // TRUE when the standard toolbar's buttons differ from its resource.
    BOOL bStandardChanged = FALSE;
    std::vector<ToolBarLayoutButton> standardButtons;
    std::vector<ToolBarLayoutBar> userBars;

    bool operator==(const ToolBarLayout&) const = default;
};

// The bytes of a layout: a tag and kVersion, then the standard toolbar and
// the user-defined toolbars, integers little-endian, names and texts in
// UTF-8 of at most 255 bytes. Toolbars and buttons beyond the limits above
// are left out.
std::vector<BYTE> EncodeToolBarLayout(const ToolBarLayout& layout);

enum class ToolBarLayoutRead {
    Layout,        // the bytes were a whole layout
    OtherVersion,  // a layout of another format version
    Damaged,       // anything else
};

// Reads bytes written by EncodeToolBarLayout. `out` is the layout read, and
// empty unless the result is Layout: a count beyond the limits or the bytes
// left, a flag other than 0 or 1, a short value or bytes after the last
// toolbar make the whole value Damaged.
ToolBarLayoutRead DecodeToolBarLayout(std::span<const BYTE> bytes, ToolBarLayout& out);

// The layout the frame restores from `layout`: buttons whose image is not
// below nUserImages use their command's own image (the user image file may
// be missing). Empty when a toolbar id lies outside uiFirstId..uiLastId or
// comes twice, or a button's command is not one isKnownCommand accepts
// (separators, 0, are): such a layout is damaged. A button showing
// neither image nor text shows its image.
std::optional<ToolBarLayout> SanitizeToolBarLayout(const ToolBarLayout& layout, UINT uiFirstId, UINT uiLastId,
                                                   int nUserImages,
                                                   const std::function<bool(UINT)>& isKnownCommand);
