/*
 * Keeps one process-wide set of resources and finds entries in it by id. SetModuleResources
 * replaces the whole set, so pointers that the finders returned earlier must not be used
 * afterwards. Toolbar records stay as raw bytes and are decoded on each load, in the layout
 * EncodeToolBarData writes.
 */
#include "platform/win32/Resources.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace {

// One set per process, as a module's resources are fixed for its life. A
// function-local static avoids any order-of-initialisation dependence.
ResourceSet& ModuleResources()
{
    static ResourceSet resources;
    return resources;
}

// Null means the id is absent, which keeps a missing entry distinct from an empty one.
template <typename Map>
const typename Map::mapped_type* FindIn(const Map& map, UINT id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

// Low byte first: 0x34, 0x12 gives 0x1234. The caller must ensure that offset + 1 lies inside the
// span.
WORD ReadWord(std::span<const BYTE> bytes, std::size_t offset)
{
    return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

// Zero items are separators, so {5, 0, 7} counts as two buttons.
int CToolBarData::ButtonCount() const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](WORD id) { return id != 0; }));
}

void SetModuleResources(ResourceSet resources)
{
    ModuleResources() = std::move(resources);
}

const ResourceSet& GetModuleResources()
{
    return ModuleResources();
}

BOOL LoadString(UINT id, std::string& out)
{
    const std::string* text = FindIn(ModuleResources().strings, id);
    if (!text) {
        out.clear();
        return FALSE;
    }
    out = *text;
    return TRUE;
}

const MENUTEMPLATE* FindMenu(UINT id)
{
    return FindIn(ModuleResources().menus, id);
}

const std::vector<ACCEL>* FindAccelerators(UINT id)
{
    return FindIn(ModuleResources().accelerators, id);
}

const DLGTEMPLATEEX* FindDialog(UINT id)
{
    return FindIn(ModuleResources().dialogs, id);
}

const ICONGROUP* FindIcon(UINT id)
{
    return FindIn(ModuleResources().icons, id);
}

// Returns a copy; an unknown id gives an empty string, not null.
std::string FindBitmap(UINT id)
{
    const std::string* path = FindIn(ModuleResources().bitmaps, id);
    return path ? *path : std::string();
}

BOOL LoadResourceFile(const std::string& path, std::vector<BYTE>& out)
{
    out.clear();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    const QByteArray bytes = file.readAll();
    out.assign(bytes.begin(), bytes.end());
    return TRUE;
}

BOOL DecodeToolBarData(std::span<const BYTE> bytes, CToolBarData& out)
{
    // Reset first, so a refused record leaves no earlier contents in out.
    out = CToolBarData{};
    // Four words of header, then one word per item: a count of 3 needs exactly 8 + 6 = 14 bytes.
    constexpr std::size_t headerSize = 8;
    if (bytes.size() < headerSize)
        return FALSE;
    const WORD version = ReadWord(bytes, 0);
    const WORD width = ReadWord(bytes, 2);
    const WORD height = ReadWord(bytes, 4);
    const WORD count = ReadWord(bytes, 6);
    // The length must match the count exactly: a record with trailing bytes
    // is as suspect as a short one, and the loader has no other check.
    if (version != 1 || width == 0 || height == 0 || bytes.size() != headerSize + 2u * count)
        return FALSE;
    out.wVersion = version;
    out.wWidth = width;
    out.wHeight = height;
    out.items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.items.push_back(ReadWord(bytes, headerSize + 2 * i));
    return TRUE;
}

BOOL LoadToolBarData(UINT id, CToolBarData& out)
{
    const std::vector<BYTE>* record = FindIn(ModuleResources().toolbars, id);
    if (!record) {
        out = CToolBarData{};
        return FALSE;
    }
    return DecodeToolBarData(*record, out);
}

std::vector<BYTE> EncodeToolBarData(WORD width, WORD height, std::span<const WORD> ids)
{
    std::vector<BYTE> bytes;
    auto put = [&bytes](WORD w) {
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    };
    // Version 1 is the only one DecodeToolBarData accepts. Width 16, height 15 and ids {5, 0} give
    // 12 bytes: 01 00 10 00 0F 00 02 00 05 00 00 00.
    put(1);
    put(width);
    put(height);
    put(static_cast<WORD>(ids.size()));
    for (WORD id : ids)
        put(id);
    return bytes;
}
