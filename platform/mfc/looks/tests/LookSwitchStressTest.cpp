// Switching looks while the window system resizes the window. The window
// system may make a window smaller than its minimum (an X server without a
// window manager does), and the next layout, the one a look switch asks for,
// grows it back: the main window then deletes the toolbar's overflow menu in
// the middle of the switch. A switch must never reach a widget that went
// during it; the sanitizer build turns any such access into a failure where
// a plain build crashes only now and then.
#include "platform/mfc/looks/ApplicationLook.h"
#include "platform/mfc/looks/LookSampleWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSize>
#include <QWindow>

namespace kinetrope::looks {
namespace {

QImage Grab(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(LookSwitchStress, SwitchesWhileTheWindowSystemResizesTheWindow)
{
    LookSampleWindow window;
    window.show();
    QApplication::processEvents();
    const QSize sizes[] = {{2500, 1900}, {1, 1}, {640, 480}, {60, 130}, {120, 60}};
    std::size_t next = 0;
    for (int cycle = 0; cycle < 20; ++cycle) {
        for (const QSize size : sizes) {
            window.windowHandle()->resize(size);
            QApplication::processEvents();
            const Look look = kAllLooks[next++ % kAllLooks.size()];
            ASSERT_TRUE(ApplyApplicationLook(look)) << LookName(look);
            QApplication::processEvents();
        }
    }

    // The bars of the window that went through all of it are drawn exactly
    // as a new window's. (Its docking pane keeps the width it was squeezed
    // to, as a main window's docks do.)
    const Look last = kAllLooks[(next - 1) % kAllLooks.size()];
    window.resize(640, 480);
    LookSampleWindow fresh;
    fresh.resize(640, 480);
    fresh.show();
    ASSERT_TRUE(ApplyApplicationLook(last));
    QApplication::processEvents();
    ASSERT_EQ(window.size(), fresh.size());
    const QImage switched = Grab(window);
    const QImage created = Grab(fresh);
    EXPECT_EQ(switched.copy(window.MenuBarRect()), created.copy(fresh.MenuBarRect())) << LookName(last);
    EXPECT_EQ(switched.copy(window.ToolBarRect()), created.copy(fresh.ToolBarRect())) << LookName(last);
    EXPECT_EQ(switched.copy(window.StatusBarRect()), created.copy(fresh.StatusBarRect())) << LookName(last);
}

} // namespace
} // namespace kinetrope::looks
