// Any bytes given to the toolbar record reader are refused or read as a
// record that writes back to the same bytes.
#include "platform/win32/Resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const BYTE> bytes(data, size);
    CToolBarData record;
    if (!DecodeToolBarData(bytes, record)) {
        if (!record.items.empty() || record.wVersion != 0)
            std::abort();
        return 0;
    }
    const std::vector<BYTE> again = EncodeToolBarData(record.wWidth, record.wHeight, record.items);
    if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin()))
        std::abort();
    return 0;
}
