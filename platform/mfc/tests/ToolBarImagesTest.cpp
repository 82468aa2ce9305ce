// Button images from a bitmap file: what is accepted, what is refused
// without a word, and the pixels that come out.
#include "platform/mfc/ToolBarImages.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Colours are 0xAARRGGBB. Grey comes first, so it is palette index 0, and it is the colour the
// image set turns transparent.
constexpr std::uint32_t kGrey = 0xFFC0C0C0u;
constexpr std::array<std::uint32_t, 4> kColours = {kGrey, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};

// The colour the test bitmaps hold at (x, y), top row 0, for a format with
// `colours` colours available.
std::uint32_t PatternColour(int x, int y, int colours)
{
    // Gives diagonal stripes three pixels wide: (7, 2) has index (2 + 2) % 4 = 0, which is grey.
    // With four colours, row 0 starts with index 0 and row 14 with index 2, so a picture read
    // upside down does not match.
    return kColours[static_cast<std::size_t>((x / 3 + y) % colours)];
}

// A BMP file built field by field, so that each field can be made wrong.
struct BmpShape {
    std::int32_t width = 16;
    std::int32_t height = 15;
    WORD bits = 24;
    WORD planes = 1;
    DWORD compression = 0;
    DWORD infoSize = 40;
    std::optional<DWORD> coloursUsed;
    std::optional<DWORD> pixelOffset;
    std::size_t trailing = 0;
    std::optional<std::size_t> truncateTo;
};

// Writes the lowest byte first, as BMP files store numbers: 0x1234 in two bytes becomes 34 12. A
// field that does not fit whole is left out, never written in part.
void PutBytes(std::vector<BYTE>& b, std::size_t at, std::uint32_t v, std::size_t count)
{
    if (at + count > b.size())
        return;
    BYTE* p = b.data() + at;
    for (std::size_t i = 0; i < count; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

void Put16(std::vector<BYTE>& b, std::size_t at, std::uint32_t v) { PutBytes(b, at, v, 2); }
void Put32(std::vector<BYTE>& b, std::size_t at, std::uint32_t v) { PutBytes(b, at, v, 4); }

std::vector<BYTE> MakeBmp(const BmpShape& shape)
{
    // The header gets the raw width and height, but the buffer is sized from usable ones. A width
    // of 0x7FFFFFF0 is thus claimed by a small file with the pixels of one cell, and the test
    // needs no huge allocation.
    const int w = shape.width > 0 && shape.width < 100000 ? shape.width : 16;
    // Widened to 64 bits before negating, because the most negative 32-bit height has no positive
    // 32-bit counterpart.
    const std::int64_t tall = shape.height < 0 ? -std::int64_t{shape.height} : shape.height;
    const int h = tall != 0 && tall < 100 ? static_cast<int>(tall) : 15;
    const int paletteSize = shape.bits <= 8 ? (1 << shape.bits) : 0;
    const int colours = shape.bits == 1 ? 2 : 4;
    // With compression 3, a 40-byte header is followed by three colour masks of four bytes. A
    // longer header holds them inside itself, so they take no extra room.
    const std::size_t masks = (shape.compression == 3 && shape.infoSize == 40) ? 12 : 0;
    // The pixels follow the file header, info header, masks and palette: 14 + 40 = 54 at 24 bits,
    // and 54 + 4 * 256 = 1078 at 8 bits.
    const std::size_t offset = 14 + shape.infoSize + masks + 4 * static_cast<std::size_t>(paletteSize);
    // Rows are padded to a multiple of four bytes. At 1 bit, 48 pixels need 6 bytes and take (48 +
    // 31) / 32 * 4 = 8; at 24 bits, 16 pixels take exactly 48.
    const std::size_t stride = ((static_cast<std::size_t>(w) * shape.bits + 31) / 32) * 4;

    std::vector<BYTE> b(offset + stride * static_cast<std::size_t>(h), 0);
    Put16(b, 0, 'B' | 'M' << 8);
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, shape.pixelOffset.value_or(static_cast<DWORD>(offset)));
    Put32(b, 14, shape.infoSize);
    Put32(b, 18, static_cast<std::uint32_t>(shape.width));
    Put32(b, 22, static_cast<std::uint32_t>(shape.height));
    Put16(b, 26, shape.planes);
    Put16(b, 28, shape.bits);
    Put32(b, 30, shape.compression);
    // Zero stands for the full palette of the bit depth, which is why the default needs no count.
    Put32(b, 46, shape.coloursUsed.value_or(0));
    // The masks begin at byte 54 in both cases, right behind a short header or at the same place
    // within a long one. At 16 bits they give five bits to each colour.
    if (masks || (shape.compression == 3 && shape.infoSize > 40)) {
        const std::size_t at = 14 + 40;
        const bool five = shape.bits == 16;
        Put32(b, at, five ? 0x7C00 : 0x00FF0000);
        Put32(b, at + 4, five ? 0x03E0 : 0x0000FF00);
        Put32(b, at + 8, five ? 0x001F : 0x000000FF);
    }
    // The pattern uses at most four colours, so the remaining palette entries stay zero. An entry
    // is stored as blue, green, red and an unused byte.
    for (int i = 0; i < paletteSize && i < 4; ++i) {
        const std::uint32_t c = kColours[static_cast<std::size_t>(i)];
        const std::size_t at = 14 + shape.infoSize + masks + 4 * static_cast<std::size_t>(i);
        b[at] = static_cast<BYTE>(c);
        b[at + 1] = static_cast<BYTE>(c >> 8);
        b[at + 2] = static_cast<BYTE>(c >> 16);
    }
    // Here row counts in file order and y from the top of the picture. With height 15, the first
    // row in the file is y = 14; with height -15 it is y = 0.
    for (int row = 0; row < h; ++row) {
        // Bottom-up unless the height is negative.
        const int y = shape.height > 0 ? h - 1 - row : row;
        const std::size_t line = offset + stride * static_cast<std::size_t>(row);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = PatternColour(x, y, colours);
            const std::size_t index = static_cast<std::size_t>((x / 3 + y) % colours);
            // Below 8 bits, the leftmost pixel takes the highest bits of its byte: index 1 at x =
            // 3 sets 0x10 at 1 bit and 0x01 at 4 bits. Combining with |= relies on the buffer
            // starting as zeros.
            switch (shape.bits) {
            case 1:
                b[line + static_cast<std::size_t>(x) / 8] |= static_cast<BYTE>(index << (7 - x % 8));
                break;
            case 4:
                b[line + static_cast<std::size_t>(x) / 2] |= static_cast<BYTE>(x % 2 ? index : index << 4);
                break;
            case 8:
                b[line + static_cast<std::size_t>(x)] = static_cast<BYTE>(index);
                break;
            case 16: {
                // Keeps the top five bits of each colour, so full red becomes 0x7C00. Grey 0xC0
                // shrinks to 24 and need not widen back to 0xC0, so the 16-bit formats are not
                // compared by colour.
                const std::uint32_t v = ((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F);
                Put16(b, line + 2 * static_cast<std::size_t>(x), v);
                break;
            }
            case 24:
            case 32: {
                // At 32 bits the fourth byte stays zero, yet the format test expects opaque
                // pixels, so the decoder must not take it as alpha.
                const std::size_t at = line + static_cast<std::size_t>(x) * (shape.bits / 8);
                b[at] = static_cast<BYTE>(c);
                b[at + 1] = static_cast<BYTE>(c >> 8);
                b[at + 2] = static_cast<BYTE>(c >> 16);
                break;
            }
            default:
                break;
            }
        }
    }
    // Runs after the size field was written, so that field still gives the natural length when
    // bytes are added or cut. Cutting comes last and never lengthens the file.
    b.resize(b.size() + shape.trailing, 0);
    if (shape.truncateTo && *shape.truncateTo < b.size())
        b.resize(*shape.truncateTo);
    return b;
}

// A bitmap of `cells` cells, 24 bits per pixel, padded at the end to
// exactly `fileSize` bytes.
std::vector<BYTE> MakeBmpOfSize(int cells, std::size_t fileSize)
{
    BmpShape shape;
    shape.width = 16 * cells;
    const std::size_t natural = MakeBmp(shape).size();
    // The requested size must not be below the natural one, as the unsigned difference would wrap.
    // For 1137 cells the natural size is 54 + 54576 * 15 = 818694, so 506 bytes are added to reach
    // 819200.
    shape.trailing = fileSize - natural;
    return MakeBmp(shape);
}

// Gives each test a fresh directory of its own and the path of a bitmap in it that does not exist
// yet. Tests create that file through Write or by their own means.
class ToolBarImagesFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process ID keeps parallel runs apart and the test name keeps tests apart. A
        // parameterised name holds a slash, as in LoadsNothing/Fifo, so the path can be two levels
        // deep and needs create_directories.
        m_dir = fs::temp_directory_path() /
                ("toolbar-images-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = (m_dir / "UserImages.bmp").string();
    }
    void TearDown() override
    {
        // The overloads taking an error code do not throw, so a failed cleanup cannot fail a test
        // that passed.
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    void Write(const std::vector<BYTE>& bytes) const
    {
        // Opening truncates, so a second Write in a test replaces the first file. The stream
        // closes on return, which puts the bytes in place before Load reads them.
        std::ofstream out(m_file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path m_dir;
    std::string m_file;
};

TEST_F(ToolBarImagesFileTest, LoadsAStripOfCells)
{
    BmpShape shape;
    shape.width = 16 * 5;
    Write(MakeBmp(shape));
    CMFCToolBarImages images;
    ASSERT_TRUE(images.Load(m_file.c_str()));
    EXPECT_TRUE(images.IsValid());
    EXPECT_EQ(images.GetCount(), 5);
    EXPECT_EQ(images.GetImageSize().cx, 16);
    EXPECT_EQ(images.GetImageSize().cy, 15);
}

TEST_F(ToolBarImagesFileTest, FileOfExactlyTheLimitIsAccepted)
{
    // 1137 is the largest number of cells that fits the limit, since another 720 bytes for one
    // more cell would pass it. The limit itself is still allowed.
    const std::vector<BYTE> bytes = MakeBmpOfSize(1137, 819200);
    ASSERT_EQ(bytes.size(), 819200u);
    Write(bytes);
    CMFCToolBarImages images;
    EXPECT_TRUE(images.Load(m_file.c_str(), 819200));
    EXPECT_EQ(images.GetCount(), 1137);
}

TEST_F(ToolBarImagesFileTest, OneByteOverTheLimitIsRefused)
{
    const std::vector<BYTE> bytes = MakeBmpOfSize(1137, 819201);
    ASSERT_EQ(bytes.size(), 819201u);
    // The same bytes decode: only the size is at fault.
    ToolBarImagesBitmap bitmap;
    // DecodeBitmap takes no size limit, so its success here leaves the file size as the one reason
    // for the refusal below.
    ASSERT_TRUE(CMFCToolBarImages::DecodeBitmap(bytes, SIZE{16, 15}, bitmap));
    Write(bytes);
    CMFCToolBarImages images;
    EXPECT_FALSE(images.Load(m_file.c_str(), 819200));
    EXPECT_FALSE(images.IsValid());
    EXPECT_EQ(images.GetCount(), 0);
}

// The same object loads after a refusal, so a failed Load leaves nothing behind that blocks the
// next one.
TEST_F(ToolBarImagesFileTest, DefaultLimitIs819200Bytes)
{
    Write(MakeBmpOfSize(1137, 819201));
    CMFCToolBarImages images;
    EXPECT_FALSE(images.Load(m_file.c_str()));
    Write(MakeBmpOfSize(1137, 819200));
    EXPECT_TRUE(images.Load(m_file.c_str()));
}

// A file that cannot be read as a file: each leaves the set empty.
struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path& dir, const std::string& file)> make;
};

// GoogleTest finds this by its name and prints the case name in messages in place of the raw bytes
// of the structure.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class ToolBarImagesUnreadableTest : public ToolBarImagesFileTest,
                                    public testing::WithParamInterface<UnreadableCase> {};

TEST_P(ToolBarImagesUnreadableTest, LoadsNothing)
{
    GetParam().make(m_dir, m_file);
    CMFCToolBarImages images;
    EXPECT_FALSE(images.Load(m_file.c_str()));
    EXPECT_FALSE(images.IsValid());
    EXPECT_EQ(images.GetCount(), 0);
}

// A plain blocking open of the pipe would wait for a writer that never comes, so Load has to
// return without waiting or the test hangs. The last argument turns case names into test names,
// which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Files, ToolBarImagesUnreadableTest,
    testing::Values(
        UnreadableCase{"Absent", [](const fs::path&, const std::string&) {}},
        UnreadableCase{"Directory", [](const fs::path&, const std::string& f) { fs::create_directory(f); }},
        UnreadableCase{"DanglingLink",
                       [](const fs::path& d, const std::string& f) { fs::create_symlink(d / "gone.bmp", f); }},
        UnreadableCase{"Fifo", [](const fs::path&, const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        UnreadableCase{"Empty", [](const fs::path&, const std::string& f) { std::ofstream out(f); }}),
    [](const testing::TestParamInfo<UnreadableCase>& p) { return std::string(p.param.name); });

TEST_F(ToolBarImagesFileTest, FileWithoutReadPermissionLoadsNothing)
{
    Write(MakeBmp(BmpShape{}));
    fs::permissions(m_file, fs::perms::none);
    // A privileged user such as root can open the file even without permission bits, and then the
    // test has nothing to show, so it is skipped.
    if (std::ifstream(m_file).good())
        GTEST_SKIP() << "this user reads files regardless of permissions";
    CMFCToolBarImages images;
    EXPECT_FALSE(images.Load(m_file.c_str()));
}

TEST_F(ToolBarImagesFileTest, WindowsStyleRelativeNameFindsTheFileInTheWorkingDirectory)
{
    Write(MakeBmp(BmpShape{}));
    const fs::path previous = fs::current_path();
    fs::current_path(m_dir);
    CMFCToolBarImages images;
    // The result is kept and checked after the working directory is restored. The directory
    // belongs to the whole process, and later tests must not be left in one that TearDown removes.
    const BOOL loaded = images.Load(".\\UserImages.bmp");
    fs::current_path(previous);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(images.GetCount(), 1);
}

TEST_F(ToolBarImagesFileTest, NullNameLoadsNothing)
{
    CMFCToolBarImages images;
    EXPECT_FALSE(images.Load(nullptr));
}

TEST_F(ToolBarImagesFileTest, FailedLoadEmptiesAnEarlierSet)
{
    Write(MakeBmp(BmpShape{}));
    CMFCToolBarImages images;
    ASSERT_TRUE(images.Load(m_file.c_str()));
    BmpShape bad;
    // A width of 24 is one and a half cells, so the second file is refused; the count of 0 shows
    // that the first set is not kept.
    bad.width = 24;
    Write(MakeBmp(bad));
    EXPECT_FALSE(images.Load(m_file.c_str()));
    EXPECT_EQ(images.GetCount(), 0);
}

// Bytes that are not a bitmap of 16 x 15 cells.
struct BadBytesCase {
    const char* name;
    std::function<std::vector<BYTE>()> make;
};

void PrintTo(const BadBytesCase& c, std::ostream* os) { *os << c.name; }

// Wraps a change to the default shape as a case. The inner function copies the change because it
// runs in the test itself, long after this call has returned.
BadBytesCase Shaped(const char* name, std::function<void(BmpShape&)> change)
{
    return BadBytesCase{name, [change] {
                            BmpShape shape;
                            change(shape);
                            return MakeBmp(shape);
                        }};
}

class ToolBarImagesBadBytesTest : public ToolBarImagesFileTest,
                                  public testing::WithParamInterface<BadBytesCase> {};

TEST_P(ToolBarImagesBadBytesTest, DecodesToNothing)
{
    const std::vector<BYTE> bytes = GetParam().make();
    ToolBarImagesBitmap bitmap;
    // A width set beforehand shows that a failed decode resets the output and does not merely
    // leave it alone.
    bitmap.width = 3;
    EXPECT_FALSE(CMFCToolBarImages::DecodeBitmap(bytes, SIZE{16, 15}, bitmap));
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_TRUE(bitmap.pixels.empty());
    // And as a file.
    Write(bytes);
    CMFCToolBarImages images;
    EXPECT_FALSE(images.Load(m_file.c_str()));
    EXPECT_EQ(images.GetCount(), 0);
}

// Most cases spoil a good file of 54 + 48 * 15 = 774 bytes in one way. "TruncatedPixels" keeps 773
// of them, so a single missing byte is enough. "InfoHeaderBeyondFile" claims a header ending at 14
// + 124 = 138 in a file of 100 bytes. "RleWithWrongDepth" asks for 8-bit run-length coding at 24
// bits, and "TooManyColours" asks for 257 entries where 8 bits can address 256.
INSTANTIATE_TEST_SUITE_P(Bytes, ToolBarImagesBadBytesTest,
    testing::Values(
        BadBytesCase{"Text", [] { const std::string words = "this is not a bitmap at all, just words"; return std::vector<BYTE>(words.begin(), words.end()); }},
        BadBytesCase{"PngSignature", [] { std::vector<BYTE> b = MakeBmp(BmpShape{}); const BYTE png[] = {0x89, 'P', 'N', 'G'}; std::copy(png, png + 4, b.begin()); return b; }},
        BadBytesCase{"HeaderOnly", [] { std::vector<BYTE> b = MakeBmp(BmpShape{}); b.resize(20); return b; }},
        Shaped("TruncatedPixels", [](BmpShape& s) { s.truncateTo = 54 + 48 * 15 - 1; }),
        Shaped("TruncatedHalf", [](BmpShape& s) { s.truncateTo = (54 + 48 * 15) / 2; }),
        Shaped("HugeWidth", [](BmpShape& s) { s.width = 0x7FFFFFF0; }),
        Shaped("WidthBeyondMaxCells", [](BmpShape& s) { s.width = 16 * (CMFCToolBarImages::kMaxCells + 1); }),
        Shaped("HugeHeight", [](BmpShape& s) { s.height = 0x7FFFFFFF; }),
        Shaped("MostNegativeHeight", [](BmpShape& s) { s.height = INT32_MIN; }),
        Shaped("NegativeWidth", [](BmpShape& s) { s.width = -16; }),
        Shaped("ZeroWidth", [](BmpShape& s) { s.width = 0; }),
        Shaped("WidthNotWholeCells", [](BmpShape& s) { s.width = 24; }),
        Shaped("WidthOneCellShort", [](BmpShape& s) { s.width = 15; }),
        Shaped("HeightSixteen", [](BmpShape& s) { s.height = 16; }),
        Shaped("HeightFourteen", [](BmpShape& s) { s.height = 14; }),
        Shaped("ZeroPlanes", [](BmpShape& s) { s.planes = 0; }),
        Shaped("SevenBits", [](BmpShape& s) { s.bits = 7; }),
        Shaped("JpegCompression", [](BmpShape& s) { s.compression = 4; }),
        Shaped("RleWithWrongDepth", [](BmpShape& s) { s.compression = 1; }),
        Shaped("TopDownRle", [](BmpShape& s) { s.bits = 8; s.compression = 1; s.height = -15; }),
        Shaped("CoreHeader", [](BmpShape& s) { s.infoSize = 12; }),
        Shaped("InfoHeaderBeyondFile", [](BmpShape& s) { s.infoSize = 124; s.truncateTo = 100; }),
        Shaped("TooManyColours", [](BmpShape& s) { s.bits = 8; s.coloursUsed = 257; }),
        Shaped("PixelsInsideHeader", [](BmpShape& s) { s.pixelOffset = 20; }),
        Shaped("PixelsBeyondFile", [](BmpShape& s) { s.pixelOffset = 0xFFFFFFF0; })),
    [](const testing::TestParamInfo<BadBytesCase>& p) { return std::string(p.param.name); });

TEST(ToolBarImagesDecodeTest, EmptyBytesDecodeToNothing)
{
    ToolBarImagesBitmap bitmap;
    EXPECT_FALSE(CMFCToolBarImages::DecodeBitmap({}, SIZE{16, 15}, bitmap));
}

// Formats that are accepted, with the colours they can hold exactly.
struct FormatCase {
    const char* name;
    WORD bits;
    DWORD compression;
    std::int32_t height;
    bool exactColours;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ToolBarImagesFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ToolBarImagesFormatTest, DecodesEveryPixel)
{
    const FormatCase& c = GetParam();
    BmpShape shape;
    // Three cells wide, so that 1-bit rows carry two bytes of padding, which the decoder has to
    // skip.
    shape.width = 48;
    shape.bits = c.bits;
    shape.compression = c.compression;
    shape.height = c.height;
    ToolBarImagesBitmap bitmap;
    ASSERT_TRUE(CMFCToolBarImages::DecodeBitmap(MakeBmp(shape), SIZE{16, 15}, bitmap));
    ASSERT_EQ(bitmap.width, 48);
    // The decoded height is 15 for the top-down case too: the sign gives the row order and is not
    // passed on.
    ASSERT_EQ(bitmap.height, 15);
    ASSERT_EQ(bitmap.pixels.size(), 48u * 15u);
    if (!c.exactColours)
        return;
    // Must agree with the number of colours MakeBmp uses, or the expected pattern differs from the
    // one in the file.
    const int colours = c.bits == 1 ? 2 : 4;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(bitmap.pixels[static_cast<std::size_t>(y * 48 + x)], PatternColour(x, y, colours))
                << "x " << x << " y " << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, ToolBarImagesFormatTest,
    testing::Values(
        FormatCase{"Mono", 1, 0, 15, true},
        FormatCase{"SixteenColours", 4, 0, 15, true},
        FormatCase{"Palette256", 8, 0, 15, true},
        FormatCase{"HighColour555", 16, 0, 15, false},
        FormatCase{"Bitfields555", 16, 3, 15, false},
        FormatCase{"TrueColour", 24, 0, 15, true},
        FormatCase{"TrueColourTopDown", 24, 0, -15, true},
        FormatCase{"Bgrx", 32, 0, 15, true},
        FormatCase{"Bitfields32", 32, 3, 15, true}),
    [](const testing::TestParamInfo<FormatCase>& p) { return std::string(p.param.name); });

TEST_F(ToolBarImagesFileTest, ImagesAreCellsWithLightGreyTransparent)
{
    BmpShape shape;
    shape.width = 32;
    Write(MakeBmp(shape));
    CMFCToolBarImages images;
    ASSERT_TRUE(images.Load(m_file.c_str()));
    for (int i = 0; i < 2; ++i) {
        QImage image;
        ASSERT_TRUE(images.GetImage(i, image));
        ASSERT_EQ(image.size(), QSize(16, 15));
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) {
                // Cell i starts at column 16 * i of the strip. The top left pixel of cell 1 is
                // column 16, index 16 / 3 % 4 = 1, so red, while that of cell 0 is grey and must
                // come out as 0, fully transparent.
                const std::uint32_t expected = PatternColour(16 * i + x, y, 4);
                EXPECT_EQ(image.pixel(x, y), expected == kGrey ? 0u : expected) << i << " " << x << " " << y;
            }
    }
    QImage image;
    // Valid indexes are 0 and 1 here, so 2 is the first one past the end. A refused call leaves
    // the fresh image null.
    EXPECT_FALSE(images.GetImage(2, image));
    EXPECT_TRUE(image.isNull());
    EXPECT_FALSE(images.GetImage(-1, image));
}

} // namespace
