#pragma once

#include "platform/mfc/looks/Look.h"

namespace kinetrope::looks {

// The colours and drawing rules of one look, written as style-sheet values and
// declarations. Palette entries are "#RRGGBB"; entries named "...Rule" are
// semicolon-separated declarations placed inside one style-sheet block.
struct LookDesign {
    const char* baseStyle;      // QStyleFactory key the look is drawn on

    // Palette.
    const char* face;           // Window and Button
    const char* text;           // WindowText, ButtonText, Text
    const char* base;           // Base (edit fields, lists)
    const char* highlight;      // selection fill
    const char* highlightText;  // text on the selection
    const char* light;          // bevel light edge
    const char* dark;           // bevel dark edge
    const char* shadow;         // bevel outer shadow

    // Main window behind the bars (the dock area).
    const char* frameBackground;

    // Menu bar.
    const char* menuBarRule;
    const char* menuBarItemSelectedRule;

    // Popup menus.
    const char* menuRule;
    const char* menuItemSelectedRule;
    const char* menuSeparator;  // colour of a separator line

    // Toolbars and their buttons.
    const char* toolBarRule;
    const char* toolBarHandleRule;
    const char* toolButtonRule;
    const char* toolButtonHoverRule;
    const char* toolButtonCheckedRule;
    const char* toolButtonPressedRule;

    // Status bar and its panes.
    const char* statusBarRule;
    const char* statusBarPaneRule;

    // Docking pane captions.
    const char* dockTitleRule;
    const char* dockTitleText;

    // Dialogs and their push buttons.
    const char* dialogBackground;
    const char* dialogText;
    const char* pushButtonRule;
    const char* pushButtonHoverRule;
    const char* pushButtonPressedRule;
};

// The design of a look. Every look of kAllLooks has one.
const LookDesign& DesignOf(Look look);

} // namespace kinetrope::looks
