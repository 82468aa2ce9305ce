#pragma once
// A module's resources: menus, accelerator tables, strings, dialog templates,
// toolbar records, bitmaps and icons, looked up by id as the Windows loader
// finds them in an executable. The program describes its set in plain tables
// (res/) and hands it over once at start-up with SetModuleResources; the
// lookups below then answer from it. Texts are UTF-8. Bitmaps and icon images
// are files compiled into the program, named by Qt resource paths (":/...").

#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinTypes.h"
#include "platform/win32/WindowStyles.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// Menu item flags.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// One item of a menu resource. A popup (MF_POPUP) has no command id and holds
// its items in `popup`; a separator (MF_SEPARATOR) has no text and id 0.
// The text may hold a '&' before the mnemonic and a '\t' before the shortcut
// label.
struct MENUITEMTEMPLATE {
    UINT mtOption = MF_STRING;
    UINT mtID = 0;
    std::string mtString;
    std::vector<MENUITEMTEMPLATE> popup;
};

// A menu resource: the items of its top level, in order.
struct MENUTEMPLATE {
    std::vector<MENUITEMTEMPLATE> items;
};

// Accelerator flags.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// One accelerator: with FVIRTKEY, `key` is a virtual-key code (VK_ or an
// upper-case letter) pressed with the modifiers in `fVirt`; it sends `cmd`.
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

// One control of an extended dialog template. The title is either text or,
// when `titleOrdinal` is not 0, the id of a resource (the icon of an SS_ICON
// static). Position and size are in dialog units.
struct DLGITEMTEMPLATEEX {
    DWORD helpID = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    int id = 0;
    std::string windowClass; // "Static" or "Button"
    std::string title;
    WORD titleOrdinal = 0;
};

// An extended dialog template: frame, font and controls in tab order.
// Position and size are in dialog units of the dialog's font.
struct DLGTEMPLATEEX {
    DWORD helpID = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::string title;
    WORD pointsize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string typeface;
    std::vector<DLGITEMTEMPLATEEX> items;
};

// A toolbar record (resource type RT_TOOLBAR) as decoded from its bytes:
// version 1, the button image size and one command id per entry, 0 for a
// separator. Images come from the bitmap of the same id, one cell of
// wWidth x wHeight pixels per non-separator entry, left to right.
struct CToolBarData {
    WORD wVersion = 0;
    WORD wWidth = 0;
    WORD wHeight = 0;
    std::vector<WORD> items;

    // The entries that are buttons (not separators).
    int ButtonCount() const;
};

// An icon group: one Qt resource path per image size, in pixels.
struct ICONGROUP {
    std::map<int, std::string> images;
};

// The version record: four-part file and product version and its strings.
struct VERSIONINFO {
    WORD fileVersion[4] = {0, 0, 0, 0};
    WORD productVersion[4] = {0, 0, 0, 0};
    std::string fileDescription;
    std::string internalName;
    std::string originalFilename;
    std::string fileVersionText;
    std::string productVersionText;
};

// All resources of one module, keyed by id. Toolbar records are kept as the
// bytes of the resource, to be read with DecodeToolBarData.
struct ResourceSet {
    std::map<UINT, MENUTEMPLATE> menus;
    std::map<UINT, std::vector<ACCEL>> accelerators;
    std::map<UINT, std::string> strings;
    std::map<UINT, DLGTEMPLATEEX> dialogs;
    std::map<UINT, std::vector<BYTE>> toolbars;
    std::map<UINT, std::string> bitmaps;
    std::map<UINT, ICONGROUP> icons;
    VERSIONINFO version;
};

// Makes `resources` the module's resources, replacing any earlier set. The
// program calls it once before it creates any window.
void SetModuleResources(ResourceSet resources);

// The module's resources; an empty set before SetModuleResources.
const ResourceSet& GetModuleResources();

// Copies string `id` into `out` and returns TRUE; FALSE with `out` empty
// when the module has no such string.
BOOL LoadString(UINT id, std::string& out);

// The menu, accelerator table, dialog template or icon group `id`; null when
// the module has none of that id. Valid until the next SetModuleResources.
const MENUTEMPLATE* FindMenu(UINT id);
const std::vector<ACCEL>* FindAccelerators(UINT id);
const DLGTEMPLATEEX* FindDialog(UINT id);
const ICONGROUP* FindIcon(UINT id);

// The Qt resource path (":/...") of bitmap `id`; empty when there is none.
std::string FindBitmap(UINT id);

// Reads the whole of a file compiled into the program (a path that
// FindBitmap or FindIcon gives) into `out`; FALSE with `out` empty when
// there is no such file.
BOOL LoadResourceFile(const std::string& path, std::vector<BYTE>& out);

// Reads a toolbar record: four little-endian 16-bit fields (version,
// width, height, entry count) followed by that many 16-bit command ids.
// TRUE with `out` filled for a well-formed record; FALSE with `out` cleared
// when the version is not 1, a size is 0, or the byte length is not exactly
// 8 + 2 x count.
BOOL DecodeToolBarData(std::span<const BYTE> bytes, CToolBarData& out);

// Finds toolbar record `id` and decodes it; FALSE when it is absent or
// malformed.
BOOL LoadToolBarData(UINT id, CToolBarData& out);

// Encodes a toolbar record as DecodeToolBarData reads it (version 1); for
// writing resource tables.
std::vector<BYTE> EncodeToolBarData(WORD width, WORD height, std::span<const WORD> ids);
