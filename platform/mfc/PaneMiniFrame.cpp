#include "platform/mfc/PaneMiniFrame.h"

#include "platform/mfc/Wnd.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace mfc {

namespace {

// Whether two docked rectangles share a row of a side: their extents across
// the side overlap by more than half of the smaller one.
bool SameRow(Qt::ToolBarArea area, const QRect& a, const QRect& b)
{
    const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    const int aStart = horizontal ? a.top() : a.left();
    const int aEnd = horizontal ? a.bottom() : a.right();
    const int bStart = horizontal ? b.top() : b.left();
    const int bEnd = horizontal ? b.bottom() : b.right();
    const int overlap = std::min(aEnd, bEnd) - std::max(aStart, bStart);
    const int smaller = std::min(aEnd - aStart, bEnd - bStart);
    return overlap * 2 > smaller;
}

// The order of rows and of bars within a row on a side: rows from the
// frame's edge inwards, bars from the left (or top).
bool Before(Qt::ToolBarArea area, const QRect& a, const QRect& b)
{
    const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    if (!SameRow(area, a, b)) {
        switch (area) {
        case Qt::TopToolBarArea: return a.top() < b.top();
        case Qt::BottomToolBarArea: return a.top() > b.top();
        case Qt::LeftToolBarArea: return a.left() < b.left();
        default: return a.left() > b.left();
        }
    }
    return horizontal ? a.left() < b.left() : a.top() < b.top();
}

} // namespace

PaneMiniFrame::PaneMiniFrame(QToolBar* bar, QMainWindow* window) : QObject(bar), m_bar(bar), m_window(window)
{
    // The caption is a window of its own, kept right above the floating
    // bar: Qt's bar lays its buttons out over its whole height, and its own
    // dragging (by the gripper, back onto a dock) stays as it is.
    auto* caption = new QWidget(window->window(), Qt::Tool | Qt::FramelessWindowHint);
    caption->setObjectName(QStringLiteral("PaneCaption"));
    caption->setProperty(kAccessibleRoleProperty, static_cast<int>(QAccessible::TitleBar));
    // Drawn as a selection is: every look gives that pair of colours a
    // readable contrast.
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Highlight);
    caption->setForegroundRole(QPalette::HighlightedText);
    m_title = new QLabel(caption);
    m_title->setObjectName(QStringLiteral("PaneCaptionTitle"));
    m_title->setForegroundRole(QPalette::HighlightedText);
    m_close = new QToolButton(caption);
    m_close->setObjectName(QStringLiteral("PaneCaptionClose"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setIcon(bar->style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, bar));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    auto* layout = new QHBoxLayout(caption);
    layout->setContentsMargins(4, 1, 1, 1);
    layout->setSpacing(2);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_close);
    caption->hide();
    m_caption = caption;

    connect(m_close, &QToolButton::clicked, bar, &QToolBar::hide);
    connect(bar, &QToolBar::topLevelChanged, this, [this](bool floating) { OnFloatingChanged(floating); });
    bar->installEventFilter(this);
    // A bar floating since start-up was shown before the frame: without a
    // window manager to keep tool windows above their frame, the frame
    // would cover it and its caption.
    QWidget* topLevel = window->window();
    topLevel->installEventFilter(this);
    m_topLevel = topLevel;
    caption->installEventFilter(this);
    m_title->installEventFilter(this);
}

PaneMiniFrame::~PaneMiniFrame()
{
    delete m_caption.data();
}

PaneMiniFrame* PaneMiniFrame::Of(const QToolBar* bar)
{
    if (!bar)
        return nullptr;
    for (QObject* child : bar->children())
        if (auto* frame = dynamic_cast<PaneMiniFrame*>(child))
            return frame;
    return nullptr;
}

std::optional<DockedPlaceRecord> PaneMiniFrame::Place() const
{
    if (!m_bar->isFloating() || !m_area)
        return std::nullopt;
    DockedPlaceRecord place{m_area, m_rect, {}};
    for (const DockedPlace& neighbour : m_neighbours)
        if (QToolBar* other = neighbour.bar.data(); other && !other->objectName().isEmpty())
            place.neighbours.emplace_back(other->objectName(), neighbour.rect);
    return place;
}

void PaneMiniFrame::SetPlace(const DockedPlaceRecord& place)
{
    QMainWindow* window = m_window.data();
    if (!window || !m_bar->isFloating())
        return;
    m_area = place.area;
    m_rect = place.rect;
    m_neighbours.clear();
    for (const auto& [name, rect] : place.neighbours)
        if (auto* other = window->findChild<QToolBar*>(name, Qt::FindDirectChildrenOnly); other && other != m_bar)
            m_neighbours.push_back({other, rect});
}

void PaneMiniFrame::RememberPlace()
{
    QMainWindow* window = m_window.data();
    if (!window || m_bar->isFloating() || !m_bar->isVisible())
        return;
    const Qt::ToolBarArea area = window->toolBarArea(m_bar);
    if (area == Qt::NoToolBarArea)
        return;
    m_area = area;
    m_rect = m_bar->geometry();
    RememberNeighbours(area);
}

void PaneMiniFrame::OnFloatingChanged(bool floating)
{
    // The other bars still stand where they stood beside this one: the main
    // window lays them out again only later.
    if (floating && m_window && m_area)
        RememberNeighbours(static_cast<Qt::ToolBarArea>(m_area));
    LayOutCaption();
}

void PaneMiniFrame::RememberNeighbours(Qt::ToolBarArea area)
{
    m_neighbours.clear();
    for (QToolBar* other : m_window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (other != m_bar && !other->isFloating() && !other->isHidden() && m_window->toolBarArea(other) == area)
            m_neighbours.push_back({other, other->geometry()});
}

void PaneMiniFrame::LayOutCaption()
{
    QWidget* caption = m_caption.data();
    if (!caption)
        return;
    const bool show = m_bar->isFloating() && m_bar->isVisible();
    if (show) {
        m_title->setText(m_bar->windowTitle());
        caption->setWindowTitle(m_bar->windowTitle());
        const int height = caption->sizeHint().height();
        caption->setGeometry(m_bar->x(), m_bar->y() - height, m_bar->width(), height);
    }
    caption->setVisible(show);
    if (show)
        caption->raise();
}

void PaneMiniFrame::DockBack()
{
    QMainWindow* window = m_window.data();
    if (!window || !m_bar->isFloating())
        return;
    const auto area = static_cast<Qt::ToolBarArea>(m_area ? m_area : Qt::TopToolBarArea);
    // The bar goes before the first bar that followed it, in that bar's
    // row; a bar that had a row of its own gets one again.
    bool hadRowMates = false;
    QToolBar* next = nullptr;
    QRect nextRect;
    for (const DockedPlace& place : m_neighbours) {
        QToolBar* other = place.bar.data();
        if (!other || other->isFloating() || other->isHidden() || window->toolBarArea(other) != area)
            continue;
        if (SameRow(area, place.rect, m_rect))
            hadRowMates = true;
        if (Before(area, m_rect, place.rect) && (!next || Before(area, place.rect, nextRect))) {
            next = other;
            nextRect = place.rect;
        }
    }
    // Adding the bar is what ends its floating; inserting it then moves it.
    if (next && SameRow(area, nextRect, m_rect)) {
        window->addToolBar(area, m_bar);
        window->insertToolBar(next, m_bar);
    } else if (next) {
        window->addToolBar(area, m_bar);
        window->insertToolBar(next, m_bar);
        window->insertToolBarBreak(next);
    } else {
        if (!hadRowMates && !m_neighbours.empty())
            window->addToolBarBreak(area);
        window->addToolBar(area, m_bar);
    }
    m_bar->show();
}

bool PaneMiniFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
            RememberPlace();
            LayOutCaption();
            break;
        case QEvent::Resize:
        case QEvent::WindowTitleChange:
            LayOutCaption();
            break;
        case QEvent::Hide:
            // A hidden bar shows no caption. Asked nothing here: a bar
            // floating when the program ends is hidden while it is being
            // destroyed, no longer a toolbar.
            if (m_caption)
                m_caption->hide();
            break;
        default:
            break;
        }
        return false;
    }
    // Compared only: the frame may be on its way out.
    if (watched == m_topLevel) {
        // Raised once the frame's own mapping is under way, which the show
        // event comes before.
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] {
                if (m_bar->isFloating() && m_bar->isVisible()) {
                    m_bar->raise();
                    LayOutCaption();
                }
            });
        return false;
    }
    // The caption and its title.
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            DockBack();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_bar->isFloating())
            break;
        // The bar follows the pointer, and the caption follows the bar.
        m_dragging = true;
        m_dragOffset = mouse->globalPosition().toPoint() - m_bar->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            m_bar->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace mfc
