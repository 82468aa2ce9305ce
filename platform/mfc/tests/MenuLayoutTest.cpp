// The saved contents of customised menus: what is written reads back the
// same, and damaged or hostile bytes are refused as a whole.

#include "platform/mfc/MenuLayout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

namespace {

// Makes a command with its ID but no text. The saved bytes hold just the ID of a command, and
// SanitizeMenuLayout later fills in text and flags from the entry that Known returns.
MENUITEMTEMPLATE Command(UINT nID)
{
    return MENUITEMTEMPLATE{MF_STRING, nID, {}, {}};
}

// The ID is 0, as it is for a popup, so 0 can never stand for a command: decoding refuses it and
// FindMenuCommand must not match it.
MENUITEMTEMPLATE Separator()
{
    return MENUITEMTEMPLATE{MF_SEPARATOR, 0, {}, {}};
}

MENUITEMTEMPLATE Popup(std::string text, std::vector<MENUITEMTEMPLATE> items)
{
    return MENUITEMTEMPLATE{MF_POPUP, 0, std::move(text), std::move(items)};
}

// A layout with two menus that covers the shapes the tests need: commands beside popups,
// separators, and a popup inside a popup. Tests below reach into it by ID and position, so moving
// an entry here breaks them.
MenuLayout Sample()
{
    MenuLayout layout;
    // The two escaped bytes are one UTF-8 character, so the round trip also covers text outside
    // ASCII.
    layout.menus[128] = {Popup("&File", {Command(57600), Separator(), Command(57665)}),
                         Popup("&View \xC3\xBC", {Popup("Sub", {Command(32771)}), Command(59393)}), Command(57664)};
    layout.menus[130] = {Command(57635), Separator(), Command(57637)};
    return layout;
}

// The items as text, texts and flags included.
std::string Describe(const std::vector<MENUITEMTEMPLATE>& items)
{
    std::string text;
    // Recurses into each popup and stops at an empty one. A lone Command(7) becomes "0:7:[]", and
    // the brackets keep nesting visible, so the same items at another depth give another text.
    for (const MENUITEMTEMPLATE& item : items)
        text += std::to_string(item.mtOption) + ":" + std::to_string(item.mtID) + ":" + item.mtString + "[" +
                Describe(item.popup) + "]";
    return text;
}

// Comparing layouts as text needs no equality operator on the structures, and a failed expectation
// prints both sides readably.
std::string Describe(const MenuLayout& layout)
{
    std::string text;
    for (const auto& [id, items] : layout.menus)
        text += std::to_string(id) + "=" + Describe(items) + ";";
    return text;
}

// The commands the resources know, with their texts and flags.
const std::map<UINT, MENUITEMTEMPLATE> kKnown = {
    {57600, {MF_STRING, 57600, "&New\tCtrl+N", {}}},   {57665, {MF_STRING, 57665, "E&xit", {}}},
    {32771, {MF_STRING, 32771, "Animate", {}}},        {59393, {MF_STRING, 59393, "&Status Bar", {}}},
    {57664, {MF_STRING, 57664, "&About", {}}},         {57635, {MF_STRING, 57635, "Cu&t", {}}},
    {57637, {MF_GRAYED, 57637, "&Paste", {}}},
};

// Ignores its first argument, so a command is known in whichever menu it stands. The pointer leads
// into kKnown, which outlives the tests; null means the command is unknown.
const MENUITEMTEMPLATE* Known(UINT, UINT nID)
{
    const auto it = kKnown.find(nID);
    return it == kKnown.end() ? nullptr : &it->second;
}

TEST(MenuLayoutTest, RoundTrip)
{
    MenuLayout full;
    // Fills the menu count to its limit and shares the total item limit among the menus, so both
    // are reached without being passed.
    for (UINT id = 1; id <= MenuLayout::kMaxMenus; ++id)
        full.menus[id] = std::vector<MENUITEMTEMPLATE>(MenuLayout::kMaxTotalItems / MenuLayout::kMaxMenus, Command(id));
    MenuLayout deep;
    MENUITEMTEMPLATE inner = Popup(std::string(255, 'n'), {Command(7)});
    // The innermost popup already accounts for two levels, its own list and the one that holds it,
    // so counting from 2 ends at exactly kMaxDepth levels. Its text of 255 bytes is the longest
    // that is kept.
    for (size_t depth = 2; depth < MenuLayout::kMaxDepth; ++depth)
        inner = Popup("x", {inner, Separator()});
    deep.menus[9] = {inner};
    for (const MenuLayout& layout : {MenuLayout(), Sample(), full, deep}) {
        MenuLayout read;
        ASSERT_EQ(DecodeMenuLayout(EncodeMenuLayout(layout), read), MenuLayoutRead::Layout);
        EXPECT_EQ(Describe(read), Describe(layout));
    }
}

// What is beyond the limits is left out when written, so what is written
// always reads back.
TEST(MenuLayoutTest, BeyondTheLimitsIsLeftOut)
{
    MenuLayout large;
    large.menus[1] = std::vector<MENUITEMTEMPLATE>(MenuLayout::kMaxItems + 10, Separator());
    MENUITEMTEMPLATE inner = Popup("x", {Command(7)});
    // Builds kMaxDepth + 4 nested popups, counting the innermost, which is well past the limit.
    for (size_t depth = 0; depth < MenuLayout::kMaxDepth + 3; ++depth)
        inner = Popup("x", {inner});
    large.menus[2] = {inner};
    large.menus[3] = {Popup(std::string(300, 'y'), {})};
    MenuLayout read;
    ASSERT_EQ(DecodeMenuLayout(EncodeMenuLayout(large), read), MenuLayoutRead::Layout);
    EXPECT_EQ(read.menus[1].size(), MenuLayout::kMaxItems);
    // Follows the first item of each list down and counts the lists that hold something. The
    // result is kMaxDepth - 1 because the last popup kept is empty: its list could hold nothing
    // but a further popup, which was dropped.
    size_t depth = 0;
    for (const std::vector<MENUITEMTEMPLATE>* items = &read.menus[2]; !items->empty(); items = &items->front().popup)
        ++depth;
    EXPECT_EQ(depth, MenuLayout::kMaxDepth - 1);
    EXPECT_EQ(read.menus[3].front().mtString, std::string(255, 'y'));
}

TEST(MenuLayoutTest, DamagedOrHostileBytesAreRefused)
{
    const std::vector<BYTE> good = EncodeMenuLayout(Sample());
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        MenuLayoutRead expected;
    };
    // Changes one byte in a copy of a good encoding, so that byte is the sole reason for a
    // refusal. Bytes 0 to 3 are the tag and byte 4 is the low byte of the version.
    auto with = [&good](size_t at, BYTE value) {
        std::vector<BYTE> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Puts the tag and version 1 in front of a handwritten body. The bodies below read as a
    // one-byte menu count, then per menu a four-byte ID and a two-byte item count, low byte first.
    auto head = [](std::vector<BYTE> bytes) {
        const BYTE tag[] = {'K', 'M', 'N', 'L', 1, 0};
        bytes.insert(bytes.begin(), std::begin(tag), std::end(tag));
        return bytes;
    };
    std::vector<BYTE> longer = good;
    longer.push_back(0);
    std::vector<BYTE> deep = head({1, 9, 0, 0, 0});
    // Every round adds a list of one item, of kind 2 (a popup), with a text of length 0. The two
    // zero bytes after the loop close the innermost list as empty, so depth is the one thing
    // wrong.
    for (size_t i = 0; i < MenuLayout::kMaxDepth + 1; ++i)
        deep.insert(deep.end(), {1, 0, 2, 0});
    deep.insert(deep.end(), {0, 0});
    const Case cases[] = {
        {"empty", {}, MenuLayoutRead::Damaged},
        {"wrong tag", with(0, 'X'), MenuLayoutRead::Damaged},
        {"other version", with(4, 2), MenuLayoutRead::OtherVersion},
        {"version 0", with(4, 0), MenuLayoutRead::OtherVersion},
        {"short", std::vector<BYTE>(good.begin(), good.end() - 1), MenuLayoutRead::Damaged},
        {"trailing byte", longer, MenuLayoutRead::Damaged},
        {"too many menus", head({MenuLayout::kMaxMenus + 1}), MenuLayoutRead::Damaged},
        {"menu id 0", head({1, 0, 0, 0, 0, 0, 0}), MenuLayoutRead::Damaged},
        {"menu twice", head({2, 5, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0}), MenuLayoutRead::Damaged},
        {"count beyond the bytes", head({1, 5, 0, 0, 0, 200, 0, 0, 0}), MenuLayoutRead::Damaged},
        {"count beyond the limit", head({1, 5, 0, 0, 0, 0xFF, 0xFF}), MenuLayoutRead::Damaged},
        {"unknown kind", head({1, 5, 0, 0, 0, 1, 0, 7}), MenuLayoutRead::Damaged},
        {"command 0", head({1, 5, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}), MenuLayoutRead::Damaged},
        {"text beyond the bytes", head({1, 5, 0, 0, 0, 1, 0, 2, 50, 'a'}), MenuLayoutRead::Damaged},
        {"too deep", deep, MenuLayoutRead::Damaged},
    };
    for (const Case& c : cases) {
        MenuLayout read;
        // Starts with a menu in place, so the test also shows that a refused decode empties the
        // output instead of leaving old or half-read menus.
        read.menus[1] = {Command(1)};
        EXPECT_EQ(DecodeMenuLayout(c.bytes, read), c.expected) << c.what;
        EXPECT_TRUE(read.menus.empty()) << c.what;
    }
}

TEST(MenuLayoutTest, SanitizeTakesTextsFromTheResourcesAndRefusesUnknownOrRepeatedCommands)
{
    const std::optional<MenuLayout> sane = SanitizeMenuLayout(Sample(), Known);
    ASSERT_TRUE(sane.has_value());
    const std::vector<MENUITEMTEMPLATE>& edit = sane->menus.at(130);
    EXPECT_EQ(edit[0].mtString, "Cu&t");
    EXPECT_EQ(edit[2].mtString, "&Paste");
    // Sample marks this command MF_STRING, so the grey flag can have come only from kKnown.
    EXPECT_EQ(edit[2].mtOption, UINT{MF_GRAYED});
    EXPECT_EQ(sane->menus.at(128)[1].popup[0].popup[0].mtString, "Animate");

    struct Case {
        const char* what;
        std::vector<MENUITEMTEMPLATE> items;
        bool kept;
    };
    // One bad command at any depth refuses the whole layout. Repeats count within a single list:
    // 57600 may stand both beside a popup and inside it, but not twice side by side.
    const Case cases[] = {
        {"unknown command", {Command(57600), Command(4242)}, false},
        {"unknown in a submenu", {Popup("p", {Command(4242)})}, false},
        {"twice in one menu", {Command(57600), Separator(), Command(57600)}, false},
        {"once in each of two menus", {Command(57600), Popup("p", {Command(57600)})}, true},
        {"separators only", {Separator(), Separator()}, true},
    };
    for (const Case& c : cases) {
        MenuLayout layout;
        layout.menus[5] = c.items;
        EXPECT_EQ(SanitizeMenuLayout(layout, Known).has_value(), c.kept) << c.what;
    }
}

TEST(MenuLayoutTest, FindMenuCommandLooksIntoSubmenus)
{
    // Keeps a named copy, since the pointers found lead into the items and the layout from Sample
    // is gone after this line. Command 32771 lies two popups down.
    const std::vector<MENUITEMTEMPLATE> items = Sample().menus.at(128);
    ASSERT_NE(FindMenuCommand(items, 32771), nullptr);
    EXPECT_EQ(FindMenuCommand(items, 32771)->mtID, 32771u);
    EXPECT_EQ(FindMenuCommand(items, 4242), nullptr);
    EXPECT_EQ(FindMenuCommand(items, 0), nullptr);
}

} // namespace
