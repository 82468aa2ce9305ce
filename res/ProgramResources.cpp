/*
 * Builds the program's menus, shortcuts, strings, About dialog, toolbars, icon and version record
 * as plain data. ProgramResources calls a builder for each kind and files the result under its
 * resource id. Command ids tie the parts together: the same id can stand in a menu, a shortcut, a
 * toolbar and the string table, so a changed command has to be followed through all of them.
 * Images are given as paths and are not loaded here.
 */
#include "res/ProgramResources.h"

#include "res/Resource.h"
#include "res/Version.h"

#include <array>
#include <string>
#include <utility>

namespace {

// In the text, & marks the letter that picks the item from the keyboard, and a tab sets off the
// shortcut. The shortcut shown is mere text: the key works through MainAccelerators, so the two
// must be changed together.
MENUITEMTEMPLATE Item(std::string text, UINT id, UINT flags = MF_STRING)
{
    return MENUITEMTEMPLATE{flags, id, std::move(text), {}};
}

MENUITEMTEMPLATE Separator()
{
    return MENUITEMTEMPLATE{MF_SEPARATOR, 0, {}, {}};
}

// A popup opens its items and sends no command, so its id is 0. The items are taken by value and
// moved in, which lets popups nest to any depth.
MENUITEMTEMPLATE Popup(std::string text, std::vector<MENUITEMTEMPLATE> items)
{
    return MENUITEMTEMPLATE{MF_POPUP, 0, std::move(text), std::move(items)};
}

// The order here is the order on screen. A letter after & should be unique within its own popup,
// which is why names such as "Cu&t" and "E&xit" mark a later letter.
MENUTEMPLATE MainMenu()
{
    return MENUTEMPLATE{{
        Popup("&File", {
            Item("&New\tCtrl+N", ID_FILE_NEW),
            Item("&Open...\tCtrl+O", ID_FILE_OPEN),
            Item("&Save\tCtrl+S", ID_FILE_SAVE),
            Item("Save &As...", ID_FILE_SAVE_AS),
            Separator(),
            // The framework replaces this item with the recent-file list.
            Item("Recent File", ID_FILE_MRU_FILE1, MF_GRAYED),
            Separator(),
            Item("E&xit", ID_APP_EXIT),
        }),
        Popup("&Edit", {
            Item("&Undo\tCtrl+Z", ID_EDIT_UNDO),
            Separator(),
            Item("Cu&t\tCtrl+X", ID_EDIT_CUT),
            Item("&Copy\tCtrl+C", ID_EDIT_COPY),
            Item("&Paste\tCtrl+V", ID_EDIT_PASTE),
        }),
        Popup("&View", {
            // The frame replaces the placeholder with its list of bars.
            Popup("&Toolbars and Docking Windows", {
                Item("<placeholder>", ID_VIEW_TOOLBAR),
            }),
            Item("&Status Bar", ID_VIEW_STATUS_BAR),
            Popup("&Application Look", {
                Item("Windows &2000", ID_LOOK_WINDOWS_2000),
                Item("Office &XP", ID_LOOK_OFFICE_XP),
                Item("&Windows XP", ID_LOOK_WINDOWS_XP),
                Item("Office 200&3", ID_LOOK_OFFICE_2003),
                Item("Visual Studio 200&5", ID_LOOK_VS_2005),
                Item("Visual Studio 200&8", ID_LOOK_VS_2008),
                Popup("Office 200&7", {
                    Item("&Blue Style", ID_LOOK_OFFICE_2007_BLUE),
                    Item("B&lack Style", ID_LOOK_OFFICE_2007_BLACK),
                    Item("&Silver Style", ID_LOOK_OFFICE_2007_SILVER),
                    Item("&Aqua Style", ID_LOOK_OFFICE_2007_AQUA),
                }),
            }),
        }),
        Popup("Control", {
            Item("Animate", ID_CONTROL_ANIMATE),
            Item("Path Walk", ID_CONTROL_PATH_WALK),
        }),
        Popup("&Help", {
            Item("&About Kinetrope...", ID_APP_ABOUT),
        }),
    }};
}

// A menu with a single popup that wraps the three clipboard commands. They carry the same ids as
// in the Edit menu, so both places send the same commands.
MENUTEMPLATE EditPopupMenu()
{
    return MENUTEMPLATE{{
        Popup("Edit", {
            Item("Cu&t\tCtrl+X", ID_EDIT_CUT),
            Item("&Copy\tCtrl+C", ID_EDIT_COPY),
            Item("&Paste\tCtrl+V", ID_EDIT_PASTE),
        }),
    }};
}

std::vector<ACCEL> MainAccelerators()
{
    // FVIRTKEY makes the code a virtual key and not a character. Letter keys have the codes of
    // their capitals, so 'N' is right, while 'n' would name a different key. The command is cut to
    // 16 bits, so ids must fit in a WORD.
    auto key = [](BYTE modifiers, WORD vk, UINT cmd) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | modifiers), vk, static_cast<WORD>(cmd)};
    };
    // Undo, cut, copy and paste each have a second, older key combination, which the menu labels
    // do not mention. The pane commands have no menu item here, so F6 and Shift+F6 are their way
    // in. Modifiers must match exactly, which keeps those two apart.
    return {
        key(FCONTROL, 'N', ID_FILE_NEW),
        key(FCONTROL, 'O', ID_FILE_OPEN),
        key(FCONTROL, 'S', ID_FILE_SAVE),
        key(FCONTROL, 'Z', ID_EDIT_UNDO),
        key(FCONTROL, 'X', ID_EDIT_CUT),
        key(FCONTROL, 'C', ID_EDIT_COPY),
        key(FCONTROL, 'V', ID_EDIT_PASTE),
        key(FALT, VK_BACK, ID_EDIT_UNDO),
        key(FSHIFT, VK_DELETE, ID_EDIT_CUT),
        key(FCONTROL, VK_INSERT, ID_EDIT_COPY),
        key(FSHIFT, VK_INSERT, ID_EDIT_PASTE),
        key(0, VK_F6, ID_NEXT_PANE),
        key(FSHIFT, VK_F6, ID_PREV_PANE),
    };
}

// Commands, indicators, window texts and system menu prompts share one map, so an id can have just
// one text. A second entry for the same id would be dropped without an error.
std::map<UINT, std::string> StringTable()
{
    // The IDR_MAINFRAME text is a list of seven fields told apart by position, as MFC's document
    // templates use it. Doubled line breaks mark empty fields, and removing one would shift the
    // fields after it.
    std::map<UINT, std::string> strings = {
        {IDS_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {IDS_TOOLBAR_NAME, "Standard"},
        {IDS_CUSTOMIZE_LABEL, "Customize..."},
        {IDR_MAINFRAME, "Kinetrope\n\nKinetrope\n\n\nKinetrope.Document\nKinetrope.Document"},
        {IDS_EDIT_MENU_NAME, "Edit"},

        {AFX_IDS_APP_TITLE, "Kinetrope"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},

        // Command prompts: the status bar text, then the tooltip after the line break.
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
        {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle Status Bar"},

        {AFX_IDS_SCSIZE, "Change the window size"},
        {AFX_IDS_SCMOVE, "Change the window position"},
        {AFX_IDS_SCMINIMIZE, "Reduce the window to an icon"},
        {AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size"},
        {AFX_IDS_SCNEXTWINDOW, "Switch to the next document window"},
        {AFX_IDS_SCPREVWINDOW, "Switch to the previous document window"},
        {AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents"},
        {AFX_IDS_SCRESTORE, "Restore the window to normal size"},
        {AFX_IDS_SCTASKLIST, "Activate Task List"},
    };
    // The range includes its last id, so every recent-file slot gets the prompt. emplace leaves a
    // text alone that an id already has.
    for (UINT id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id)
        strings.emplace(id, "Open this document");
    return strings;
}

// Positions and sizes are in dialog units, which scale with the dialog's font, and not in pixels.
// A different font or point size therefore changes the size of the whole dialog.
DLGTEMPLATEEX AboutDialog()
{
    DLGTEMPLATEEX dialog;
    // DS_SETFONT announces the font fields set below. Together with DS_FIXEDSYS it asks for the
    // system's own dialog font behind the name "MS Shell Dlg".
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
    dialog.x = 0;
    dialog.y = 0;
    dialog.cx = 170;
    dialog.cy = 62;
    dialog.title = "About Kinetrope";
    dialog.pointsize = 8;
    dialog.weight = 0;
    dialog.italic = 0;
    dialog.charset = 1;
    dialog.typeface = "MS Shell Dlg";
    // A control shows either a title or a resource given by its ordinal. The icon passes an empty
    // title and an ordinal, the others a title and 0.
    auto control = [](std::string windowClass, std::string title, WORD ordinal, int id, short x, short y,
                      short cx, short cy, DWORD style) {
        DLGITEMTEMPLATEEX item;
        item.style = style;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        item.windowClass = std::move(windowClass);
        item.title = std::move(title);
        item.titleOrdinal = ordinal;
        return item;
    };
    // The icon's ordinal is the id under which ProgramResources files the application icon. The
    // three static controls share IDC_STATIC, so they cannot be told apart by id. The OK button
    // ends at 113 + 50 = 163 across and 41 + 14 = 55 down, which leaves a margin of 7 units in the
    // 170 x 62 dialog.
    dialog.items = {
        control("Static", {}, IDR_MAINFRAME, IDC_STATIC, 14, 14, 21, 20, WS_CHILD | WS_VISIBLE | SS_ICON),
        control("Static", "Kinetrope, Version 1.0", 0, IDC_STATIC, 42, 14, 114, 8,
                WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX),
        control("Static", "A stick figure walking in real time", 0, IDC_STATIC, 42, 26, 114, 8,
                WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT),
        control("Button", "OK", 0, IDOK, 113, 41, 50, 14,
                WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON),
    };
    return dialog;
}

// Command ids of the two toolbars, 0 for a separator; each button's image is
// the next 16 x 15 cell of the bitmap with the same id.
constexpr std::array<WORD, 10> kStandardButtons = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
    ID_FILE_PRINT, ID_APP_ABOUT,
};
// The first ten entries equal the standard toolbar's, followed by the two control commands.
// Separators take no image, so Animate uses the ninth cell, which starts at pixel 128. The array
// size must match the list: spare entries would be 0 and count as separators.
constexpr std::array<WORD, 12> kHighColorButtons = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
    ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK,
};

ICONGROUP ApplicationIcon()
{
    ICONGROUP icon;
    // Size 16 gives ":/res/icons/Kinetrope-16.png", a path into Qt's built-in resources. A size
    // added here needs an image of that name there.
    for (int size : {16, 24, 32, 48, 256})
        icon.images.emplace(size, ":/res/icons/Kinetrope-" + std::to_string(size) + ".png");
    return icon;
}

VERSIONINFO VersionRecord()
{
    VERSIONINFO version;
    // The order is major, minor, build, revision, and the loop copies it to both the file and the
    // product version. Braces forbid narrowing, so a constant too large for a WORD does not
    // compile.
    const WORD numbers[4] = {kVersionMajor, kVersionMinor, kVersionBuild, kVersionRevision};
    for (int i = 0; i < 4; ++i) {
        version.fileVersion[i] = numbers[i];
        version.productVersion[i] = numbers[i];
    }
    version.fileDescription = kFileDescription;
    version.internalName = "Kinetrope.exe";
    version.originalFilename = "Kinetrope.exe";
    version.fileVersionText = kVersionText;
    version.productVersionText = kVersionText;
    return version;
}

} // namespace

// Each kind of resource has its own map, so IDR_MAINFRAME can name a menu, a shortcut table, a
// toolbar, a bitmap and an icon at once. Within one map, emplace keeps the first entry for an id
// and ignores a later one.
ResourceSet ProgramResources()
{
    ResourceSet set;
    set.menus.emplace(IDR_MAINFRAME, MainMenu());
    set.menus.emplace(IDR_EDIT_POPUP, EditPopupMenu());
    set.accelerators.emplace(IDR_MAINFRAME, MainAccelerators());
    set.strings = StringTable();
    set.dialogs.emplace(IDD_ABOUT, AboutDialog());
    // A toolbar finds its images through the bitmap with the same id, so the two are registered in
    // pairs. The 16 x 15 cell size must agree with how the bitmap is drawn.
    set.toolbars.emplace(IDR_MAINFRAME, EncodeToolBarData(16, 15, kStandardButtons));
    set.toolbars.emplace(IDR_MAINFRAME_HICOLOR, EncodeToolBarData(16, 15, kHighColorButtons));
    set.bitmaps.emplace(IDR_MAINFRAME, ":/res/ToolbarStandard.bmp");
    set.bitmaps.emplace(IDR_MAINFRAME_HICOLOR, ":/res/ToolbarHighColor.bmp");
    set.icons.emplace(IDR_MAINFRAME, ApplicationIcon());
    set.version = VersionRecord();
    return set;
}
