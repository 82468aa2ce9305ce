// Any bytes given to the user-images decoder are refused or decoded to a
// bitmap of whole 16 x 15 cells; nothing else may happen.
#include "platform/mfc/ToolBarImages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ToolBarImagesBitmap bitmap;
    const BOOL ok = CMFCToolBarImages::DecodeBitmap(std::span<const BYTE>(data, size), SIZE{16, 15}, bitmap);
    if (ok) {
        if (bitmap.width <= 0 || bitmap.width % 16 != 0 || bitmap.height != 15 ||
            bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * 15u)
            std::abort();
    } else if (bitmap.width != 0 || !bitmap.pixels.empty()) {
        std::abort();
    }
    return 0;
}
