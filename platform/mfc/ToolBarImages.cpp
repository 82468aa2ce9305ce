#include "platform/mfc/ToolBarImages.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kFileHeaderSize = 14;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

constexpr std::uint32_t kLightGrey = 0xFFC0C0C0u;

std::uint32_t ReadU32(std::span<const BYTE> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::int32_t ReadI32(std::span<const BYTE> bytes, std::size_t at)
{
    return static_cast<std::int32_t>(ReadU32(bytes, at));
}

WORD ReadU16(std::span<const BYTE> bytes, std::size_t at)
{
    return static_cast<WORD>(bytes[at] | bytes[at + 1] << 8);
}

// Every check is made on the header before the image reader sees the bytes,
// so that a file that lies about its size or layout is refused here, in
// arithmetic that cannot overflow, rather than trusted by the reader.
bool HeaderFits(std::span<const BYTE> bytes, SIZE cell)
{
    if (cell.cx <= 0 || cell.cy <= 0)
        return false;
    if (bytes.size() < kFileHeaderSize + 40 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint64_t size = bytes.size();
    const std::uint64_t pixelOffset = ReadU32(bytes, 10);
    const std::uint32_t infoSize = ReadU32(bytes, 14);
    // BITMAPINFOHEADER and its later, longer versions; the older core header
    // and unknown sizes are refused.
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return false;
    if (kFileHeaderSize + infoSize > size)
        return false;

    const std::int64_t width = ReadI32(bytes, 18);
    const std::int64_t height = ReadI32(bytes, 22);
    const WORD planes = ReadU16(bytes, 26);
    const WORD bits = ReadU16(bytes, 28);
    const DWORD compression = ReadU32(bytes, 30);
    const std::uint64_t coloursUsed = ReadU32(bytes, 46);

    if (planes != 1)
        return false;
    if (width <= 0 || width % cell.cx != 0 || width / cell.cx > CMFCToolBarImages::kMaxCells)
        return false;
    if (std::llabs(height) != cell.cy)
        return false;
    const bool topDown = height < 0;

    switch (compression) {
    case BI_RGB:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        break;
    case BI_RLE8:
        if (bits != 8 || topDown)
            return false;
        break;
    case BI_RLE4:
        if (bits != 4 || topDown)
            return false;
        break;
    case BI_BITFIELDS:
        if (bits != 16 && bits != 32)
            return false;
        break;
    default:
        return false;
    }

    // What lies between the headers and the pixels: the colour masks of a
    // plain info header, then the palette.
    std::uint64_t tables = kFileHeaderSize + infoSize;
    if (compression == BI_BITFIELDS && infoSize == 40)
        tables += 12;
    if (bits <= 8) {
        const std::uint64_t maxColours = std::uint64_t{1} << bits;
        const std::uint64_t colours = coloursUsed == 0 ? maxColours : coloursUsed;
        if (colours > maxColours)
            return false;
        tables += 4 * colours;
    }
    if (pixelOffset < tables || pixelOffset >= size)
        return false;

    if (compression == BI_RGB || compression == BI_BITFIELDS) {
        const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
        if (pixelOffset + stride * static_cast<std::uint64_t>(cell.cy) > size)
            return false;
    }
    return true;
}

} // namespace

CMFCToolBarImages::~CMFCToolBarImages()
{
    // The toolbars must not draw from a set that is gone.
    if (RegisteredUserImages() == this)
        RegisteredUserImages() = nullptr;
}

CMFCToolBarImages*& CMFCToolBarImages::RegisteredUserImages()
{
    static CMFCToolBarImages* registered = nullptr;
    return registered;
}

BOOL CMFCToolBarImages::DecodeBitmap(std::span<const BYTE> bytes, SIZE cell, ToolBarImagesBitmap& out)
{
    out = ToolBarImagesBitmap{};
    if (!HeaderFits(bytes, cell))
        return FALSE;
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"))
        return FALSE;
    if (image.width() != ReadI32(bytes, 18) || image.height() != cell.cy)
        return FALSE;
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return FALSE;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width),
                    image.constScanLine(y), static_cast<std::size_t>(out.width) * sizeof(std::uint32_t));
    return TRUE;
}

BOOL CMFCToolBarImages::Load(LPCTSTR lpszBmpFileName, DWORD nMaxFileSize)
{
    m_bitmap = ToolBarImagesBitmap{};
    if (!lpszBmpFileName)
        return FALSE;
    // The program names the file the Windows way (".\\UserImages.bmp"); a
    // backslash is never part of a Windows file name, so it is a separator.
    QString path = QString::fromUtf8(lpszBmpFileName);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only a regular file: a FIFO or a device would block or never end.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() > static_cast<qint64>(nMaxFileSize))
        return FALSE;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    // Read one byte past the limit: the file may have grown since it was
    // measured, and a file over the limit is refused whatever its header says.
    const QByteArray bytes = file.read(static_cast<qint64>(nMaxFileSize) + 1);
    if (bytes.size() > static_cast<qsizetype>(nMaxFileSize))
        return FALSE;
    ToolBarImagesBitmap bitmap;
    if (!DecodeBitmap(std::span(reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
                      m_sizeImage, bitmap))
        return FALSE;
    m_bitmap = std::move(bitmap);
    return TRUE;
}

int CMFCToolBarImages::GetCount() const
{
    return IsValid() ? m_bitmap.width / m_sizeImage.cx : 0;
}

BOOL CMFCToolBarImages::GetImage(int iImage, QImage& image) const
{
    image = QImage();
    if (iImage < 0 || iImage >= GetCount())
        return FALSE;
    image = QImage(m_sizeImage.cx, m_sizeImage.cy, QImage::Format_ARGB32);
    for (int y = 0; y < m_sizeImage.cy; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint32_t* source =
            m_bitmap.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_bitmap.width) +
            static_cast<std::size_t>(iImage) * static_cast<std::size_t>(m_sizeImage.cx);
        for (int x = 0; x < m_sizeImage.cx; ++x)
            line[x] = source[x] == kLightGrey ? 0u : source[x];
    }
    return TRUE;
}
