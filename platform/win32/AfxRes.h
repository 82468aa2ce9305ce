#pragma once
// The framework's standard command, string and window ids that the program
// refers to, with their MFC values. The program's own ids are in
// res/Resource.h.

#include "platform/win32/WinTypes.h"

// A separator in toolbar records and status bar indicator lists.
inline constexpr UINT ID_SEPARATOR = 0;

// File commands.
inline constexpr UINT ID_FILE_NEW = 0xE100;     // 57600
inline constexpr UINT ID_FILE_OPEN = 0xE101;    // 57601
inline constexpr UINT ID_FILE_SAVE = 0xE103;    // 57603
inline constexpr UINT ID_FILE_SAVE_AS = 0xE104; // 57604
inline constexpr UINT ID_FILE_PRINT = 0xE107;   // 57607
// The recent-file list: sixteen consecutive ids.
inline constexpr UINT ID_FILE_MRU_FILE1 = 0xE110; // 57616
inline constexpr UINT ID_FILE_MRU_FIRST = ID_FILE_MRU_FILE1;
inline constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F; // 57631
inline constexpr UINT ID_FILE_MRU_LAST = ID_FILE_MRU_FILE16;

// Edit commands.
inline constexpr UINT ID_EDIT_COPY = 0xE122;  // 57634
inline constexpr UINT ID_EDIT_CUT = 0xE123;   // 57635
inline constexpr UINT ID_EDIT_PASTE = 0xE125; // 57637
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;  // 57643

// Application and pane commands.
inline constexpr UINT ID_APP_ABOUT = 0xE140;  // 57664
inline constexpr UINT ID_APP_EXIT = 0xE141;   // 57665
inline constexpr UINT ID_NEXT_PANE = 0xE150;  // 57680
inline constexpr UINT ID_PREV_PANE = 0xE151;  // 57681

// Bars: the toggle commands share their values with the bars' window ids.
inline constexpr UINT ID_VIEW_TOOLBAR = 0xE800;    // 59392
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801; // 59393

// Status bar indicators; their strings are the indicator texts.
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701; // 59137
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;  // 59138
inline constexpr UINT ID_INDICATOR_SCRL = 0xE703; // 59139

// Strings.
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;   // 57344
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001; // 57345
// Prompts of the system menu's commands: 0xEF00 + (SC_ value - 0xF000) / 16.
inline constexpr UINT AFX_IDS_SCSIZE = 0xEF00;       // 61184
inline constexpr UINT AFX_IDS_SCMOVE = 0xEF01;       // 61185
inline constexpr UINT AFX_IDS_SCMINIMIZE = 0xEF02;   // 61186
inline constexpr UINT AFX_IDS_SCMAXIMIZE = 0xEF03;   // 61187
inline constexpr UINT AFX_IDS_SCNEXTWINDOW = 0xEF04; // 61188
inline constexpr UINT AFX_IDS_SCPREVWINDOW = 0xEF05; // 61189
inline constexpr UINT AFX_IDS_SCCLOSE = 0xEF06;      // 61190
inline constexpr UINT AFX_IDS_SCRESTORE = 0xEF12;    // 61202
inline constexpr UINT AFX_IDS_SCTASKLIST = 0xEF13;   // 61203

// Window ids of the frame's children.
inline constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800; // 59392
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;          // 59392
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;       // 59393
inline constexpr UINT AFX_IDW_MENUBAR = 0xE806;          // 59398
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;       // 59648
