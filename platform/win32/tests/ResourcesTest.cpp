// Resource lookups by id and the toolbar record reader, over a small set of
// the test's own.
#include "platform/win32/Resources.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Id 3 is shared by several kinds while the dialog has only id 5, so a lookup that searched the
// wrong kind's table would be noticed.
ResourceSet SmallSet()
{
    ResourceSet set;
    set.strings = {{7, "seven"}, {8, ""}};
    set.menus[3].items.push_back(MENUITEMTEMPLATE{MF_STRING, 40, "&Go", {}});
    set.accelerators[3] = {ACCEL{FVIRTKEY | FCONTROL, 'G', 40}};
    set.dialogs[5].title = "Box";
    // Encodes to 14 bytes: an 8-byte header and three 2-byte entries, the middle one a separator.
    set.toolbars[3] = EncodeToolBarData(16, 15, std::vector<WORD>{40, 0, 41});
    set.toolbars[4] = {1, 0, 16, 0}; // cut short
    set.bitmaps[3] = ":/nowhere/bar.bmp";
    set.icons[3].images[16] = ":/nowhere/icon.png";
    return set;
}

class ResourcesTest : public testing::Test {
protected:
    void SetUp() override { SetModuleResources(SmallSet()); }
    // The set is shared by the whole process, so it is emptied again to keep one test's resources
    // out of the next.
    void TearDown() override { SetModuleResources(ResourceSet{}); }
};

TEST_F(ResourcesTest, FindsEachKindById)
{
    ASSERT_NE(FindMenu(3), nullptr);
    EXPECT_EQ(FindMenu(3)->items.at(0).mtString, "&Go");
    ASSERT_NE(FindAccelerators(3), nullptr);
    EXPECT_EQ(FindAccelerators(3)->at(0).cmd, 40);
    ASSERT_NE(FindDialog(5), nullptr);
    EXPECT_EQ(FindDialog(5)->title, "Box");
    EXPECT_EQ(FindBitmap(3), ":/nowhere/bar.bmp");
    ASSERT_NE(FindIcon(3), nullptr);
    EXPECT_EQ(FindIcon(3)->images.at(16), ":/nowhere/icon.png");
}

TEST_F(ResourcesTest, AbsentIdsFindNothing)
{
    // Ids 5 and 3 do exist, but for other kinds; a lookup must not cross over between them.
    EXPECT_EQ(FindMenu(5), nullptr);
    EXPECT_EQ(FindAccelerators(5), nullptr);
    EXPECT_EQ(FindDialog(3), nullptr);
    EXPECT_EQ(FindIcon(5), nullptr);
    EXPECT_EQ(FindBitmap(5), "");
    CToolBarData data;
    // Set to a non-zero value first, so the 0 below proves that a missing record clears the output
    // too.
    data.wVersion = 9;
    EXPECT_FALSE(LoadToolBarData(9, data));
    EXPECT_EQ(data.wVersion, 0);
}

TEST_F(ResourcesTest, LoadStringCopiesOrClears)
{
    std::string text = "old";
    EXPECT_TRUE(LoadString(7, text));
    EXPECT_EQ(text, "seven");
    EXPECT_TRUE(LoadString(8, text)); // present but empty is still present
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_FALSE(LoadString(9, text));
    EXPECT_EQ(text, "");
}

TEST_F(ResourcesTest, ReplacingTheSetForgetsTheOldOne)
{
    // Replaces the set that SetUp installed; nothing of it may be merged into the new one.
    SetModuleResources(ResourceSet{});
    std::string text;
    EXPECT_FALSE(LoadString(7, text));
    EXPECT_EQ(FindMenu(3), nullptr);
    EXPECT_TRUE(GetModuleResources().strings.empty());
}

TEST_F(ResourcesTest, ToolBarRecordRoundTrips)
{
    CToolBarData data;
    ASSERT_TRUE(LoadToolBarData(3, data));
    EXPECT_EQ(data.wVersion, 1);
    EXPECT_EQ(data.wWidth, 16);
    EXPECT_EQ(data.wHeight, 15);
    EXPECT_EQ(data.items, (std::vector<WORD>{40, 0, 41}));
    // Three entries, of which the 0 is a separator, leave two buttons.
    EXPECT_EQ(data.ButtonCount(), 2);
    // Record 4 is present but stops halfway through its header, so this failure comes from
    // decoding and not from the lookup.
    EXPECT_FALSE(LoadToolBarData(4, data));
}

TEST(ToolBarRecordTest, BytesAreLittleEndian)
{
    // Both ids have differing bytes, so a swapped order would show: 0xE100 is stored as 00 E1 and
    // 0x8003 as 03 80.
    const std::vector<BYTE> bytes = EncodeToolBarData(16, 15, std::vector<WORD>{0xE100, 0x8003});
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 16, 0, 15, 0, 2, 0, 0x00, 0xE1, 0x03, 0x80}));
    CToolBarData data;
    ASSERT_TRUE(DecodeToolBarData(bytes, data));
    EXPECT_EQ(data.items, (std::vector<WORD>{0xE100, 0x8003}));
}

TEST(ToolBarRecordTest, EmptyButWellFormedRecordIsAccepted)
{
    CToolBarData data;
    // A count of 0 makes the required length 8 + 2 x 0 = 8 bytes, the header alone.
    EXPECT_TRUE(DecodeToolBarData(std::vector<BYTE>{1, 0, 16, 0, 15, 0, 0, 0}, data));
    EXPECT_TRUE(data.items.empty());
}

struct MalformedRecord {
    const char* name;
    std::vector<BYTE> bytes;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const MalformedRecord& r, std::ostream* os) { *os << r.name; }

class MalformedToolBarRecordTest : public testing::TestWithParam<MalformedRecord> {};

TEST_P(MalformedToolBarRecordTest, IsRefusedAndLeavesNothing)
{
    CToolBarData data;
    // Filled with leftovers beforehand, so the checks below show that a refusal clears the output.
    data.wVersion = 7;
    data.items = {1, 2, 3};
    EXPECT_FALSE(DecodeToolBarData(GetParam().bytes, data));
    EXPECT_EQ(data.wVersion, 0);
    EXPECT_EQ(data.wWidth, 0);
    EXPECT_EQ(data.wHeight, 0);
    EXPECT_TRUE(data.items.empty());
}

// The length cases miss 8 + 2 x count from both sides: CountBeyondBytes needs 14 bytes and has 12,
// while TrailingEntry needs 10 and has 12. VersionHighByte reads as 257, which catches a reader
// that looks at the low byte only. The names become part of the test names, so they must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Records, MalformedToolBarRecordTest,
    testing::Values(
        MalformedRecord{"Empty", {}},
        MalformedRecord{"ShortHeader", {1, 0, 16, 0, 15, 0, 0}},
        MalformedRecord{"VersionZero", {0, 0, 16, 0, 15, 0, 1, 0, 0x00, 0xE1}},
        MalformedRecord{"VersionTwo", {2, 0, 16, 0, 15, 0, 1, 0, 0x00, 0xE1}},
        MalformedRecord{"VersionHighByte", {1, 1, 16, 0, 15, 0, 1, 0, 0x00, 0xE1}},
        MalformedRecord{"ZeroWidth", {1, 0, 0, 0, 15, 0, 1, 0, 0x00, 0xE1}},
        MalformedRecord{"ZeroHeight", {1, 0, 16, 0, 0, 0, 1, 0, 0x00, 0xE1}},
        MalformedRecord{"CountBeyondBytes", {1, 0, 16, 0, 15, 0, 3, 0, 0x00, 0xE1, 0x01, 0xE1}},
        MalformedRecord{"HugeCount", {1, 0, 16, 0, 15, 0, 0xFF, 0xFF, 0x00, 0xE1}},
        MalformedRecord{"TrailingEntry", {1, 0, 16, 0, 15, 0, 1, 0, 0x00, 0xE1, 0x01, 0xE1}},
        MalformedRecord{"OddTrailingByte", {1, 0, 16, 0, 15, 0, 1, 0, 0x00, 0xE1, 0x01}}),
    [](const testing::TestParamInfo<MalformedRecord>& p) { return std::string(p.param.name); });

TEST(ResourceFileTest, MissingFileReadsAsNothing)
{
    // Starts non-empty, so the failed read must clear it.
    std::vector<BYTE> bytes = {1, 2, 3};
    EXPECT_FALSE(LoadResourceFile(":/no/such/file.bmp", bytes));
    EXPECT_TRUE(bytes.empty());
}

} // namespace
