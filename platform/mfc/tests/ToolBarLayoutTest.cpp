// The saved toolbar layout: what is written reads back the same, and
// damaged or hostile bytes yield the part that was whole, never more.

#include "platform/mfc/ToolBarLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr UINT kFirst = 59432;
constexpr UINT kLast = 59441;

ToolBarLayout Sample()
{
    ToolBarLayout layout;
    layout.bStandardChanged = TRUE;
    layout.standardButtons = {{57600, -1}, {0, -1}, {57601, -1}};
    layout.userBars = {
        {kFirst, "Mine", TRUE, {{32771, 2}, {0, -1}, {57664, -1, "Info \xC3\xBC", FALSE, TRUE}, {57600, -1, "", TRUE, TRUE}}},
        {kFirst + 3, "Zweite Leiste \xC3\xA4", FALSE, {}},
    };
    return layout;
}

bool Known(UINT nID)
{
    static const std::set<UINT> known = {57600, 57601, 57664, 32771};
    return known.count(nID) != 0;
}

TEST(ToolBarLayoutTest, RoundTrip)
{
    for (const ToolBarLayout& layout : {ToolBarLayout(), Sample()}) {
        ToolBarLayout read;
        ASSERT_TRUE(DecodeToolBarLayout(EncodeToolBarLayout(layout), read));
        EXPECT_EQ(read, layout);
    }
}

TEST(ToolBarLayoutTest, WrongTagOrVersionIsRefused)
{
    const std::vector<BYTE> good = EncodeToolBarLayout(Sample());
    struct Case {
        const char* what;
        size_t at;
        BYTE value;
    };
    const Case cases[] = {{"tag", 0, 'X'}, {"tag end", 3, 0}, {"version", 4, 3}, {"version 0", 4, 0}, {"version high byte", 5, 1}};
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = good;
        bytes[c.at] = c.value;
        ToolBarLayout read = Sample();
        EXPECT_FALSE(DecodeToolBarLayout(bytes, read)) << c.what;
        EXPECT_EQ(read, ToolBarLayout()) << c.what;
    }
    ToolBarLayout read;
    EXPECT_FALSE(DecodeToolBarLayout({}, read));
    const std::vector<BYTE> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    EXPECT_FALSE(DecodeToolBarLayout(text, read));
}

// A layout saved before buttons had texts and appearance: each button shows
// its command's image.
TEST(ToolBarLayoutTest, VersionOneStillReads)
{
    const std::vector<BYTE> bytes = {'K', 'T', 'B', 'L', 1, 0,
                                     1, 2, 0, 0x00, 0xE1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                     1, 0x28, 0xE8, 0, 0, 1, 2, 'M', 'e', 1, 0, 0x03, 0x80, 0, 0, 1, 0, 0, 0};
    ToolBarLayout read;
    ASSERT_TRUE(DecodeToolBarLayout(bytes, read));
    ToolBarLayout expected;
    expected.bStandardChanged = TRUE;
    expected.standardButtons = {{57600, -1}, {0, -1}};
    expected.userBars = {{kFirst, "Me", TRUE, {{32771, 1}}}};
    EXPECT_EQ(read, expected);
}

// Cut anywhere, the bytes give a prefix of the layout: the standard bar
// whole or not at all, then the user bars read in full.
TEST(ToolBarLayoutTest, TruncatedBytesGiveTheWholePart)
{
    const ToolBarLayout full = Sample();
    const std::vector<BYTE> bytes = EncodeToolBarLayout(full);
    // The standard bar ends where the count of user bars begins.
    ToolBarLayout standardOnly = full;
    standardOnly.userBars.clear();
    const size_t standardEnd = EncodeToolBarLayout(standardOnly).size() - 1;
    size_t lastBars = 0;
    for (size_t length = 0; length < bytes.size(); ++length) {
        ToolBarLayout read;
        const BOOL ok = DecodeToolBarLayout(std::span(bytes.data(), length), read);
        EXPECT_EQ(ok, length >= 6) << length;
        EXPECT_EQ(read.bStandardChanged != FALSE, length >= standardEnd) << length;
        EXPECT_EQ(read.standardButtons, read.bStandardChanged ? full.standardButtons : decltype(full.standardButtons){})
            << length;
        ASSERT_LE(read.userBars.size(), full.userBars.size());
        for (size_t i = 0; i < read.userBars.size(); ++i)
            EXPECT_EQ(read.userBars[i], full.userBars[i]) << length;
        EXPECT_GE(read.userBars.size(), lastBars) << length;
        lastBars = read.userBars.size();
    }
    EXPECT_EQ(lastBars, 1u);
}

TEST(ToolBarLayoutTest, ForgedCountsStopTheReader)
{
    std::vector<BYTE> bytes = EncodeToolBarLayout(ToolBarLayout());
    // One user bar that claims 65535 buttons with none following.
    bytes.back() = 1;
    for (BYTE b : std::initializer_list<BYTE>{0x28, 0xE8, 0, 0, 1, 1, 'A', 0xFF, 0xFF})
        bytes.push_back(b);
    ToolBarLayout read;
    EXPECT_TRUE(DecodeToolBarLayout(bytes, read));
    EXPECT_TRUE(read.userBars.empty());
}

TEST(ToolBarLayoutTest, SanitizeKeepsWhatTheFrameCanRestore)
{
    ToolBarLayout layout = Sample();
    layout.standardButtons.push_back({4242, -1});
    layout.userBars[0].buttons.push_back({4242, -1});
    layout.userBars[0].buttons.push_back({57600, 99});
    layout.userBars[0].buttons.push_back({57601, -1, "blank", FALSE, FALSE});
    layout.userBars[0].buttons.push_back({0, 1, "separator", FALSE, TRUE});
    layout.userBars.push_back({kFirst, "duplicate", TRUE, {{57600, -1}}});
    layout.userBars.push_back({kLast + 1, "beyond", TRUE, {}});
    layout.userBars.push_back({kFirst - 1, "before", TRUE, {}});
    for (UINT nID = kFirst + 4; nID <= kLast; ++nID)
        layout.userBars.push_back({nID, "more", TRUE, {}});

    const ToolBarLayout kept = SanitizeToolBarLayout(layout, kFirst, kLast, 3, Known);
    const std::vector<ToolBarLayoutButton> standard = {{57600, -1}, {0, -1}, {57601, -1}};
    EXPECT_EQ(kept.standardButtons, standard);
    ASSERT_EQ(kept.userBars.size(), 8u);
    EXPECT_EQ(kept.userBars[0].strName, "Mine");
    const std::vector<ToolBarLayoutButton> mine = {{32771, 2},
                                                   {0, -1},
                                                   {57664, -1, "Info \xC3\xBC", FALSE, TRUE},
                                                   {57600, -1, "", TRUE, TRUE},
                                                   {57600, -1},
                                                   {57601, -1, "blank", TRUE, FALSE},
                                                   {0, -1}};
    EXPECT_EQ(kept.userBars[0].buttons, mine);
    std::set<UINT> ids;
    for (const ToolBarLayoutBar& bar : kept.userBars) {
        EXPECT_GE(bar.nID, kFirst);
        EXPECT_LE(bar.nID, kLast);
        EXPECT_TRUE(ids.insert(bar.nID).second) << bar.nID;
    }
}

TEST(ToolBarLayoutTest, SanitizeWithoutUserImagesDropsImageIndices)
{
    const ToolBarLayout kept = SanitizeToolBarLayout(Sample(), kFirst, kLast, 0, Known);
    for (const ToolBarLayoutBar& bar : kept.userBars)
        for (const ToolBarLayoutButton& button : bar.buttons)
            EXPECT_EQ(button.iUserImage, -1);
}

} // namespace
