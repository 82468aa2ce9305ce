/*
 * Builds a static main window whose parts show how a look paints menus, bars, buttons, panes and
 * lists. The constructor runs the four Create methods in turn and then adds the central view; the
 * menus must come before the toolbar because both go into the top toolbar area in order of
 * creation. The actions are connected to nothing, so choosing one changes at most its own check
 * mark. The rectangle getters read the live layout, letting a caller cut single bars out of a
 * picture of the window.
 */
#include "platform/mfc/looks/LookSampleWindow.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

namespace kinetrope::looks {
namespace {

// Toolbar glyphs are drawn here rather than loaded so the sample needs no files.
enum class Glyph { NewPage, OpenFolder, SaveDisk, Animate, PathWalk };

// Paints one glyph in pixel coordinates on a 16 by 16 canvas. The canvas is first filled with
// transparency because a new QPixmap holds undefined pixels, and the toolbar's look has to show
// through around the shape.
QIcon DrawGlyph(Glyph glyph)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (glyph) {
    case Glyph::NewPage:
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
        p.drawLine(10, 1, 10, 4);
        p.drawLine(10, 4, 13, 4);
        break;
    case Glyph::OpenFolder:
        p.setPen(QColor(0x80, 0x60, 0x10));
        p.setBrush(QColor(0xF0, 0xC8, 0x50));
        p.drawRect(1, 4, 12, 9);
        p.setBrush(QColor(0xFF, 0xE0, 0x80));
        p.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}}));
        break;
    case Glyph::SaveDisk:
        p.setPen(QColor(0x10, 0x20, 0x60));
        p.setBrush(QColor(0x30, 0x50, 0xA0));
        // With a one pixel pen, drawRect covers one pixel more than its width and height: from 1
        // with size 13 the outline runs from 1 to 14, inside the 0 to 15 canvas.
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(3, 9, 9, 5);
        break;
    case Glyph::Animate:
    // Both glyphs share the stick figure. Antialiasing is turned on here for the slanted,
    // fractional-width strokes; the other glyphs keep hard pixel edges.
    case Glyph::PathWalk: {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0xC8, 0xA0, 0x00), 1.6));
        p.setBrush(Qt::NoBrush);
        // Path Walk shifts the figure two pixels left to make room for its arrow: the right foot
        // ends at 6 + 3 = 9 and the arrow starts at 10. Centred on 8, the foot would reach 11 and
        // run into it.
        const double x = glyph == Glyph::Animate ? 8.0 : 6.0;
        p.drawEllipse(QPointF(x, 3.0), 1.8, 1.8);
        p.drawLine(QPointF(x, 5), QPointF(x, 10));
        p.drawLine(QPointF(x, 10), QPointF(x - 3, 15));
        p.drawLine(QPointF(x, 10), QPointF(x + 3, 15));
        p.drawLine(QPointF(x - 3, 8), QPointF(x + 3, 6));
        if (glyph == Glyph::PathWalk) {
            p.setPen(QPen(QColor(0x20, 0x60, 0xC0), 1.4));
            p.drawLine(QPointF(10, 12), QPointF(15, 12));
            p.drawLine(QPointF(13, 10), QPointF(15, 12));
            p.drawLine(QPointF(13, 14), QPointF(15, 12));
        }
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

LookSampleWindow::LookSampleWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("lookSampleWindow"));
    setWindowTitle(QStringLiteral("Kinetrope"));
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateDockPane();

    // The view area stays black whatever the look, as the animation view does.
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("lookSampleView"));
    view->setAttribute(Qt::WA_StyledBackground, true);
    // The selector must match the object name set above, or the black is lost. A widget's own
    // sheet takes precedence over one set on a parent or the application, so a look's sheet does
    // not recolour the view.
    view->setStyleSheet(QStringLiteral("#lookSampleView { background: #000000; }"));
    setCentralWidget(view);
    resize(420, 260);
}

// Measures the toolbar that holds the menu bar, since QMainWindow's own menu bar is not used. The
// result is meaningful only after the window has been laid out, for example once it is shown; the
// same holds for the other two rectangles.
QRect LookSampleWindow::MenuBarRect() const
{
    return m_menuBarPane->geometry();
}

QRect LookSampleWindow::ToolBarRect() const
{
    return m_toolBar->geometry();
}

QRect LookSampleWindow::StatusBarRect() const
{
    return statusBar()->geometry();
}

void LookSampleWindow::CreateMenus()
{
    // Created without a parent; addWidget below hands it to the toolbar, which then owns it.
    auto* menus = new QMenuBar;
    menus->setObjectName(QStringLiteral("MenuBar"));
    m_menuBarPane = addToolBar(QStringLiteral("Menu Bar"));
    m_menuBarPane->setObjectName(QStringLiteral("MenuBarPane"));
    m_menuBarPane->addWidget(menus);
    // Ends the first row, so the toolbar that CreateToolBar adds next starts on a row of its own
    // below the menus.
    addToolBarBreak();

    QMenu* file = menus->addMenu(QStringLiteral("&File"));
    // Text after the tab is drawn in the menu's shortcut column only; no key is bound to the
    // action.
    file->addAction(QStringLiteral("&New\tCtrl+N"));
    file->addAction(QStringLiteral("&Open...\tCtrl+O"));
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"));
    menus->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("&Undo\tCtrl+Z"));

    m_viewMenu = menus->addMenu(QStringLiteral("&View"));
    QAction* statusBarItem = m_viewMenu->addAction(QStringLiteral("&Status Bar"));
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    QMenu* looks = m_viewMenu->addMenu(QStringLiteral("&Application Look"));
    // A QActionGroup is exclusive by default, so checking one look unchecks the previous one. As a
    // child of the popup, the group is destroyed with it.
    auto* group = new QActionGroup(looks);
    for (const char* text : {"Windows &2000", "Office &XP", "&Windows XP", "Office 200&3",
                             "Visual Studio 200&5", "Visual Studio 200&8"}) {
        QAction* item = looks->addAction(QString::fromLatin1(text));
        item->setCheckable(true);
        group->addAction(item);
    }
    // The group keeps its actions in the order added, so this checks the sixth entry, "Visual
    // Studio 200&8".
    group->actions().last()->setChecked(true);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(QStringLiteral("&Disabled Item"))->setEnabled(false);

    QMenu* control = menus->addMenu(QStringLiteral("Control"));
    control->addAction(QStringLiteral("Animate"))->setCheckable(true);
    control->addAction(QStringLiteral("Path Walk"))->setCheckable(true);
    menus->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About Kinetrope..."));
}

void LookSampleWindow::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("lookSampleToolBar"));
    // Same size as the DrawGlyph canvas, so the glyphs need no scaling in the layout.
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->addAction(DrawGlyph(Glyph::NewPage), QStringLiteral("New"));
    m_toolBar->addAction(DrawGlyph(Glyph::OpenFolder), QStringLiteral("Open"));
    m_toolBar->addAction(DrawGlyph(Glyph::SaveDisk), QStringLiteral("Save"));
    m_toolBar->addSeparator();
    QAction* animate = m_toolBar->addAction(DrawGlyph(Glyph::Animate), QStringLiteral("Animate"));
    animate->setCheckable(true);
    // Starts checked while Path Walk stays unchecked, so both states are visible side by side. The
    // two share no group and toggle independently.
    animate->setChecked(true);
    QAction* pathWalk = m_toolBar->addAction(DrawGlyph(Glyph::PathWalk), QStringLiteral("Path Walk"));
    pathWalk->setCheckable(true);
}

void LookSampleWindow::CreateStatusBar()
{
    // Without a timeout the message stays until it is replaced or cleared. Permanent widgets sit
    // at the right end, where a message does not cover them.
    statusBar()->showMessage(QStringLiteral("Ready"));
    for (const char* indicator : {"CAP", "NUM", "SCRL"})
        statusBar()->addPermanentWidget(new QLabel(QString::fromLatin1(indicator), this));
}

void LookSampleWindow::CreateDockPane()
{
    auto* dock = new QDockWidget(QStringLiteral("Properties"), this);
    dock->setObjectName(QStringLiteral("lookSampleDock"));
    // Without features the pane cannot be closed, moved or floated, which keeps the sample's
    // arrangement fixed.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* list = new QListWidget(dock);
    list->addItems({QStringLiteral("Speed"), QStringLiteral("Phase"), QStringLiteral("Camera")});
    // Selects "Speed" so that the list shows the look's selection colours.
    list->setCurrentRow(0);
    dock->setWidget(list);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    // Works only on docks already in the layout, hence after addDockWidget. With the horizontal
    // orientation, 110 is a width in pixels.
    resizeDocks({dock}, {110}, Qt::Horizontal);
}

} // namespace kinetrope::looks
