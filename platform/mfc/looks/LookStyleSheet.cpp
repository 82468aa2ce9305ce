#include "platform/mfc/looks/LookStyleSheet.h"

namespace kinetrope::looks {

QString BuildLookStyleSheet(const LookDesign& d)
{
    // Every selector that any look sets is set by every look, so nothing of the
    // previous sheet can survive a switch even if Qt merged sheets.
    QString s;
    auto rule = [&s](const char* selector, const QString& body) {
        s += QLatin1String(selector) + QLatin1String(" { ") + body + QLatin1String(" }\n");
    };
    const auto l = [](const char* text) { return QString::fromLatin1(text); };

    rule("QMainWindow", l("background: ") + l(d.frameBackground) + l(";"));
    rule("QMainWindow::separator", l("background: ") + l(d.frameBackground) + l("; width: 4px; height: 4px;"));

    rule("QMenuBar", l(d.menuBarRule) + l(" spacing: 1px; padding: 1px;"));
    rule("QMenuBar::item", l("background: transparent; padding: 3px 8px; border: 1px solid transparent;"));
    rule("QMenuBar::item:selected", l(d.menuBarItemSelectedRule));
    rule("QMenuBar::item:pressed", l(d.menuBarItemSelectedRule));

    // The frame hosts its menu bar in a dockable pane named "MenuBarPane": the
    // pane is drawn as the menu bar's band and the menu bar inside it is clear.
    rule("QToolBar#MenuBarPane", l(d.menuBarRule) + l(" spacing: 0px; padding: 1px;"));
    rule("QToolBar#MenuBarPane QMenuBar", l("background: transparent; border: none;"));

    rule("QMenu", l(d.menuRule) + l(" padding: 2px;"));
    rule("QMenu::item", l("background: transparent; padding: 4px 28px 4px 30px; border: 1px solid transparent;"));
    rule("QMenu::item:selected", l(d.menuItemSelectedRule));
    rule("QMenu::item:disabled", l("color: #8D8D8D;"));
    // A checked item with an image shows no check mark: its image is framed
    // as a checked toolbar button is. The unchecked image keeps the same box,
    // so checking an item does not move its image.
    rule("QMenu::icon", l("border: 1px solid transparent; padding: 2px; margin-left: 3px;"));
    rule("QMenu::icon:checked", l("border: 1px solid transparent; ") + l(d.toolButtonCheckedRule));
    rule("QMenu::separator", l("height: 1px; margin: 3px 2px 3px 30px; background: ") + l(d.menuSeparator) + l(";"));

    rule("QToolBar", l(d.toolBarRule) + l(" spacing: 2px; padding: 2px;"));
    rule("QToolBar::handle:horizontal", l(d.toolBarHandleRule));
    rule("QToolBar::separator:horizontal",
         l("width: 1px; margin: 4px 3px; background: ") + l(d.menuSeparator) + l(";"));
    rule("QToolButton", l("background: transparent; border: 1px solid transparent; padding: 2px 5px; ")
                            + l(d.toolButtonRule));
    rule("QToolButton:hover", l(d.toolButtonHoverRule));
    rule("QToolButton:checked", l(d.toolButtonCheckedRule));
    rule("QToolButton:pressed", l(d.toolButtonPressedRule));
    // The chevron of a bar too short for its buttons is as narrow as the
    // style makes it: a button's padding would leave no room for its arrow.
    rule("QToolBarExtension", l("padding: 0px;"));

    rule("QStatusBar", l(d.statusBarRule));
    rule("QStatusBar::item", l(d.statusBarPaneRule));
    rule("QStatusBar QLabel", l("background: transparent; padding: 1px 6px;"));

    rule("QDockWidget", l("color: ") + l(d.dockTitleText) + l(";"));
    rule("QDockWidget::title", l(d.dockTitleRule) + l(" padding: 3px 5px; text-align: left;"));

    rule("QDialog", l("background: ") + l(d.dialogBackground) + l("; color: ") + l(d.dialogText) + l(";"));
    rule("QDialog QLabel, QDialog QCheckBox, QDialog QRadioButton", l("color: ") + l(d.dialogText) + l(";"));
    // The pages of a dialog's tabs show the dialog's own background, which
    // its text colour is chosen for; the style would draw them in the face
    // colour instead, dark in the dark looks.
    rule("QDialog QTabWidget::pane",
         l("background: ") + l(d.dialogBackground) + l("; border: 1px solid ") + l(d.dark) + l(";"));
    rule("QPushButton", l(d.pushButtonRule) + l(" padding: 4px 12px; min-width: 64px;"));
    rule("QPushButton:hover", l(d.pushButtonHoverRule));
    rule("QPushButton:pressed", l(d.pushButtonPressedRule));
    // Greyed as disabled menu items are: the sheet's own colour for buttons
    // would otherwise hold in every state.
    rule("QPushButton:disabled", l("color: #8D8D8D;"));
    return s;
}

} // namespace kinetrope::looks
