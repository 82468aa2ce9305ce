#include "platform/mfc/looks/ApplicationLook.h"

#include "platform/mfc/looks/LookDesign.h"
#include "platform/mfc/looks/LookPalette.h"
#include "platform/mfc/looks/LookStyleSheet.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <vector>

namespace kinetrope::looks {
namespace {

std::optional<Look> g_appliedLook;

// Every look's menu bar takes the keyboard from Alt and F10 and opens its
// menus with Enter and Down, as Windows' menu bars do; Qt's base styles other
// than "Windows" do not allow it.
class MenuKeyboardStyle : public QProxyStyle {
public:
    explicit MenuKeyboardStyle(QStyle* base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

bool ApplyApplicationLook(Look look)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return false;
    const LookDesign& design = DesignOf(look);
    QStyle* style = QStyleFactory::create(QLatin1String(design.baseStyle));
    if (style == nullptr)
        return false;

    // Style first: QApplication::setStyle re-polishes with the style's own
    // palette, which the look's palette then overrides completely; the sheet
    // comes last so it is resolved against the new style and palette.
    QApplication::setStyle(new MenuKeyboardStyle(style));
    QApplication::setPalette(BuildLookPalette(design));
    app->setStyleSheet(BuildLookStyleSheet(design));
    // Setting the sheet re-polishes every widget at once, but a container may
    // have measured its children before they were re-polished (the status bar
    // does) and would keep the previous look's sizes until some later change.
    // A layout request to every widget, now that all carry the new look, makes
    // the layout depend on the new look alone. Laying out one widget can
    // delete others (a main window deletes its toolbar's overflow menu once
    // the bar fits again), so each is held by a guarded pointer and skipped
    // once it is gone.
    const QWidgetList widgets = QApplication::allWidgets();
    std::vector<QPointer<QWidget>> guarded(widgets.cbegin(), widgets.cend());
    for (const QPointer<QWidget>& widget : guarded) {
        if (widget.isNull())
            continue;
        QEvent request(QEvent::LayoutRequest);
        QApplication::sendEvent(widget.data(), &request);
    }
    g_appliedLook = look;
    return true;
}

std::optional<Look> AppliedApplicationLook()
{
    return g_appliedLook;
}

} // namespace kinetrope::looks
