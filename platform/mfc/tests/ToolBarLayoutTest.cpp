// The saved toolbar layout: what is written reads back the same, and
// damaged or hostile bytes are refused as a whole.

#include "platform/mfc/ToolBarLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>

namespace {

// Both ends count as valid, so 59432 to 59441 gives ten ids. The sanitizing tests step just
// outside each end, to 59431 and 59442.
constexpr UINT kFirst = 59432;
constexpr UINT kLast = 59441;

// Covers the shapes a button can take: a command with its own image (-1), a separator (id 0), user
// image 2, text without image, and image with text. The second bar is hidden and empty, and its id
// leaves a gap after the first. Several tests also use this layout to prefill an output, so it
// must stay different from an empty ToolBarLayout.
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

// Id 0 is not in the set, yet Sample() has separators and must pass sanitizing. Separators
// therefore have to be accepted without relying on this lookup.
bool Known(UINT nID)
{
    static const std::set<UINT> known = {57600, 57601, 57664, 32771};
    return known.count(nID) != 0;
}

using Read = ToolBarLayoutRead;

TEST(ToolBarLayoutTest, RoundTrip)
{
    ToolBarLayout full;
    full.bStandardChanged = TRUE;
    full.standardButtons.assign(ToolBarLayout::kMaxButtons, {57600, -1});
    // Fills every limit at once: the most bars, the most buttons on each, and names of 255
    // characters, the largest length a single byte can hold. Visibility alternates, so a flag read
    // from the wrong bar would show up in the comparison.
    for (UINT i = 0; i < ToolBarLayout::kMaxUserBars; ++i)
        full.userBars.push_back({kFirst + i, std::string(255, 'n'), i % 2 ? TRUE : FALSE,
                                 std::vector<ToolBarLayoutButton>(ToolBarLayout::kMaxButtons, {32771, 1})});
    for (const ToolBarLayout& layout : {ToolBarLayout(), Sample(), full}) {
        ToolBarLayout read;
        ASSERT_EQ(DecodeToolBarLayout(EncodeToolBarLayout(layout), read), Read::Layout);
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
        Read expected;
    };
    // The tag fills bytes 0 to 3 and the version bytes 4 and 5, low byte first. Setting byte 5 to
    // 1 makes the version at least 256, so a reader looking only at byte 4 would miss it. A wrong
    // tag counts as damage, while a right tag with an unknown number is reported as another
    // version.
    const Case cases[] = {{"tag", 0, 'X', Read::Damaged},
                          {"tag end", 3, 0, Read::Damaged},
                          {"version", 4, 3, Read::OtherVersion},
                          {"version 0", 4, 0, Read::OtherVersion},
                          {"version high byte", 5, 1, Read::OtherVersion}};
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = good;
        bytes[c.at] = c.value;
        // Starts out filled, so the comparison with an empty layout proves that a refused read
        // clears its output and does not just leave it alone.
        ToolBarLayout read = Sample();
        EXPECT_EQ(DecodeToolBarLayout(bytes, read), c.expected) << c.what;
        EXPECT_EQ(read, ToolBarLayout()) << c.what;
    }
    ToolBarLayout read;
    EXPECT_EQ(DecodeToolBarLayout({}, read), Read::Damaged);
    const std::vector<BYTE> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    EXPECT_EQ(DecodeToolBarLayout(text, read), Read::Damaged);
}

// A layout saved before buttons had texts and appearance: each button shows
// its command's image.
TEST(ToolBarLayoutTest, VersionOneStillReads)
{
    // After tag and version come the flag 1, the count 2 and two buttons of eight bytes each: a
    // four-byte id and a four-byte image. 00 E1 00 00 is 57600, and four FF bytes are -1. Then
    // follow one bar with id 28 E8 00 00 (59432), visible, a name of two letters, and one button
    // with id 03 80 00 00 (32771) and image 1.
    const std::vector<BYTE> bytes = {'K', 'T', 'B', 'L', 1, 0,
                                     1, 2, 0, 0x00, 0xE1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                     1, 0x28, 0xE8, 0, 0, 1, 2, 'M', 'e', 1, 0, 0x03, 0x80, 0, 0, 1, 0, 0, 0};
    ToolBarLayout read;
    ASSERT_EQ(DecodeToolBarLayout(bytes, read), Read::Layout);
    // The buttons are given without text or flags, so the defaults of ToolBarLayoutButton have to
    // equal what the reader fills in for version 1.
    ToolBarLayout expected;
    expected.bStandardChanged = TRUE;
    expected.standardButtons = {{57600, -1}, {0, -1}};
    expected.userBars = {{kFirst, "Me", TRUE, {{32771, 1}}}};
    EXPECT_EQ(read, expected);
}

// Cut anywhere, or with a byte more, the bytes are no layout at all.
TEST(ToolBarLayoutTest, TruncatedOrLongerBytesAreDamaged)
{
    std::vector<BYTE> bytes = EncodeToolBarLayout(Sample());
    // Takes every proper prefix, from no bytes to all but the last. Lengths 4 and 5 hold the full
    // tag but not the full version, and still count as damaged, not as another version.
    for (size_t length = 0; length < bytes.size(); ++length) {
        ToolBarLayout read = Sample();
        EXPECT_EQ(DecodeToolBarLayout(std::span(bytes.data(), length), read), Read::Damaged) << length;
        EXPECT_EQ(read, ToolBarLayout()) << length;
    }
    bytes.push_back(0);
    ToolBarLayout read;
    EXPECT_EQ(DecodeToolBarLayout(bytes, read), Read::Damaged);
}

// Appends the lowest size bytes of value, low byte first: 59432 in four bytes becomes 28 E8 00 00.
// Higher bytes are dropped silently, so the value must fit, and size must not exceed 4 because of
// the 32-bit shift.
void Put(std::vector<BYTE>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Counts and flags beyond what a frame can have, each in an otherwise
// well-formed value (padded with plenty of bytes where the count is beyond
// the limits, not the bytes): refused as a whole.
TEST(ToolBarLayoutTest, ForgedCountsAndFlagsAreDamaged)
{
    const std::vector<BYTE> header = {'K', 'T', 'B', 'L', 1, 0};
    // One user bar: id, visibility, name length, name, then the buttons.
    auto oneBar = [&](BYTE visible, BYTE nameLength, std::uint32_t buttons) {
        std::vector<BYTE> bytes = header;
        // With the standard flag at 0 the bar count follows directly; with 1, a two-byte button
        // count stands in between, as in the cases below.
        Put(bytes, 0, 1);
        Put(bytes, 1, 1);
        Put(bytes, kFirst, 4);
        Put(bytes, visible, 1);
        Put(bytes, nameLength, 1);
        bytes.insert(bytes.end(), nameLength, 'A');
        Put(bytes, buttons, 2);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        // Turned off where the shortage of bytes is itself the damage; filler would supply the
        // bytes that have to be lacking.
        bool padded = true;
    };
    // Stays mutable because the name case is patched afterwards and the loop pads the bytes. The
    // patch finds its case as the second from the end, so a case added behind it would shift the
    // target. It overwrites index 13: six header bytes, flag and bar count, four id bytes and the
    // visibility come before the name length. oneBar cannot build this case, since it appends as
    // many letters as it announces.
    std::vector<Case> cases = {
        {"standard flag 2", [&] { auto b = header; Put(b, 2, 1); return b; }()},
        {"standard buttons 0xffff", [&] { auto b = header; Put(b, 1, 1); Put(b, 0xFFFF, 2); return b; }()},
        {"standard buttons one over the limit",
         [&] { auto b = header; Put(b, 1, 1); Put(b, ToolBarLayout::kMaxButtons + 1, 2); return b; }()},
        {"eleven user bars", [&] { auto b = header; Put(b, 0, 1); Put(b, 11, 1); return b; }()},
        {"255 user bars", [&] { auto b = header; Put(b, 0, 1); Put(b, 255, 1); return b; }()},
        {"visibility 0x80", oneBar(0x80, 1, 0)},
        {"buttons 0x7fff", oneBar(1, 1, 0x7FFF)},
        {"name longer than the bytes", oneBar(1, 1, 0), false},
        {"buttons beyond the bytes", oneBar(1, 1, 3), false},
    };
    // The name's length says 255 where three bytes follow.
    cases[cases.size() - 2].bytes[6 + 2 + 4 + 1] = 255;
    for (Case& c : cases) {
        if (c.padded)
            c.bytes.resize(c.bytes.size() + 64 * 1024, 0x7F);
        ToolBarLayout read = Sample();
        EXPECT_EQ(DecodeToolBarLayout(c.bytes, read), Read::Damaged) << c.what;
        EXPECT_EQ(read, ToolBarLayout()) << c.what;
    }
}

TEST(ToolBarLayoutTest, SanitizeDropsOnlyUserImagesThatAreMissing)
{
    ToolBarLayout layout = Sample();
    // With three user images the valid indexes are 0 to 2. Image 2 from Sample() is the last that
    // stays, while 99 falls back to -1 and the button itself is kept.
    layout.userBars[0].buttons.push_back({57600, 99});
    const std::optional<ToolBarLayout> kept = SanitizeToolBarLayout(layout, kFirst, kLast, 3, Known);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->standardButtons, layout.standardButtons);
    const std::vector<ToolBarLayoutButton> mine = {
        {32771, 2}, {0, -1}, {57664, -1, "Info \xC3\xBC", FALSE, TRUE}, {57600, -1, "", TRUE, TRUE}, {57600, -1}};
    EXPECT_EQ(kept->userBars[0].buttons, mine);
    EXPECT_EQ(kept->userBars[1], layout.userBars[1]);

    // A separator keeps nothing of its own; a button showing neither image
    // nor text shows its image.
    layout.userBars[0].buttons.push_back({57601, -1, "blank", FALSE, FALSE});
    // Image 1 would be valid on a command button, so losing it here comes from the separator rule
    // and not from the range check.
    layout.userBars[0].buttons.push_back({0, 1, "separator", FALSE, TRUE});
    const std::optional<ToolBarLayout> shown = SanitizeToolBarLayout(layout, kFirst, kLast, 3, Known);
    ASSERT_TRUE(shown.has_value());
    const std::vector<ToolBarLayoutButton> tail = {{57601, -1, "blank", TRUE, FALSE}, {0, -1}};
    EXPECT_EQ(std::vector<ToolBarLayoutButton>(shown->userBars[0].buttons.end() - 2, shown->userBars[0].buttons.end()),
              tail);

    // With no user images even index 0 is out of range, so the image 2 in Sample() has to become
    // -1 without the layout being refused.
    const std::optional<ToolBarLayout> noImages = SanitizeToolBarLayout(Sample(), kFirst, kLast, 0, Known);
    ASSERT_TRUE(noImages.has_value());
    for (const ToolBarLayoutBar& bar : noImages->userBars)
        for (const ToolBarLayoutButton& button : bar.buttons)
            EXPECT_EQ(button.iUserImage, -1);
}

// A layout naming a toolbar or command the frame does not have is damaged.
TEST(ToolBarLayoutTest, SanitizeRefusesWhatTheFrameCannotHave)
{
    struct Case {
        const char* what;
        std::function<void(ToolBarLayout&)> damage;
    };
    // Each change breaks one rule in an otherwise acceptable layout. Unlike a missing image, which
    // is repaired button by button, any of these makes the result empty: dropping just the bad
    // entry would fail the test.
    const Case cases[] = {
        {"unknown command on the standard bar", [](ToolBarLayout& l) { l.standardButtons.push_back({4242, -1}); }},
        {"unknown command on a user bar", [](ToolBarLayout& l) { l.userBars[0].buttons.push_back({4242, -1}); }},
        {"a user bar id twice", [](ToolBarLayout& l) { l.userBars.push_back({kFirst, "again", TRUE, {}}); }},
        {"a user bar id beyond the last", [](ToolBarLayout& l) { l.userBars.push_back({kLast + 1, "", TRUE, {}}); }},
        {"a user bar id before the first", [](ToolBarLayout& l) { l.userBars[1].nID = kFirst - 1; }},
    };
    for (const Case& c : cases) {
        ToolBarLayout layout = Sample();
        c.damage(layout);
        EXPECT_FALSE(SanitizeToolBarLayout(layout, kFirst, kLast, 3, Known).has_value()) << c.what;
    }
}

} // namespace
