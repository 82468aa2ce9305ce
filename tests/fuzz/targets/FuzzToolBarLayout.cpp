// Any bytes given to the saved toolbar layout reader are refused or read as
// a layout that writes and reads back unchanged; restoring what was read
// keeps only ids in range, each once, and known commands. Run with a malloc
// limit, it shows that no count makes the reader take more than its input
// warrants.
#include "platform/mfc/ToolBarLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ToolBarLayout layout;
    const ToolBarLayoutRead read = DecodeToolBarLayout(std::span<const BYTE>(data, size), layout);
    if (read != ToolBarLayoutRead::Layout) {
        if (!(layout == ToolBarLayout()))
            std::abort();
        return 0;
    }
    if (layout.userBars.size() > ToolBarLayout::kMaxUserBars ||
        layout.standardButtons.size() > ToolBarLayout::kMaxButtons)
        std::abort();
    ToolBarLayout again;
    if (DecodeToolBarLayout(EncodeToolBarLayout(layout), again) != ToolBarLayoutRead::Layout || !(again == layout))
        std::abort();

    const std::optional<ToolBarLayout> kept =
        SanitizeToolBarLayout(layout, 59432, 59441, 4, [](UINT nID) { return nID % 3 != 0; });
    if (!kept)
        return 0;
    std::set<UINT> ids;
    for (const ToolBarLayoutBar& bar : kept->userBars) {
        if (bar.nID < 59432 || bar.nID > 59441 || !ids.insert(bar.nID).second)
            std::abort();
        for (const ToolBarLayoutButton& button : bar.buttons)
            if ((button.nID != 0 && button.nID % 3 == 0) || button.iUserImage < -1 || button.iUserImage >= 4)
                std::abort();
    }
    return 0;
}
