#include "platform/mfc/ToolBarLayout.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

constexpr BYTE kTag[4] = {'K', 'T', 'B', 'L'};
// Far more than any bar can show; a larger count is damage, not a layout.
constexpr size_t kMaxButtons = 1024;
constexpr size_t kMaxBars = 255;
constexpr size_t kMaxName = 255;

class Writer {
public:
    void Byte(BYTE value) { m_bytes.push_back(value); }
    void Word(WORD value)
    {
        Byte(static_cast<BYTE>(value & 0xFF));
        Byte(static_cast<BYTE>(value >> 8));
    }
    void Dword(DWORD value)
    {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    void Buttons(const std::vector<ToolBarLayoutButton>& buttons)
    {
        const size_t count = std::min(buttons.size(), kMaxButtons);
        Word(static_cast<WORD>(count));
        for (size_t i = 0; i < count; ++i) {
            Dword(buttons[i].nID);
            Dword(static_cast<DWORD>(buttons[i].iUserImage));
            Byte(static_cast<BYTE>((buttons[i].bImage ? 1 : 0) | (buttons[i].bText ? 2 : 0)));
            const size_t length = std::min(buttons[i].strText.size(), kMaxName);
            Byte(static_cast<BYTE>(length));
            for (size_t c = 0; c < length; ++c)
                Byte(static_cast<BYTE>(buttons[i].strText[c]));
        }
    }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

private:
    std::vector<BYTE> m_bytes;
};

// Every read checks the bytes left, so a short or forged value stops the
// reader instead of reading past the end.
class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : m_bytes(bytes) {}

    bool Byte(BYTE& value)
    {
        if (m_at >= m_bytes.size())
            return false;
        value = m_bytes[m_at++];
        return true;
    }
    bool Word(WORD& value)
    {
        BYTE lo = 0, hi = 0;
        if (!Byte(lo) || !Byte(hi))
            return false;
        value = static_cast<WORD>(lo | (hi << 8));
        return true;
    }
    bool Dword(DWORD& value)
    {
        WORD lo = 0, hi = 0;
        if (!Word(lo) || !Word(hi))
            return false;
        value = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
        return true;
    }
    bool Text(size_t length, std::string& text)
    {
        if (m_bytes.size() - m_at < length)
            return false;
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        m_at += length;
        return true;
    }
    // Version 1 buttons are a command and an image only.
    bool Buttons(std::vector<ToolBarLayoutButton>& buttons, WORD version)
    {
        WORD count = 0;
        if (!Word(count) || count > kMaxButtons)
            return false;
        std::vector<ToolBarLayoutButton> read;
        for (WORD i = 0; i < count; ++i) {
            DWORD nID = 0, image = 0;
            if (!Dword(nID) || !Dword(image))
                return false;
            ToolBarLayoutButton button;
            button.nID = static_cast<UINT>(nID);
            button.iUserImage = static_cast<int>(static_cast<std::int32_t>(image));
            if (version >= 2) {
                BYTE shows = 0, length = 0;
                if (!Byte(shows) || shows > 3 || !Byte(length) || !Text(length, button.strText))
                    return false;
                button.bImage = (shows & 1) != 0;
                button.bText = (shows & 2) != 0;
            }
            read.push_back(std::move(button));
        }
        buttons = std::move(read);
        return true;
    }

private:
    std::span<const BYTE> m_bytes;
    size_t m_at = 0;
};

} // namespace

std::vector<BYTE> EncodeToolBarLayout(const ToolBarLayout& layout)
{
    Writer out;
    for (BYTE b : kTag)
        out.Byte(b);
    out.Word(ToolBarLayout::kVersion);
    out.Byte(layout.bStandardChanged ? 1 : 0);
    if (layout.bStandardChanged)
        out.Buttons(layout.standardButtons);
    const size_t bars = std::min(layout.userBars.size(), kMaxBars);
    out.Byte(static_cast<BYTE>(bars));
    for (size_t i = 0; i < bars; ++i) {
        const ToolBarLayoutBar& bar = layout.userBars[i];
        out.Dword(bar.nID);
        out.Byte(bar.bVisible ? 1 : 0);
        const size_t length = std::min(bar.strName.size(), kMaxName);
        out.Byte(static_cast<BYTE>(length));
        for (size_t c = 0; c < length; ++c)
            out.Byte(static_cast<BYTE>(bar.strName[c]));
        out.Buttons(bar.buttons);
    }
    return out.Take();
}

BOOL DecodeToolBarLayout(std::span<const BYTE> bytes, ToolBarLayout& out)
{
    out = ToolBarLayout();
    Reader in(bytes);
    for (BYTE expected : kTag) {
        BYTE b = 0;
        if (!in.Byte(b) || b != expected)
            return FALSE;
    }
    WORD version = 0;
    if (!in.Word(version) || version < 1 || version > ToolBarLayout::kVersion)
        return FALSE;

    BYTE standard = 0;
    if (!in.Byte(standard) || standard > 1)
        return TRUE;
    if (standard == 1) {
        if (!in.Buttons(out.standardButtons, version))
            return TRUE;
        out.bStandardChanged = TRUE;
    }

    BYTE bars = 0;
    if (!in.Byte(bars))
        return TRUE;
    for (BYTE i = 0; i < bars; ++i) {
        ToolBarLayoutBar bar;
        DWORD nID = 0;
        BYTE visible = 0, length = 0;
        if (!in.Dword(nID) || !in.Byte(visible) || visible > 1 || !in.Byte(length) ||
            !in.Text(length, bar.strName) || !in.Buttons(bar.buttons, version))
            break;
        bar.nID = static_cast<UINT>(nID);
        bar.bVisible = visible;
        out.userBars.push_back(std::move(bar));
    }
    return TRUE;
}

ToolBarLayout SanitizeToolBarLayout(const ToolBarLayout& layout, UINT uiFirstId, UINT uiLastId,
                                    int nUserImages, const std::function<bool(UINT)>& isKnownCommand)
{
    auto keep = [&](const std::vector<ToolBarLayoutButton>& buttons) {
        std::vector<ToolBarLayoutButton> kept;
        for (ToolBarLayoutButton button : buttons) {
            if (button.nID != 0 && !isKnownCommand(button.nID))
                continue;
            if (button.nID == 0 || button.iUserImage < -1 || button.iUserImage >= nUserImages)
                button.iUserImage = -1;
            if (button.nID == 0)
                button = ToolBarLayoutButton();
            else if (!button.bImage && !button.bText)
                button.bImage = TRUE;
            kept.push_back(button);
        }
        return kept;
    };

    ToolBarLayout result;
    result.bStandardChanged = layout.bStandardChanged;
    if (layout.bStandardChanged)
        result.standardButtons = keep(layout.standardButtons);
    std::set<UINT> seen;
    for (const ToolBarLayoutBar& bar : layout.userBars) {
        if (bar.nID < uiFirstId || bar.nID > uiLastId || !seen.insert(bar.nID).second)
            continue;
        ToolBarLayoutBar kept = bar;
        kept.buttons = keep(bar.buttons);
        result.userBars.push_back(std::move(kept));
    }
    return result;
}
