/*
 * Turns a toolbar layout into tagged, versioned bytes, reads such bytes back, and then fits a
 * decoded layout to the running frame. Encoding cuts what exceeds the limits, while decoding
 * refuses it, so encoded output stays within what the decoder accepts. Decoding judges the format
 * alone; whether ids, images and commands exist is left to the sanitizing step, which has to
 * follow it. Both build their result in a local object, so a failure halfway hands nothing partial
 * to the caller.
 */
#include "platform/mfc/ToolBarLayout.h"

#include "platform/mfc/SettingBytes.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

constexpr BYTE kTag[4] = {'K', 'T', 'B', 'L'};
constexpr size_t kMaxButtons = ToolBarLayout::kMaxButtons;
constexpr size_t kMaxBars = ToolBarLayout::kMaxUserBars;
// A button is its command and its image, four bytes each.
constexpr size_t kButtonBytes = 8;

class Writer : public mfc::SettingBytesWriter {
public:
    void Buttons(const std::vector<ToolBarLayoutButton>& buttons)
    {
        // The count written has to equal the records that follow it: 300 buttons are stored as 256
        // and 256 records.
        const size_t count = std::min(buttons.size(), kMaxButtons);
        Word(static_cast<WORD>(count));
        for (size_t i = 0; i < count; ++i) {
            Dword(buttons[i].nID);
            Dword(static_cast<DWORD>(buttons[i].iUserImage));
            // Bit 0 is the image and bit 1 the text, so both together give 3, the highest value
            // the reader accepts.
            Byte(static_cast<BYTE>((buttons[i].bImage ? 1 : 0) | (buttons[i].bText ? 2 : 0)));
            ShortText(buttons[i].strText);
        }
    }
};

// Every read checks the bytes left, and every count is checked against its
// limit and the bytes left before anything is allocated, so a short or
// forged value stops the reader at once.
class Reader : public mfc::SettingBytesReader {
public:
    using SettingBytesReader::SettingBytesReader;

    // Version 1 buttons are a command and an image only.
    bool Buttons(std::vector<ToolBarLayoutButton>& buttons, WORD version)
    {
        WORD count = 0;
        // Eight bytes is the least a button takes, so 10 buttons with 79 bytes left fail here.
        // Version 2 buttons are longer, which is why the reads in the loop can still fail.
        if (!Word(count) || count > kMaxButtons || count * kButtonBytes > Left())
            return false;
        std::vector<ToolBarLayoutButton> read;
        read.reserve(count);
        for (WORD i = 0; i < count; ++i) {
            DWORD nID = 0, image = 0;
            if (!Dword(nID) || !Dword(image))
                return false;
            ToolBarLayoutButton button;
            button.nID = static_cast<UINT>(nID);
            // Going through a signed 32-bit type turns the stored 0xFFFFFFFF back into -1.
            button.iUserImage = static_cast<int>(static_cast<std::int32_t>(image));
            // A version 1 button keeps the defaults: image shown, no text.
            if (version >= 2) {
                BYTE shows = 0;
                if (!Byte(shows) || shows > 3 || !ShortText(button.strText))
                    return false;
                button.bImage = (shows & 1) != 0;
                button.bText = (shows & 2) != 0;
            }
            read.push_back(std::move(button));
        }
        buttons = std::move(read);
        return true;
    }
};

} // namespace

std::vector<BYTE> EncodeToolBarLayout(const ToolBarLayout& layout)
{
    Writer out;
    for (BYTE b : kTag)
        out.Byte(b);
    out.Word(ToolBarLayout::kVersion);
    out.Byte(layout.bStandardChanged ? 1 : 0);
    // Without the flag not even a count is written, so the decoder must branch on the same byte.
    if (layout.bStandardChanged)
        out.Buttons(layout.standardButtons);
    const size_t bars = std::min(layout.userBars.size(), kMaxBars);
    out.Byte(static_cast<BYTE>(bars));
    for (size_t i = 0; i < bars; ++i) {
        const ToolBarLayoutBar& bar = layout.userBars[i];
        out.Dword(bar.nID);
        out.Byte(bar.bVisible ? 1 : 0);
        out.ShortText(bar.strName);
        out.Buttons(bar.buttons);
    }
    return out.Take();
}

ToolBarLayoutRead DecodeToolBarLayout(std::span<const BYTE> bytes, ToolBarLayout& out)
{
    out = ToolBarLayout();
    Reader in(bytes);
    for (BYTE expected : kTag) {
        BYTE b = 0;
        if (!in.Byte(b) || b != expected)
            return ToolBarLayoutRead::Damaged;
    }
    WORD version = 0;
    if (!in.Word(version))
        return ToolBarLayoutRead::Damaged;
    // The version decides how buttons are read, so it is settled before anything behind it.
    if (version < 1 || version > ToolBarLayout::kVersion)
        return ToolBarLayoutRead::OtherVersion;

    ToolBarLayout read;
    BYTE standard = 0;
    if (!in.Byte(standard) || standard > 1)
        return ToolBarLayoutRead::Damaged;
    if (standard == 1 && !in.Buttons(read.standardButtons, version))
        return ToolBarLayoutRead::Damaged;
    read.bStandardChanged = standard;

    BYTE bars = 0;
    if (!in.Byte(bars) || bars > kMaxBars)
        return ToolBarLayoutRead::Damaged;
    for (BYTE i = 0; i < bars; ++i) {
        ToolBarLayoutBar bar;
        DWORD nID = 0;
        BYTE visible = 0;
        if (!in.Dword(nID) || !in.Byte(visible) || visible > 1 || !in.ShortText(bar.strName) ||
            !in.Buttons(bar.buttons, version))
            return ToolBarLayoutRead::Damaged;
        bar.nID = static_cast<UINT>(nID);
        bar.bVisible = visible;
        read.userBars.push_back(std::move(bar));
    }
    // Leftover bytes mean the counts and the data disagree.
    if (in.Left() != 0)
        return ToolBarLayoutRead::Damaged;
    out = std::move(read);
    return ToolBarLayoutRead::Layout;
}

std::optional<ToolBarLayout> SanitizeToolBarLayout(const ToolBarLayout& layout, UINT uiFirstId, UINT uiLastId,
                                                   int nUserImages,
                                                   const std::function<bool(UINT)>& isKnownCommand)
{
    auto keep = [&](std::vector<ToolBarLayoutButton>& buttons) {
        for (ToolBarLayoutButton& button : buttons) {
            if (button.nID != 0 && !isKnownCommand(button.nID))
                return false;
            // With 5 user images, 0 to 4 stay, while 5 or -3 becomes -1. With none, every index
            // becomes -1.
            if (button.nID == 0 || button.iUserImage < -1 || button.iUserImage >= nUserImages)
                button.iUserImage = -1;
            // A separator is reset to the defaults, which drops any text or flags stored with it.
            if (button.nID == 0)
                button = ToolBarLayoutButton();
            else if (!button.bImage && !button.bText)
                button.bImage = TRUE;
        }
        return true;
    };

    ToolBarLayout result = layout;
    if (!keep(result.standardButtons))
        return std::nullopt;
    // insert reports false in second for an id already present, which is how a repeated toolbar id
    // is caught.
    std::set<UINT> seen;
    for (ToolBarLayoutBar& bar : result.userBars)
        if (bar.nID < uiFirstId || bar.nID > uiLastId || !seen.insert(bar.nID).second || !keep(bar.buttons))
            return std::nullopt;
    return result;
}
