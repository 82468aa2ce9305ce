#include "platform/mfc/PopupMenu.h"

#include <QApplication>

namespace {
BOOL g_forceMenuFocus = TRUE;
CMFCPopupMenu::ANIMATION_TYPE g_animation = CMFCPopupMenu::NO_ANIMATION;
}

void CMFCPopupMenu::SetAnimationType(ANIMATION_TYPE type)
{
    g_animation = type == SYSTEM_DEFAULT_ANIMATION ? NO_ANIMATION : type;
    if (!qApp)
        return;
    const bool roll = g_animation == UNFOLD || g_animation == SLIDE;
    const bool fade = g_animation == FADE;
    // A single effect plays only while effects in general are on; to Qt a
    // fading menu is an animated one that fades.
    if (roll || fade)
        QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, roll || fade);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, fade);
}

CMFCPopupMenu::ANIMATION_TYPE CMFCPopupMenu::GetAnimationType(BOOL)
{
    return g_animation;
}

void CMFCPopupMenu::SetForceMenuFocus(BOOL bValue)
{
    g_forceMenuFocus = bValue;
}

BOOL CMFCPopupMenu::GetForceMenuFocus()
{
    return g_forceMenuFocus;
}
