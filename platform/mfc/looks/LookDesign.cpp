/*
 * Holds the drawing data of each look as compile-time constants and hands it out through DesignOf.
 * A design combines a Qt base style name, plain hex colours and fragments of style-sheet
 * declarations; ApplyApplicationLook creates the base style by its name, then passes the whole
 * design to BuildLookPalette and BuildLookStyleSheet. The gradient macros join adjacent string
 * literals, so a finished rule is a single literal and nothing is assembled here at run time. The
 * C++ compiler does not check the text inside the rules: a mistyped colour or a lost semicolon
 * still builds and only matters once Qt parses the sheet.
 */
#include "platform/mfc/looks/LookDesign.h"

#include <cassert>

// The designs are original: each takes the palette of its era and draws it with
// plain style-sheet means (solid fills, linear gradients, bevel borders, dotted
// grippers); no picture is involved.

#define KT_VGRAD(a, b) "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 " a ", stop:1 " b ")"
// Three-colour vertical gradient whose middle colour sits at 0.45, a little above the centre, so
// the lower part gets the longer transition. Positions are fractions of the painted box: on a bar
// 20 pixels high the middle colour falls 9 pixels from the top, whatever the bar's width. The
// Office 2003 toolbar, for instance, runs from #E3EFFF through #C4DAFA to #7BA2E7. The arguments
// must be string literals, because they are joined to their neighbours by literal concatenation; a
// variable or a constant holding a colour would not compile here.
#define KT_VGRAD3(a, m, b) \
    "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 " a ", stop:0.45 " m ", stop:1 " b ")"
// Four-colour vertical gradient with a visible edge across the middle: a fades to b over the upper
// half, c fades to d over the lower half, and the change from b to c is squeezed between 0.49 and
// 0.5. On a box 24 pixels high that step covers 0.24 of a pixel, so it looks like a hard line
// rather than a blend. The stops have to stay in ascending order, with the second just below the
// third; moving them apart turns the edge into a soft band and loses the glossy effect of the
// designs using it.
#define KT_VGRAD4(a, b, c, d)                                                              \
    "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 " a ", stop:0.49 " b ", stop:0.5 " c \
    ", stop:1 " d ")"
// The same two-stop gradient as KT_VGRAD turned on its side: x2 is 1 and y2 is 0, so a is at the
// left edge and b at the right. Like the other gradient macros it yields only a value, with
// neither a property name nor a closing semicolon. Each use therefore writes "background: " before
// it and starts the following literal with a semicolon, as the Office 2003 menu bar does; without
// that semicolon the next declaration would run into the gradient and the rule would no longer
// parse as intended.
#define KT_HGRAD(a, b) "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 " a ", stop:1 " b ")"
// A white column on the left for menu icons, as a hard stop in a gradient.
#define KT_MENU_COLUMN(column, body)                                                     \
    "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 " column ", stop:0.14 " column     \
    ", stop:0.141 " body ", stop:1 " body ")"

namespace kinetrope::looks {
namespace {

// Grey three-dimensional bevels on the classic button face.
constexpr LookDesign kWindows2000 = {
    .baseStyle = "Windows",
    .face = "#D4D0C8", .text = "#000000", .base = "#FFFFFF",
    .highlight = "#0A246A", .highlightText = "#FFFFFF",
    .light = "#FFFFFF", .dark = "#808080", .shadow = "#404040",
    .frameBackground = "#D4D0C8",
    .menuBarRule = "background: #D4D0C8; color: #000000; border: none;",
    .menuBarItemSelectedRule =
        "background: #D4D0C8; border: 1px solid; border-color: #FFFFFF #808080 #808080 #FFFFFF;",
    .menuRule = "background: #D4D0C8; color: #000000; border: 2px outset #D4D0C8;",
    .menuItemSelectedRule = "background: #0A246A; color: #FFFFFF;",
    .menuSeparator = "#808080",
    .toolBarRule = "background: #D4D0C8; border: 1px solid;"
                   " border-color: #FFFFFF #808080 #808080 #FFFFFF;",
    .toolBarHandleRule = "width: 3px; margin: 2px 3px 2px 2px; border: 1px solid;"
                         " border-color: #FFFFFF #808080 #808080 #FFFFFF;",
    .toolButtonRule = "color: #000000;",
    .toolButtonHoverRule = "border-color: #FFFFFF #808080 #808080 #FFFFFF;",
    .toolButtonCheckedRule =
        "border-color: #808080 #FFFFFF #FFFFFF #808080;"
        " background: qlineargradient(spread:repeat, x1:0, y1:0, x2:0.06, y2:0.12,"
        " stop:0 #FFFFFF, stop:0.5 #FFFFFF, stop:0.51 #D4D0C8, stop:1 #D4D0C8);",
    .toolButtonPressedRule = "border-color: #808080 #FFFFFF #FFFFFF #808080; background: #D4D0C8;",
    .statusBarRule = "background: #D4D0C8; color: #000000; border-top: 1px solid #FFFFFF;",
    .statusBarPaneRule = "border: 1px solid; border-color: #808080 #FFFFFF #FFFFFF #808080;",
    .dockTitleRule = "background: " KT_HGRAD("#0A246A", "#A6CAF0") ";",
    .dockTitleText = "#FFFFFF",
    .dialogBackground = "#D4D0C8",
    .dialogText = "#000000",
    .pushButtonRule = "background: #D4D0C8; color: #000000; border: 1px solid;"
                      " border-color: #FFFFFF #404040 #404040 #FFFFFF;",
    .pushButtonHoverRule = "background: #D4D0C8;",
    .pushButtonPressedRule = "border-color: #404040 #FFFFFF #FFFFFF #404040;",
};

// White menus with a framed blue selection; light toolbars with framed buttons.
constexpr LookDesign kOfficeXP = {
    .baseStyle = "Fusion",
    .face = "#D4D0C8", .text = "#000000", .base = "#FFFFFF",
    .highlight = "#B6BDD2", .highlightText = "#000000",
    .light = "#FFFFFF", .dark = "#A6A6A6", .shadow = "#808080",
    .frameBackground = "#D4D0C8",
    .menuBarRule = "background: #D4D0C8; color: #000000; border: none;",
    .menuBarItemSelectedRule = "background: #B6BDD2; border: 1px solid #0A246A;",
    .menuRule = "background: " KT_MENU_COLUMN("#DBD8D1", "#FCFCF9")
                "; color: #000000; border: 1px solid #666666;",
    .menuItemSelectedRule = "background: #B6BDD2; border: 1px solid #0A246A; color: #000000;",
    .menuSeparator = "#A6A6A6",
    .toolBarRule = "background: #F0EFEA; border: 1px solid #C6C3BB; border-radius: 0px;",
    .toolBarHandleRule = "width: 3px; margin: 3px 3px; border-left: 3px dotted #8D8A82;",
    .toolButtonRule = "color: #000000;",
    .toolButtonHoverRule = "background: #B6BDD2; border: 1px solid #0A246A;",
    .toolButtonCheckedRule = "background: #D4D5D8; border: 1px solid #0A246A;",
    .toolButtonPressedRule = "background: #8592B5; border: 1px solid #0A246A;",
    .statusBarRule = "background: #D4D0C8; color: #000000; border: none;",
    .statusBarPaneRule = "border: 1px solid #A6A6A6;",
    .dockTitleRule = "background: #D4D0C8; border-bottom: 1px solid #808080;",
    .dockTitleText = "#000000",
    .dialogBackground = "#D4D0C8",
    .dialogText = "#000000",
    .pushButtonRule = "background: #F0EFEA; color: #000000; border: 1px solid #808080;",
    .pushButtonHoverRule = "background: #B6BDD2; border: 1px solid #0A246A;",
    .pushButtonPressedRule = "background: #8592B5; border: 1px solid #0A246A;",
};

// Beige bars, blue selection and deep blue captions.
constexpr LookDesign kWindowsXP = {
    .baseStyle = "Fusion",
    .face = "#ECE9D8", .text = "#000000", .base = "#FFFFFF",
    .highlight = "#316AC5", .highlightText = "#FFFFFF",
    .light = "#FFFFFF", .dark = "#ACA899", .shadow = "#716F64",
    .frameBackground = "#ECE9D8",
    .menuBarRule = "background: #ECE9D8; color: #000000; border-bottom: 1px solid #FFFFFF;",
    .menuBarItemSelectedRule = "background: #316AC5; color: #FFFFFF;",
    .menuRule = "background: #FFFFFF; color: #000000; border: 1px solid #ACA899;",
    .menuItemSelectedRule = "background: #316AC5; color: #FFFFFF;",
    .menuSeparator = "#ACA899",
    .toolBarRule = "background: " KT_VGRAD("#FBFAF6", "#E3E0CE")
                   "; border: none; border-bottom: 1px solid #C5C2B2;",
    .toolBarHandleRule = "width: 3px; margin: 4px 3px; border-left: 3px dotted #B0AD9E;",
    .toolButtonRule = "color: #000000; border-radius: 3px;",
    .toolButtonHoverRule = "background: " KT_VGRAD("#FFFFFF", "#ECEADF")
                           "; border: 1px solid #CECEC3;",
    .toolButtonCheckedRule = "background: " KT_VGRAD("#E0DED3", "#F4F3EE")
                             "; border: 1px solid #9D9D92;",
    .toolButtonPressedRule = "background: #E0DED3; border: 1px solid #9D9D92;",
    .statusBarRule = "background: #ECE9D8; color: #000000; border-top: 1px solid #FFFFFF;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #C5C2B2;",
    .dockTitleRule = "background: " KT_VGRAD3("#3D95FF", "#0058EE", "#0041C8") ";",
    .dockTitleText = "#FFFFFF",
    .dialogBackground = "#ECE9D8",
    .dialogText = "#000000",
    .pushButtonRule = "background: " KT_VGRAD("#FFFFFF", "#E3E2DA")
                      "; color: #000000; border: 1px solid #003C74; border-radius: 3px;",
    .pushButtonHoverRule = "border: 1px solid #F8B330;",
    .pushButtonPressedRule = "background: " KT_VGRAD("#E3E2DA", "#F4F3EE") ";",
};

// Blue gradient bands with rounded toolbars and amber button highlights.
constexpr LookDesign kOffice2003 = {
    .baseStyle = "Fusion",
    .face = "#C4DAFA", .text = "#000000", .base = "#FFFFFF",
    .highlight = "#FFEEC2", .highlightText = "#000000",
    .light = "#FFFFFF", .dark = "#6A8CCB", .shadow = "#002D96",
    .frameBackground = "#C4DAFA",
    .menuBarRule = "background: " KT_HGRAD("#9EBEF5", "#C4DAFA") "; color: #000000; border: none;",
    .menuBarItemSelectedRule = "background: #FFEEC2; border: 1px solid #000080;",
    .menuRule = "background: " KT_MENU_COLUMN("#C4DAFA", "#F6F6F6")
                "; color: #000000; border: 1px solid #002D96;",
    .menuItemSelectedRule = "background: #FFEEC2; border: 1px solid #000080; color: #000000;",
    .menuSeparator = "#6A8CCB",
    .toolBarRule = "background: " KT_VGRAD3("#E3EFFF", "#C4DAFA", "#7BA2E7")
                   "; border: none; border-bottom: 1px solid #3B619C; border-radius: 3px;",
    .toolBarHandleRule = "width: 3px; margin: 4px 3px; border-left: 3px dotted #27417B;",
    .toolButtonRule = "color: #000000;",
    .toolButtonHoverRule = "background: " KT_VGRAD("#FFF4CC", "#FFD091") "; border: 1px solid #000080;",
    .toolButtonCheckedRule = "background: " KT_VGRAD("#FFD58C", "#FFAD55") "; border: 1px solid #000080;",
    .toolButtonPressedRule = "background: " KT_VGRAD("#FE8E4B", "#FFD38E") "; border: 1px solid #000080;",
    .statusBarRule = "background: " KT_VGRAD("#9EBEF5", "#5D89D3") "; color: #000000; border: none;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #3B619C;",
    .dockTitleRule = "background: " KT_VGRAD("#DDECFE", "#81A9E2") ";",
    .dockTitleText = "#000000",
    .dialogBackground = "#E3EFFF",
    .dialogText = "#000000",
    .pushButtonRule = "background: " KT_VGRAD("#FFFFFF", "#C4DAFA")
                      "; color: #000000; border: 1px solid #002D96; border-radius: 2px;",
    .pushButtonHoverRule = "background: " KT_VGRAD("#FFF4CC", "#FFD091") ";",
    .pushButtonPressedRule = "background: " KT_VGRAD("#FE8E4B", "#FFD38E") ";",
};

// The 2005 development environment: warm beige and grey-gold gradients, blue hover.
constexpr LookDesign kVisualStudio2005 = {
    .baseStyle = "Fusion",
    .face = "#EEEDE5", .text = "#000000", .base = "#FFFFFF",
    .highlight = "#C1D2EE", .highlightText = "#000000",
    .light = "#FFFFFF", .dark = "#C5C2B8", .shadow = "#8A867A",
    .frameBackground = "#D8D5C8",
    .menuBarRule = "background: " KT_VGRAD("#F9F8F4", "#DEDBCF")
                   "; color: #000000; border-bottom: 1px solid #C5C2B8;",
    .menuBarItemSelectedRule = "background: #C1D2EE; border: 1px solid #316AC5;",
    .menuRule = "background: " KT_MENU_COLUMN("#E7E4D7", "#FCFCF9")
                "; color: #000000; border: 1px solid #8A867A;",
    .menuItemSelectedRule = "background: #C1D2EE; border: 1px solid #316AC5; color: #000000;",
    .menuSeparator = "#C5C2B8",
    .toolBarRule = "background: " KT_VGRAD3("#FAFAF7", "#F0EEE5", "#C4C0AC")
                   "; border: none; border-bottom: 1px solid #A8A48E; border-radius: 3px;",
    .toolBarHandleRule = "width: 3px; margin: 4px 3px; border-left: 3px dotted #A09C86;",
    .toolButtonRule = "color: #000000;",
    .toolButtonHoverRule = "background: #C1D2EE; border: 1px solid #316AC5;",
    .toolButtonCheckedRule = "background: #E1E6EE; border: 1px solid #316AC5;",
    .toolButtonPressedRule = "background: #98B5E2; border: 1px solid #316AC5;",
    .statusBarRule = "background: " KT_VGRAD("#EBE9E0", "#C9C5B4") "; color: #000000; border: none;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #A8A48E;",
    .dockTitleRule = "background: " KT_VGRAD("#DCD9CC", "#B8B4A0") ";",
    .dockTitleText = "#000000",
    .dialogBackground = "#EEEDE5",
    .dialogText = "#000000",
    .pushButtonRule = "background: " KT_VGRAD("#FCFCF9", "#E1DFD4")
                      "; color: #000000; border: 1px solid #8A867A; border-radius: 2px;",
    .pushButtonHoverRule = "background: #C1D2EE; border: 1px solid #316AC5;",
    .pushButtonPressedRule = "background: #98B5E2; border: 1px solid #316AC5;",
};

// The 2008 development environment: cool blue-grey gradients.
constexpr LookDesign kVisualStudio2008 = {
    .baseStyle = "Fusion",
    .face = "#E9ECF4", .text = "#000000", .base = "#FFFFFF",
    .highlight = "#C1D2EE", .highlightText = "#000000",
    .light = "#FFFFFF", .dark = "#A4B0C8", .shadow = "#6D7A96",
    .frameBackground = "#BCC7D8",
    .menuBarRule = "background: " KT_HGRAD("#C8D2E2", "#EEF1F7")
                   "; color: #000000; border-bottom: 1px solid #9AA6BE;",
    .menuBarItemSelectedRule = "background: " KT_VGRAD("#FFFCF2", "#FFE9A8") "; border: 1px solid #E5C365;",
    .menuRule = "background: " KT_MENU_COLUMN("#E9ECF4", "#FBFBFD")
                "; color: #000000; border: 1px solid #6D7A96;",
    .menuItemSelectedRule = "background: " KT_VGRAD("#FFFCF2", "#FFE9A8")
                            "; border: 1px solid #E5C365; color: #000000;",
    .menuSeparator = "#A4B0C8",
    .toolBarRule = "background: " KT_VGRAD3("#FAFAFD", "#E6EAF3", "#B3BED3")
                   "; border: none; border-bottom: 1px solid #8793AB; border-radius: 3px;",
    .toolBarHandleRule = "width: 3px; margin: 4px 3px; border-left: 3px dotted #6D7A96;",
    .toolButtonRule = "color: #000000;",
    .toolButtonHoverRule = "background: " KT_VGRAD("#FFFCF2", "#FFE9A8") "; border: 1px solid #E5C365;",
    .toolButtonCheckedRule = "background: " KT_VGRAD("#FFE9A8", "#FFD36B") "; border: 1px solid #C2A03F;",
    .toolButtonPressedRule = "background: " KT_VGRAD("#FFD36B", "#FFB94A") "; border: 1px solid #C2A03F;",
    .statusBarRule = "background: " KT_VGRAD("#D5DCE8", "#A9B6CC") "; color: #000000; border: none;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #8793AB;",
    .dockTitleRule = "background: " KT_VGRAD("#5E7DAD", "#3C5A8D") ";",
    .dockTitleText = "#FFFFFF",
    .dialogBackground = "#E9ECF4",
    .dialogText = "#000000",
    .pushButtonRule = "background: " KT_VGRAD("#FFFFFF", "#DCE2EE")
                      "; color: #000000; border: 1px solid #6D7A96; border-radius: 2px;",
    .pushButtonHoverRule = "background: " KT_VGRAD("#FFFCF2", "#FFE9A8") "; border: 1px solid #E5C365;",
    .pushButtonPressedRule = "background: " KT_VGRAD("#FFD36B", "#FFB94A") ";",
};

// Office 2007 shared rules: glossy split gradients with amber hover.
#define KT_2007_HOVER "background: " KT_VGRAD4("#FFFDF0", "#FFF0BE", "#FFDF7E", "#FFEEB6") \
    "; border: 1px solid #DBCE99; border-radius: 3px;"
// Unlike the gradient macros this is a complete list of declarations, including the property names
// and the final semicolon, so it can stand alone as a rule or have more declarations appended. Its
// oranges are deeper than the hover ones, and its border goes from #DBCE99 to #C28A30, which keeps
// a checked button distinct from one merely under the pointer. Hover, checked and pressed all use
// a 1px border with a 3px radius; keeping those equal means the frame takes the same room and
// shape in the three states.
#define KT_2007_CHECKED "background: " KT_VGRAD4("#FDD9A6", "#FCC07A", "#FBA43F", "#FDCD7B") \
    "; border: 1px solid #C28A30; border-radius: 3px;"
// The strongest of the three state fills, with its edge running from #F69E5C to #F48034 at
// mid-height. The four Office 2007 designs use it for pressed tool buttons and for pressed push
// buttons alike, so a change here shows in both kinds of control and in all four looks. It sets no
// text colour, so the fill has to stay readable under the label colours those designs choose
// themselves, from the dark blue #15428B to plain black.
#define KT_2007_PRESSED "background: " KT_VGRAD4("#F8B778", "#F69E5C", "#F48034", "#F9B06B") \
    "; border: 1px solid #8E8165; border-radius: 3px;"
// Selected menu items get a plain two-stop fade and a 2px radius instead of the split gradient of
// the buttons. This one does set the text colour, to black, which matches the black text of the
// menus in the four Office 2007 designs. Its lower colour, #FFE6A0, is the same value those
// designs give as their palette highlight, with black as the highlighted text. The two are
// separate literals, so a new selection colour has to be entered here and in each design's
// highlight to keep them matching.
#define KT_2007_MENU_SELECTED "background: " KT_VGRAD("#FFF6D9", "#FFE6A0") \
    "; border: 1px solid #E4C66B; border-radius: 2px; color: #000000;"

// Designated initializers must follow the order in which LookDesign declares its members, and a
// member left out is not an error: it silently takes its default or empty value. A new member
// therefore needs an entry in every design. Here one dark blue, #15428B, serves as text on the
// bars, buttons, captions and dialogs, while the menu switches to black on its near-white body.
// The icon column in that menu takes 14 percent of the width, so a menu 200 pixels wide gets 28
// pixels of #E9EEEE and a wider one gets a wider column.
constexpr LookDesign kOffice2007Blue = {
    .baseStyle = "Fusion",
    .face = "#BFDBFF", .text = "#15428B", .base = "#FFFFFF",
    .highlight = "#FFE6A0", .highlightText = "#000000",
    .light = "#FFFFFF", .dark = "#8DB2E3", .shadow = "#6593CF",
    .frameBackground = "#BFDBFF",
    .menuBarRule = "background: " KT_VGRAD("#E3EFFF", "#C4DDFF") "; color: #15428B; border: none;",
    .menuBarItemSelectedRule = KT_2007_HOVER,
    .menuRule = "background: " KT_MENU_COLUMN("#E9EEEE", "#FAFAFA")
                "; color: #000000; border: 1px solid #868686;",
    .menuItemSelectedRule = KT_2007_MENU_SELECTED,
    .menuSeparator = "#C5C5C5",
    .toolBarRule = "background: " KT_VGRAD4("#E3EFFF", "#D6E8FF", "#C0DAFF", "#D1E4FF")
                   "; border: 1px solid #6F9DD9; border-radius: 4px;",
    .toolBarHandleRule = "width: 3px; margin: 4px 3px; border-left: 3px dotted #5E8AC4;",
    .toolButtonRule = "color: #15428B;",
    .toolButtonHoverRule = KT_2007_HOVER,
    .toolButtonCheckedRule = KT_2007_CHECKED,
    .toolButtonPressedRule = KT_2007_PRESSED,
    .statusBarRule = "background: " KT_VGRAD4("#DFEAF7", "#CADDF4", "#B1CDEF", "#A7C6EC")
                     "; color: #15428B; border-top: 1px solid #567DB1;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #86A9D7;",
    .dockTitleRule = "background: " KT_VGRAD("#E4EFFF", "#BBD8FF") "; border-bottom: 1px solid #6F9DD9;",
    .dockTitleText = "#15428B",
    .dialogBackground = "#D5E4F2",
    .dialogText = "#15428B",
    .pushButtonRule = "background: " KT_VGRAD4("#F5F9FF", "#E4EEFB", "#D2E2F7", "#E4EFFD")
                      "; color: #15428B; border: 1px solid #8BA3C4; border-radius: 3px;",
    .pushButtonHoverRule = KT_2007_HOVER,
    .pushButtonPressedRule = KT_2007_PRESSED,
};

// The dark frame and the light controls on it need opposite text colours. The menu bar, status bar
// and dock title are dark and use white; toolbars, dialogs, menus and push buttons are light and
// set black themselves. A selected menu bar item turns amber, so black is appended to the shared
// hover rule, which sets no text colour; otherwise the white of the menu bar could remain on pale
// yellow. The appended text relies on the macro ending in a semicolon. The bevel shades lie around
// the #535353 face: #8A8A8A above it, #2E2E2E and #1A1A1A below.
constexpr LookDesign kOffice2007Black = {
    .baseStyle = "Fusion",
    .face = "#535353", .text = "#FFFFFF", .base = "#FFFFFF",
    .highlight = "#FFE6A0", .highlightText = "#000000",
    .light = "#8A8A8A", .dark = "#2E2E2E", .shadow = "#1A1A1A",
    .frameBackground = "#535353",
    .menuBarRule = "background: " KT_VGRAD("#5B5B5B", "#2F2F2F") "; color: #FFFFFF; border: none;",
    .menuBarItemSelectedRule = KT_2007_HOVER " color: #000000;",
    .menuRule = "background: " KT_MENU_COLUMN("#E9EEEE", "#FAFAFA")
                "; color: #000000; border: 1px solid #6F6F6F;",
    .menuItemSelectedRule = KT_2007_MENU_SELECTED,
    .menuSeparator = "#C5C5C5",
    .toolBarRule = "background: " KT_VGRAD4("#F4F4F4", "#E2E2E2", "#CACACA", "#D9D9D9")
                   "; border: 1px solid #4C4C4C; border-radius: 4px;",
    .toolBarHandleRule = "width: 3px; margin: 4px 3px; border-left: 3px dotted #3C3C3C;",
    .toolButtonRule = "color: #000000;",
    .toolButtonHoverRule = KT_2007_HOVER,
    .toolButtonCheckedRule = KT_2007_CHECKED,
    .toolButtonPressedRule = KT_2007_PRESSED,
    .statusBarRule = "background: " KT_VGRAD4("#6C6C6C", "#535353", "#3B3B3B", "#2A2A2A")
                     "; color: #FFFFFF; border-top: 1px solid #1E1E1E;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #7A7A7A;",
    .dockTitleRule = "background: " KT_VGRAD("#5F5F5F", "#3A3A3A") "; border-bottom: 1px solid #1E1E1E;",
    .dockTitleText = "#FFFFFF",
    .dialogBackground = "#D7D7D7",
    .dialogText = "#000000",
    .pushButtonRule = "background: " KT_VGRAD4("#F7F7F7", "#E7E7E7", "#D3D3D3", "#E2E2E2")
                      "; color: #000000; border: 1px solid #6F6F6F; border-radius: 3px;",
    .pushButtonHoverRule = KT_2007_HOVER,
    .pushButtonPressedRule = KT_2007_PRESSED,
};

// Two greys carry the text: #3B4048 for the general text and the status bar, and the lighter
// #4C535C for the menu bar, tool buttons, dock titles, dialogs and push buttons. The grey #A5ACB5
// appears as the dark bevel shade and again as the outline of toolbars, dock titles and push
// buttons, each time as its own literal, so changing it in one place leaves the others behind. The
// frame background, #C4C8D4, is a step darker than the #D0D4DD face; in the blue and black designs
// these two are equal.
constexpr LookDesign kOffice2007Silver = {
    .baseStyle = "Fusion",
    .face = "#D0D4DD", .text = "#3B4048", .base = "#FFFFFF",
    .highlight = "#FFE6A0", .highlightText = "#000000",
    .light = "#FFFFFF", .dark = "#A5ACB5", .shadow = "#7C838C",
    .frameBackground = "#C4C8D4",
    .menuBarRule = "background: " KT_VGRAD("#F2F3F6", "#D5D9E1") "; color: #4C535C; border: none;",
    .menuBarItemSelectedRule = KT_2007_HOVER,
    .menuRule = "background: " KT_MENU_COLUMN("#EFF0F2", "#FAFAFA")
                "; color: #000000; border: 1px solid #868686;",
    .menuItemSelectedRule = KT_2007_MENU_SELECTED,
    .menuSeparator = "#C5C5C5",
    .toolBarRule = "background: " KT_VGRAD4("#F7F8F9", "#EAECEF", "#D6D9DF", "#E2E5EA")
                   "; border: 1px solid #A5ACB5; border-radius: 4px;",
    .toolBarHandleRule = "width: 3px; margin: 4px 3px; border-left: 3px dotted #7C838C;",
    .toolButtonRule = "color: #4C535C;",
    .toolButtonHoverRule = KT_2007_HOVER,
    .toolButtonCheckedRule = KT_2007_CHECKED,
    .toolButtonPressedRule = KT_2007_PRESSED,
    .statusBarRule = "background: " KT_VGRAD4("#EEF0F3", "#DDE0E5", "#C6CAD2", "#B9BEC7")
                     "; color: #3B4048; border-top: 1px solid #8C939C;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #9EA5AE;",
    .dockTitleRule = "background: " KT_VGRAD("#F2F3F5", "#CDD1D9") "; border-bottom: 1px solid #A5ACB5;",
    .dockTitleText = "#4C535C",
    .dialogBackground = "#E4E7EC",
    .dialogText = "#4C535C",
    .pushButtonRule = "background: " KT_VGRAD4("#FCFCFD", "#EEEFF2", "#DDE0E5", "#EAECEF")
                      "; color: #4C535C; border: 1px solid #A5ACB5; border-radius: 3px;",
    .pushButtonHoverRule = KT_2007_HOVER,
    .pushButtonPressedRule = KT_2007_PRESSED,
};

// Three surfaces are kept apart by brightness: the frame background #A9C1D0 is the darkest, the
// face #C3D5E0 lies between, and dialogs use the light #D9E5EC. The menus are tinted as well, with
// a #FAFBFC body and a #B5C7D3 separator where the other three Office 2007 designs have neutral
// #FAFAFA and #C5C5C5. Outlines come in two shades: #7896AA around toolbars, under dock titles and
// between status bar panes, and #7E98A8 around menus and push buttons. The amber states come
// unchanged from the shared macros.
constexpr LookDesign kOffice2007Aqua = {
    .baseStyle = "Fusion",
    .face = "#C3D5E0", .text = "#1E4258", .base = "#FFFFFF",
    .highlight = "#FFE6A0", .highlightText = "#000000",
    .light = "#FFFFFF", .dark = "#88A2B3", .shadow = "#58758A",
    .frameBackground = "#A9C1D0",
    .menuBarRule = "background: " KT_VGRAD("#E0EBF1", "#B5CCDA") "; color: #1E4258; border: none;",
    .menuBarItemSelectedRule = KT_2007_HOVER,
    .menuRule = "background: " KT_MENU_COLUMN("#E3ECF1", "#FAFBFC")
                "; color: #000000; border: 1px solid #7E98A8;",
    .menuItemSelectedRule = KT_2007_MENU_SELECTED,
    .menuSeparator = "#B5C7D3",
    .toolBarRule = "background: " KT_VGRAD4("#EEF4F8", "#DAE6EE", "#BDD1DE", "#CBDCE7")
                   "; border: 1px solid #7896AA; border-radius: 4px;",
    .toolBarHandleRule = "width: 3px; margin: 4px 3px; border-left: 3px dotted #4F6E83;",
    .toolButtonRule = "color: #1E4258;",
    .toolButtonHoverRule = KT_2007_HOVER,
    .toolButtonCheckedRule = KT_2007_CHECKED,
    .toolButtonPressedRule = KT_2007_PRESSED,
    .statusBarRule = "background: " KT_VGRAD4("#D5E3EB", "#BCD0DC", "#9DB8C8", "#8EABBD")
                     "; color: #1E4258; border-top: 1px solid #5F7D91;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #7896AA;",
    .dockTitleRule = "background: " KT_VGRAD("#E3EDF3", "#AFC7D6") "; border-bottom: 1px solid #7896AA;",
    .dockTitleText = "#1E4258",
    .dialogBackground = "#D9E5EC",
    .dialogText = "#1E4258",
    .pushButtonRule = "background: " KT_VGRAD4("#F6FAFC", "#E2ECF2", "#CCDDE7", "#DDE9F0")
                      "; color: #1E4258; border: 1px solid #7E98A8; border-radius: 3px;",
    .pushButtonHoverRule = KT_2007_HOVER,
    .pushButtonPressedRule = KT_2007_PRESSED,
};

// Light, glassy blue-white surfaces with soft rounded blue highlights.
constexpr LookDesign kWindows7 = {
    .baseStyle = "Fusion",
    .face = "#F0F0F0", .text = "#1E395B", .base = "#FFFFFF",
    .highlight = "#0066CC", .highlightText = "#FFFFFF",
    .light = "#FFFFFF", .dark = "#B9C9DA", .shadow = "#8E9BAC",
    .frameBackground = "#DDE6F1",
    .menuBarRule = "background: " KT_VGRAD("#FFFFFF", "#E5ECF6")
                   "; color: #1E395B; border-bottom: 1px solid #B6C6DA;",
    .menuBarItemSelectedRule = "background: " KT_VGRAD("#F2F8FE", "#D3E6FB")
                               "; border: 1px solid #8DB2E3; border-radius: 3px;",
    .menuRule = "background: " KT_MENU_COLUMN("#F1F1F1", "#FCFCFC")
                "; color: #000000; border: 1px solid #979797;",
    .menuItemSelectedRule = "background: " KT_VGRAD("#F1F7FE", "#DCEBFC")
                            "; border: 1px solid #AECFF7; border-radius: 3px; color: #000000;",
    .menuSeparator = "#E0E0E0",
    .toolBarRule = "background: " KT_VGRAD4("#FFFFFF", "#F7FAFE", "#EBF1FA", "#DEE8F5")
                   "; border: 1px solid #C2D1E4; border-radius: 2px;",
    .toolBarHandleRule = "width: 2px; margin: 5px 4px; background: #B6C6DA;",
    .toolButtonRule = "color: #1E395B;",
    .toolButtonHoverRule = "background: " KT_VGRAD4("#FAFDFF", "#E9F4FE", "#D9EBFC", "#E6F2FE")
                           "; border: 1px solid #7DA2CE; border-radius: 3px;",
    .toolButtonCheckedRule = "background: " KT_VGRAD("#C2DDF7", "#DDEDFC")
                             "; border: 1px solid #569DE5; border-radius: 3px;",
    .toolButtonPressedRule = "background: " KT_VGRAD("#B7D4F2", "#CFE4FA")
                             "; border: 1px solid #3C7FB1; border-radius: 3px;",
    .statusBarRule = "background: " KT_VGRAD("#F3F6FB", "#DCE5F0") "; color: #1E395B; border-top: 1px solid #B6C6DA;",
    .statusBarPaneRule = "border: none; border-right: 1px solid #C6D3E3;",
    .dockTitleRule = "background: " KT_VGRAD4("#EAF2FB", "#DAE7F6", "#C8DAEF", "#D6E4F4")
                     "; border-bottom: 1px solid #9FB5D2;",
    .dockTitleText = "#1E395B",
    .dialogBackground = "#F0F0F0",
    .dialogText = "#1E395B",
    .pushButtonRule = "background: " KT_VGRAD4("#F2F2F2", "#EBEBEB", "#DDDDDD", "#CFCFCF")
                      "; color: #000000; border: 1px solid #707070; border-radius: 3px;",
    .pushButtonHoverRule = "background: " KT_VGRAD4("#EAF6FD", "#D9F0FC", "#BEE6FD", "#A7D9F5")
                           "; border: 1px solid #3C7FB1;",
    .pushButtonPressedRule = "background: " KT_VGRAD4("#E5F4FC", "#C4E5F6", "#98D1EF", "#68B3DB")
                             "; border: 1px solid #2C628B;",
};

} // namespace

// Returns a reference to a constant with static storage, so callers may keep it for the whole run
// and the same look gives the same object each time. There is no failure result: when
// ApplyApplicationLook returns false, the cause is a missing application or base style, not this
// lookup. A new look needs its enumerator, an entry in kAllLooks with the array size raised from
// 11, a name in LookName, a design above and a case here.
const LookDesign& DesignOf(Look look)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a look added without a case.
    switch (look) {
    // The one design built on Qt's "Windows" base style; the other ten name "Fusion".
    case Look::Windows2000: return kWindows2000;
    case Look::OfficeXP: return kOfficeXP;
    case Look::WindowsXP: return kWindowsXP;
    case Look::Office2003: return kOffice2003;
    case Look::VisualStudio2005: return kVisualStudio2005;
    // The palette highlight here is the blue #C1D2EE, as in the 2005 design, while the rules for
    // selected menu items and hovered buttons are amber, so the two have to be changed separately.
    case Look::VisualStudio2008: return kVisualStudio2008;
    case Look::Office2007Blue: return kOffice2007Blue;
    case Look::Office2007Black: return kOffice2007Black;
    case Look::Office2007Silver: return kOffice2007Silver;
    case Look::Office2007Aqua: return kOffice2007Aqua;
    // Here too the palette and the sheet differ: the highlight is #0066CC with white text, but a
    // selected menu item is pale blue with black text.
    case Look::Windows7: return kWindows7;
    }
    // A string literal is a non-null pointer, so negating it gives false and the assertion fails
    // with this text in its message; with NDEBUG defined the check disappears.
    assert(!"DesignOf: not a look");
    // Keeps the returned reference valid in builds without assertions, where an out-of-range value
    // is drawn as Windows 2000.
    return kWindows2000;
}

} // namespace kinetrope::looks
