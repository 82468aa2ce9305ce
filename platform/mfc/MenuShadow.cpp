#include "platform/mfc/MenuShadow.h"

#include "platform/mfc/MenuBar.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <array>

namespace {

BOOL g_bMenuShadows = TRUE;

// The shadow's depth in pixels, and how dark it is at the menu's edge and
// at its outer edge (the share of the light beneath that remains).
constexpr int kDepth = 4;
constexpr double kInnerLight = 0.55;
constexpr double kOuterLight = 0.85;

// One strip of a menu's shadow: a window of its own beside the menu, so it
// never needs to be stacked under it.
class ShadowStrip : public QWidget {
public:
    ShadowStrip(bool right) : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                                   Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
                              m_right(right)
    {
        setObjectName(right ? QStringLiteral("MenuShadowRight") : QStringLiteral("MenuShadowBottom"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Places the strip at global rectangle `area`; with `read`, over what
    // the screen shows there now. The strip is read while it is hidden:
    // shown, it would read itself.
    void Cast(const QRect& area, bool read)
    {
        if (read)
            m_beneath = QImage();
        if (QScreen* screen = read && !isVisible() ? QGuiApplication::screenAt(area.center()) : nullptr)
            m_beneath = screen->grabWindow(0, area.x() - screen->geometry().x(), area.y() - screen->geometry().y(),
                                           area.width(), area.height())
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
        setGeometry(area);
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The shade fades away from the menu: across the right strip, down
        // the bottom one.
        const int span = m_right ? width() : height();
        const bool read = !m_beneath.isNull() && m_beneath.size() == size() * m_beneath.devicePixelRatio();
        QImage shade = read ? m_beneath : QImage(size(), QImage::Format_ARGB32);
        if (!read)
            shade.fill(Qt::transparent);
        for (int y = 0; y < shade.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shade.scanLine(y));
            for (int x = 0; x < shade.width(); ++x) {
                const int depth = m_right ? x : y;
                const double light = kInnerLight + (kOuterLight - kInnerLight) * depth / std::max(1, span - 1);
                if (read)
                    row[x] = qRgb(int(qRed(row[x]) * light), int(qGreen(row[x]) * light), int(qBlue(row[x]) * light));
                else
                    row[x] = qRgba(0, 0, 0, int(255 * (1.0 - light)));
            }
        }
        painter.drawImage(rect(), shade);
    }

private:
    bool m_right;
    QImage m_beneath;
};

// Follows every menu: casts its shadow as it shows and moves, takes it away
// as it hides.
class MenuShadows : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || !menu->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            Cast(menu, true);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (menu->isVisible())
                Cast(menu, false);
            break;
        case QEvent::Hide:
        case QEvent::Destroy:
            Remove(menu);
            break;
        default:
            break;
        }
        return false;
    }

    std::array<ShadowStrip*, 2> Strips(const QMenu* menu) const
    {
        const QVariant strips = menu->property("shadowStrips");
        if (!strips.isValid())
            return {nullptr, nullptr};
        const QList<QObject*> list = strips.value<QList<QObject*>>();
        return {static_cast<ShadowStrip*>(list.value(0)), static_cast<ShadowStrip*>(list.value(1))};
    }

private:
    void Cast(QMenu* menu, bool read)
    {
        if (!CMFCMenuBar::IsMenuShadows()) {
            Remove(menu);
            return;
        }
        std::array<ShadowStrip*, 2> strips = Strips(menu);
        if (!strips[0]) {
            // The strips go with the menu.
            strips = {new ShadowStrip(true), new ShadowStrip(false)};
            for (ShadowStrip* strip : strips)
                connect(menu, &QObject::destroyed, strip, &QObject::deleteLater);
            menu->setProperty("shadowStrips", QVariant::fromValue(QList<QObject*>{strips[0], strips[1]}));
        }
        // The menu's place as it will show: a Show event comes before the
        // window is placed on screen, the position is already set.
        const QRect area(menu->pos(), menu->size());
        strips[0]->Cast(QRect(area.right() + 1, area.top() + kDepth, kDepth, area.height()), read);
        strips[1]->Cast(QRect(area.left() + kDepth, area.bottom() + 1, area.width() - kDepth, kDepth), read);
    }

    void Remove(QMenu* menu)
    {
        for (ShadowStrip* strip : Strips(menu))
            if (strip)
                strip->hide();
    }
};

QPointer<MenuShadows> g_shadows;

} // namespace

namespace mfc {

void InstallMenuShadows()
{
    if (g_shadows || !qApp)
        return;
    g_shadows = new MenuShadows(qApp);
    qApp->installEventFilter(g_shadows);
}

QWidget* MenuShadowWindow(const QMenu* menu, int part)
{
    if (!g_shadows || !menu || part < 0 || part > 1)
        return nullptr;
    ShadowStrip* strip = g_shadows->Strips(menu)[static_cast<size_t>(part)];
    return strip && strip->isVisible() ? strip : nullptr;
}

} // namespace mfc

void CMFCMenuBar::EnableMenuShadows(BOOL bEnable)
{
    g_bMenuShadows = bEnable ? TRUE : FALSE;
    mfc::InstallMenuShadows();
}

BOOL CMFCMenuBar::IsMenuShadows()
{
    return g_bMenuShadows;
}
