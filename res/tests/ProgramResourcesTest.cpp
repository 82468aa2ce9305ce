// The program's resource set as the platform hands it out: menus, keys,
// strings, the About dialog, toolbars with their compiled-in bitmaps, icon
// and version.
#include "res/ProgramResources.h"
#include "res/Resource.h"
#include "res/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Installs the program's resource set before each test and reads it back through the platform's
// lookups, such as FindMenu, LoadString and LoadToolBarData, to compare it with expected values.
// Those are mostly written as plain numbers, so renumbering a command in Resource.h makes a test
// fail. Menu trees are flattened to lists and BMP files decoded to pixels before they are
// compared. The toolbar and bitmap fixtures derive from this one and run the same checks for ids
// 128 and 129, tying each strip's width to the buttons in its toolbar record.
class ProgramResourcesTest : public testing::Test {
protected:
    void SetUp() override { SetModuleResources(ProgramResources()); }
    // The resource set is shared module state, so an empty one replaces it and no later test
    // depends on what this one installed.
    void TearDown() override { SetModuleResources(ResourceSet{}); }
};

// One menu item flattened: nesting depth, text, id, flags.
struct FlatItem {
    int depth;
    std::string text;
    UINT id;
    UINT flags;
    // Comparing two vectors of items with EXPECT_EQ needs this; all four members must match.
    bool operator==(const FlatItem&) const = default;
};

// GoogleTest uses this to print items when a comparison fails. Flags are in hex, and std::dec then
// restores the stream so that the next item's depth and id print in decimal.
std::ostream& operator<<(std::ostream& os, const FlatItem& item)
{
    return os << "{" << item.depth << ", \"" << item.text << "\", " << item.id << ", 0x" << std::hex
              << item.flags << std::dec << "}";
}

// Walks the tree in pre-order: an item is added before its children, so order and depth together
// preserve the nesting. "&View" at 0, "&Toolbars and Docking Windows" at 1, "<placeholder>" at 2
// and "&Status Bar" back at 1 can describe only one tree.
void Flatten(const std::vector<MENUITEMTEMPLATE>& items, int depth, std::vector<FlatItem>& out)
{
    for (const MENUITEMTEMPLATE& item : items) {
        out.push_back({depth, item.mtString, item.mtID, item.mtOption});
        // Only the MF_POPUP flag leads into a submenu. Items under an entry without the flag would
        // be missing from the flat list, so they are reported here instead.
        if (item.mtOption & MF_POPUP)
            Flatten(item.popup, depth + 1, out);
        else
            EXPECT_TRUE(item.popup.empty()) << item.mtString << " holds items but is no popup";
    }
}

std::vector<FlatItem> FlatMenu(UINT id)
{
    std::vector<FlatItem> out;
    const MENUTEMPLATE* menu = FindMenu(id);
    // An unknown id gives an empty list, which cannot equal the expected lists of the two menu
    // content tests.
    if (menu)
        Flatten(menu->items, 0, out);
    return out;
}

constexpr UINT P = MF_POPUP;
constexpr UINT S = MF_SEPARATOR;

TEST_F(ProgramResourcesTest, MainMenuHoldsEveryItemInOrder)
{
    // Popups and separators have id 0, and separators have no text either. The key after the tab
    // is only a label; the accelerator table has to bind it separately, so the two must change
    // together.
    const std::vector<FlatItem> expected = {
        {0, "&File", 0, P},
        {1, "&New\tCtrl+N", 57600, 0},
        {1, "&Open...\tCtrl+O", 57601, 0},
        {1, "&Save\tCtrl+S", 57603, 0},
        {1, "Save &As...", 57604, 0},
        {1, "", 0, S},
        {1, "Recent File", 57616, MF_GRAYED},
        {1, "", 0, S},
        {1, "E&xit", 57665, 0},
        {0, "&Edit", 0, P},
        {1, "&Undo\tCtrl+Z", 57643, 0},
        {1, "", 0, S},
        {1, "Cu&t\tCtrl+X", 57635, 0},
        {1, "&Copy\tCtrl+C", 57634, 0},
        {1, "&Paste\tCtrl+V", 57637, 0},
        {0, "&View", 0, P},
        {1, "&Toolbars and Docking Windows", 0, P},
        {2, "<placeholder>", 59392, 0},
        {1, "&Status Bar", 59393, 0},
        {1, "&Application Look", 0, P},
        {2, "Windows &2000", 205, 0},
        {2, "Office &XP", 206, 0},
        {2, "&Windows XP", 207, 0},
        {2, "Office 200&3", 208, 0},
        {2, "Visual Studio 200&5", 209, 0},
        {2, "Visual Studio 200&8", 210, 0},
        {2, "Office 200&7", 0, P},
        {3, "&Blue Style", 215, 0},
        {3, "B&lack Style", 216, 0},
        {3, "&Silver Style", 217, 0},
        {3, "&Aqua Style", 218, 0},
        {0, "Control", 0, P},
        {1, "Animate", 32771, 0},
        {1, "Path Walk", 32773, 0},
        {0, "&Help", 0, P},
        {1, "&About Kinetrope...", 57664, 0},
    };
    EXPECT_EQ(FlatMenu(IDR_MAINFRAME), expected);
}

TEST_F(ProgramResourcesTest, MainMenuOffersNoItemForTheWindows7Look)
{
    // The id is declared in Resource.h, yet no entry may carry it. The flat list includes nested
    // popups, so the look submenu is covered too.
    for (const FlatItem& item : FlatMenu(IDR_MAINFRAME))
        EXPECT_NE(item.id, ID_LOOK_WINDOWS_7) << item.text;
}

TEST_F(ProgramResourcesTest, EditPopupMenuHoldsCutCopyPaste)
{
    const std::vector<FlatItem> expected = {
        {0, "Edit", 0, P},
        {1, "Cu&t\tCtrl+X", 57635, 0},
        {1, "&Copy\tCtrl+C", 57634, 0},
        {1, "&Paste\tCtrl+V", 57637, 0},
    };
    EXPECT_EQ(FlatMenu(IDR_EDIT_POPUP), expected);
}

TEST_F(ProgramResourcesTest, AcceleratorTableInOrder)
{
    // Each row is flags, key, command. Undo, cut, copy and paste appear twice because each has a
    // second key: 57643, for instance, answers to Ctrl with 'Z' and to Alt with 0x08.
    const std::vector<std::tuple<BYTE, WORD, WORD>> expected = {
        {FVIRTKEY | FCONTROL, 'N', 57600},
        {FVIRTKEY | FCONTROL, 'O', 57601},
        {FVIRTKEY | FCONTROL, 'S', 57603},
        {FVIRTKEY | FCONTROL, 'Z', 57643},
        {FVIRTKEY | FCONTROL, 'X', 57635},
        {FVIRTKEY | FCONTROL, 'C', 57634},
        {FVIRTKEY | FCONTROL, 'V', 57637},
        {FVIRTKEY | FALT, 0x08, 57643},
        {FVIRTKEY | FSHIFT, 0x2E, 57635},
        {FVIRTKEY | FCONTROL, 0x2D, 57634},
        {FVIRTKEY | FSHIFT, 0x2D, 57637},
        {FVIRTKEY, 0x75, 57680},
        {FVIRTKEY | FSHIFT, 0x75, 57681},
    };
    const std::vector<ACCEL>* table = FindAccelerators(IDR_MAINFRAME);
    // Stops the test here, because the loop below dereferences the pointer.
    ASSERT_NE(table, nullptr);
    std::vector<std::tuple<BYTE, WORD, WORD>> actual;
    // Tuples compare and print field by field, and the vector keeps the table's order, so a
    // swapped pair of rows fails as well.
    for (const ACCEL& accel : *table)
        actual.emplace_back(accel.fVirt, accel.key, accel.cmd);
    EXPECT_EQ(actual, expected);
}

TEST_F(ProgramResourcesTest, StringTableIsExact)
{
    // In the command strings the part before the newline is the status bar prompt and the part
    // after it the tooltip. String 128 is the document template string: six newlines separate
    // seven fields, and the empty ones must stay because a field is known by its position.
    std::map<UINT, std::string> expected = {
        {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {124, "Standard"},
        {125, "Customize..."},
        {128, "Kinetrope\n\nKinetrope\n\n\nKinetrope.Document\nKinetrope.Document"},
        {306, "Edit"},
        {57344, "Kinetrope"},
        {57345, "Ready"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {57600, "Create a new document\nNew"},
        {57601, "Open an existing document\nOpen"},
        {57603, "Save the active document\nSave"},
        {57604, "Save the active document with a new name\nSave As"},
        {57665, "Quit the application; prompts to save documents\nExit"},
        {57643, "Undo the last action\nUndo"},
        {57635, "Cut the selection and put it on the Clipboard\nCut"},
        {57634, "Copy the selection and put it on the Clipboard\nCopy"},
        {57637, "Insert Clipboard contents\nPaste"},
        {57664, "Display program information, version number and copyright\nAbout"},
        {59393, "Show or hide the status bar\nToggle Status Bar"},
        {57680, "Switch to the next window pane\nNext Pane"},
        {57681, "Switch back to the previous window pane\nPrevious Pane"},
        {61184, "Change the window size"},
        {61185, "Change the window position"},
        {61186, "Reduce the window to an icon"},
        {61187, "Enlarge the window to full size"},
        {61188, "Switch to the next document window"},
        {61189, "Switch to the previous document window"},
        {61190, "Close the active window and prompts to save the documents"},
        {61202, "Restore the window to normal size"},
        {61203, "Activate Task List"},
    };
    // Both ends are included, which makes 16 recent-file commands sharing one prompt, although the
    // menu template holds an item for the first only.
    for (UINT id = 57616; id <= 57631; ++id)
        expected.emplace(id, "Open this document");
    // The whole map is compared, so an extra string fails the test just as a missing or altered
    // one does.
    EXPECT_EQ(GetModuleResources().strings, expected);
}

TEST_F(ProgramResourcesTest, OleFailureMessageKeepsTwoBlanksAfterTheFirstSentence)
{
    std::string text;
    ASSERT_TRUE(LoadString(IDS_OLE_INIT_FAILED, text));
    // This search needs at least two blanks after the full stop; the next one rules out a third.
    EXPECT_NE(text.find("failed.  Make"), std::string::npos);
    EXPECT_EQ(text.find("failed.   "), std::string::npos);
}

TEST_F(ProgramResourcesTest, SystemMenuPromptsFollowTheCommandValue)
{
    // A system command's prompt id is 0xEF00 + (command - 0xF000) / 16.
    const std::array<std::pair<UINT, const char*>, 3> commands = {{
        {0xF000, "Change the window size"},
        {0xF060, "Close the active window and prompts to save the documents"},
        {0xF120, "Restore the window to normal size"},
    }};
    // For 0xF060 the offset 0x60 / 16 is 6, giving 0xEF06, which is string 61190. For 0xF120 it is
    // 18, giving 61202.
    for (const auto& [command, prompt] : commands) {
        std::string text;
        EXPECT_TRUE(LoadString(0xEF00 + (command - 0xF000) / 16, text)) << std::hex << command;
        EXPECT_EQ(text, prompt);
    }
}

TEST_F(ProgramResourcesTest, CommandsWithoutPromptHaveNoString)
{
    for (UINT id : {57607u, 32771u, 32773u, 59392u, 126u, 205u, 210u, 219u}) {
        // The old content shows that a failed LoadString empties its output rather than leaving it
        // as it was.
        std::string text = "stale";
        EXPECT_FALSE(LoadString(id, text)) << id;
        EXPECT_TRUE(text.empty()) << id;
    }
}

TEST_F(ProgramResourcesTest, AboutDialogTemplate)
{
    const DLGTEMPLATEEX* dialog = FindDialog(IDD_ABOUT);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title, "About Kinetrope");
    EXPECT_EQ(dialog->style, 0x80C800C8u);
    EXPECT_EQ(dialog->exStyle, 0u);
    // Position and size are in dialog units, which scale with the dialog font, not in pixels.
    EXPECT_EQ(std::tie(dialog->x, dialog->y, dialog->cx, dialog->cy), std::make_tuple(0, 0, 170, 62));
    EXPECT_EQ(dialog->typeface, "MS Shell Dlg");
    EXPECT_EQ(dialog->pointsize, 8);
    EXPECT_EQ(dialog->weight, 0);
    EXPECT_EQ(dialog->italic, 0);
    EXPECT_EQ(dialog->charset, 1);

    // A control's title is either text or a resource ordinal. The first control has an empty title
    // and ordinal 128, the icon's id; the others have text and ordinal 0.
    struct Control {
        std::string windowClass;
        std::string title;
        WORD ordinal;
        int id;
        short x, y, cx, cy;
        DWORD style;
    };
    const std::vector<Control> expected = {
        {"Static", "", 128, -1, 14, 14, 21, 20, 0x50000003},
        {"Static", "Kinetrope, Version 1.0", 0, -1, 42, 14, 114, 8, 0x50020080},
        {"Static", "A stick figure walking in real time", 0, -1, 42, 26, 114, 8, 0x50020000},
        {"Button", "OK", 0, 1, 113, 41, 50, 14, 0x50030001},
    };
    // Must stop the test on a mismatch, because the loop indexes both vectors with the same i.
    ASSERT_EQ(dialog->items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the control's index to each failure message, since several controls share the same
        // class and id.
        SCOPED_TRACE(i);
        const DLGITEMTEMPLATEEX& item = dialog->items[i];
        const Control& want = expected[i];
        EXPECT_EQ(item.windowClass, want.windowClass);
        EXPECT_EQ(item.title, want.title);
        EXPECT_EQ(item.titleOrdinal, want.ordinal);
        EXPECT_EQ(item.id, want.id);
        EXPECT_EQ(std::tie(item.x, item.y, item.cx, item.cy), std::tie(want.x, want.y, want.cx, want.cy));
        EXPECT_EQ(item.style, want.style);
        EXPECT_EQ(item.exStyle, 0u);
    }
}

// A 0 in items is a separator and does not count as a button: the ten entries of toolbar 128
// contain two, which leaves 8.
struct ToolBarCase {
    UINT id;
    std::vector<WORD> items;
    int buttons;
};

// GoogleTest calls this to describe the parameter in its output.
void PrintTo(const ToolBarCase& c, std::ostream* os) { *os << "toolbar " << c.id; }

// SetUp and TearDown are inherited, so every parameterised case also runs with the resource set
// installed.
class ProgramToolBarTest : public ProgramResourcesTest, public testing::WithParamInterface<ToolBarCase> {};

TEST_P(ProgramToolBarTest, RecordDecodesToItsButtons)
{
    const ToolBarCase& c = GetParam();
    CToolBarData data;
    ASSERT_TRUE(LoadToolBarData(c.id, data));
    EXPECT_EQ(data.wVersion, 1);
    EXPECT_EQ(data.wWidth, 16);
    EXPECT_EQ(data.wHeight, 15);
    EXPECT_EQ(data.items, c.items);
    EXPECT_EQ(data.ButtonCount(), c.buttons);
}

// The lambda names each case after its id, such as Toolbar128. Names must be unique within the
// suite, so two cases may not share an id.
INSTANTIATE_TEST_SUITE_P(Toolbars, ProgramToolBarTest,
    testing::Values(
        ToolBarCase{128, {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664}, 8},
        ToolBarCase{129, {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664, 32771, 32773}, 10}),
    [](const testing::TestParamInfo<ToolBarCase>& p) { return "Toolbar" + std::to_string(p.param.id); });

// The parts of an uncompressed BMP the toolbar bitmaps use.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<BYTE> bytes;
    std::uint32_t pixelOffset = 0;

    // Reads four bytes, lowest first, as BMP stores them. The top byte is widened to unsigned
    // before the shift, since 0x80 or more shifted by 24 would not fit an int. The index is
    // unchecked, so at + 3 must lie inside bytes.
    std::uint32_t U32(std::size_t at) const
    {
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t(bytes[at + 3]) << 24);
    }

    // The colour at column x, row y counted from the top.
    std::array<int, 3> Pixel(int x, int y) const
    {
        // BMP rows are padded to a multiple of four bytes. 128 pixels of 4 bits take 64 bytes, and
        // 160 pixels of 24 bits take 480.
        const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
        // Rows are stored from the bottom up, so y = 0 is the last row in the file.
        const std::size_t row = pixelOffset + stride * std::size_t(height - 1 - y);
        if (bits == 24) {
            const std::size_t at = row + 3 * std::size_t(x);
            // The file holds blue, green, red; the result is red, green, blue, as in kGrey and
            // kGreen.
            return {bytes[at + 2], bytes[at + 1], bytes[at]};
        }
        const BYTE pair = bytes[row + std::size_t(x) / 2];
        // Two pixels share a byte, the left one in the high half: x = 5 is the low half of byte 2
        // of its row.
        const int index = (x % 2 == 0) ? pair >> 4 : pair & 0x0F;
        // The palette follows the 14-byte file header and the 40-byte info header, with four bytes
        // per colour. Index 7 therefore starts at 54 + 28 = 82.
        const std::size_t entry = 14 + 40 + 4 * std::size_t(index);
        return {bytes[entry + 2], bytes[entry + 1], bytes[entry]};
    }
};

// Returns a value, so it cannot use the ASSERT macros, which need a void function. Problems are
// recorded as non-fatal failures, and a file that is no BMP comes back as an empty Bitmap of width
// 0, which callers check before reading pixels.
Bitmap LoadBitmapResource(UINT id)
{
    Bitmap bitmap;
    const std::string path = FindBitmap(id);
    EXPECT_FALSE(path.empty()) << "no bitmap " << id;
    EXPECT_TRUE(LoadResourceFile(path, bitmap.bytes)) << path;
    // The size is tested first, so the signature and the header fields read below, which end
    // before byte 54, are within the file.
    if (bitmap.bytes.size() < 54 || bitmap.bytes[0] != 'B' || bitmap.bytes[1] != 'M') {
        ADD_FAILURE() << path << " is no BMP";
        return Bitmap{};
    }
    bitmap.pixelOffset = bitmap.U32(10);
    bitmap.width = static_cast<int>(bitmap.U32(18));
    bitmap.height = static_cast<int>(bitmap.U32(22));
    bitmap.bits = bitmap.bytes[28] | (bitmap.bytes[29] << 8);
    // Pixel computes positions from a fixed row length, which holds only for uncompressed data.
    EXPECT_EQ(bitmap.U32(30), 0u) << "compressed";
    const std::size_t stride = ((std::size_t(bitmap.width) * bitmap.bits + 31) / 32) * 4;
    // All rows have to fit in the file because Pixel does not check its indices. For 160 x 15 at
    // 24 bits that is 480 * 15 = 7200 bytes after the pixel offset.
    EXPECT_GE(bitmap.bytes.size(), bitmap.pixelOffset + stride * std::size_t(bitmap.height));
    return bitmap;
}

constexpr std::array<int, 3> kGrey = {192, 192, 192};
constexpr std::array<int, 3> kGreen = {0, 255, 0};

// The width is 16 pixels for each button of the toolbar with the same id: 8 * 16 = 128 and 10 * 16
// = 160.
struct BitmapCase {
    UINT id;
    int width;
    int bits;
};

void PrintTo(const BitmapCase& c, std::ostream* os) { *os << "bitmap " << c.id; }

class ProgramBitmapTest : public ProgramResourcesTest, public testing::WithParamInterface<BitmapCase> {};

TEST_P(ProgramBitmapTest, OneCellPerButtonOnLightGrey)
{
    const BitmapCase& c = GetParam();
    const Bitmap bitmap = LoadBitmapResource(c.id);
    EXPECT_EQ(bitmap.width, c.width);
    EXPECT_EQ(bitmap.height, 15);
    EXPECT_EQ(bitmap.bits, c.bits);
    CToolBarData data;
    ASSERT_TRUE(LoadToolBarData(c.id, data));
    // Separators take no cell in the strip, so the cell count must equal ButtonCount() and not the
    // number of record items. Adding a button means widening the bitmap too.
    EXPECT_EQ(bitmap.width / data.wWidth, data.ButtonCount());
    if (bitmap.width == 0)
        return;
    // The top row of every cell is background.
    for (int x = 0; x < bitmap.width; ++x)
        EXPECT_EQ(bitmap.Pixel(x, 0), kGrey) << "column " << x;
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, ProgramBitmapTest,
    testing::Values(BitmapCase{128, 128, 4}, BitmapCase{129, 160, 24}),
    [](const testing::TestParamInfo<BitmapCase>& p) { return "Bitmap" + std::to_string(p.param.id); });

// Expected pixels of one cell: 'G' pure green, '.' light grey.
void ExpectCell(const Bitmap& bitmap, int cell, const std::array<const char*, 15>& rows)
{
    // Cells lie side by side, so cell 9 covers columns 144 to 159. Each row string must have 16
    // characters, and any character but 'G' stands for grey.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(bitmap.Pixel(16 * cell + x, y), rows[y][x] == 'G' ? kGreen : kGrey)
                << "cell " << cell << " column " << x << " row " << y;
}

TEST_F(ProgramResourcesTest, AnimateCellIsAGreenTrianglePointingRight)
{
    const Bitmap bitmap = LoadBitmapResource(IDR_MAINFRAME_HICOLOR);
    // Guards the pixel reads below: a failed load has width 0, while cell 8 needs columns 128 to
    // 143.
    ASSERT_EQ(bitmap.width, 160);
    // Cells are counted from 0 without separators, so cell 8 belongs to 32771, the ninth button of
    // toolbar 129.
    ExpectCell(bitmap, 8, {
        "................",
        "..G.............",
        "..GGG...........",
        "..GGGGG.........",
        "..GGGGGG........",
        "..GGGGGGGG......",
        "..GGGGGGGGGG....",
        "..GGGGGGGGGGG...",
        "..GGGGGGGGGG....",
        "..GGGGGGGG......",
        "..GGGGGG........",
        "..GGGGG.........",
        "..GGG...........",
        "..G.............",
        "................",
    });
}

TEST_F(ProgramResourcesTest, PathWalkCellIsAGreenArrowPointingRight)
{
    const Bitmap bitmap = LoadBitmapResource(IDR_MAINFRAME_HICOLOR);
    ASSERT_EQ(bitmap.width, 160);
    // Cell 9 is the last in the strip and belongs to 32773, so reordering the toolbar record means
    // reordering the bitmap as well.
    ExpectCell(bitmap, 9, {
        "................",
        "................",
        "................",
        "..........G.....",
        "..........GGG...",
        ".GGGGGGGGGGGGG..",
        ".GGGGGGGGGGGGGG.",
        ".GGGGGGGGGGGGG..",
        "..........GGG...",
        "..........G.....",
        "................",
        "................",
        "................",
        "................",
        "................",
    });
}

TEST_F(ProgramResourcesTest, IconImagesAreSquarePngsOfEachSize)
{
    const ICONGROUP* icon = FindIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    std::vector<int> sizes;
    for (const auto& [size, path] : icon->images) {
        SCOPED_TRACE(path);
        sizes.push_back(size);
        std::vector<BYTE> png;
        ASSERT_TRUE(LoadResourceFile(path, png));
        // The signature takes 8 bytes and the first chunk's length and type another 8, so width
        // and height sit at 16 and 20 and end at byte 24.
        ASSERT_GE(png.size(), 24u);
        const std::array<BYTE, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
        // PNG stores numbers with the highest byte first, unlike BMP: 256 is 00 00 01 00.
        auto be32 = [&png](std::size_t at) {
            return int(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
        };
        EXPECT_EQ(be32(16), size);
        EXPECT_EQ(be32(20), size);
    }
    // Checks the order as well as the set of sizes: images are listed from smallest to largest.
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
}

TEST_F(ProgramResourcesTest, VersionRecord)
{
    const VERSIONINFO& version = GetModuleResources().version;
    // The four parts are copied into vectors because comparing the arrays directly would not
    // compare their elements.
    EXPECT_EQ(std::vector<WORD>(version.fileVersion, version.fileVersion + 4), (std::vector<WORD>{1, 0, 0, 1}));
    EXPECT_EQ(std::vector<WORD>(version.productVersion, version.productVersion + 4),
              (std::vector<WORD>{1, 0, 0, 1}));
    EXPECT_EQ(version.fileVersionText, "1.0.0.1");
    EXPECT_EQ(version.productVersionText, "1.0.0.1");
    EXPECT_EQ(version.fileDescription, "Kinetrope");
    EXPECT_EQ(version.internalName, "Kinetrope.exe");
    EXPECT_EQ(version.originalFilename, "Kinetrope.exe");
    // Ties the text in Version.h to the version the build passes in, so both have to be raised
    // together.
    EXPECT_STREQ(kVersionText, KINETROPE_PROJECT_VERSION);
}

} // namespace
