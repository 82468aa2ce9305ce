#include "platform/mfc/ContextMenuManager.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/MenuBuilder.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/LayerWindow.h"
#include "platform/win32/Resources.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

const MENUITEMTEMPLATE* FirstPopup(UINT uiMenuResId)
{
    const MENUTEMPLATE* menu = FindMenu(uiMenuResId);
    if (!menu)
        return nullptr;
    for (const MENUITEMTEMPLATE& item : menu->items)
        if (item.mtOption & MF_POPUP)
            return &item;
    return nullptr;
}

// Fills menu with the items of popup, each enabled and checked by target's
// update handlers; a command nobody handles is greyed.
void FillMenu(QMenu& menu, const MENUITEMTEMPLATE& popup, CWnd* target)
{
    mfc::AppendMenuItems(&menu, popup.popup, [&menu, target](const MENUITEMTEMPLATE& item) {
        auto* action = new QAction(&menu);
        mfc::SetMenuItemText(action, mfc::MenuText(item.mtString));
        action->setData(item.mtID);
        action->setStatusTip(mfc::CommandPrompt(item.mtID));
        CCmdUI state;
        state.m_nID = item.mtID;
        if (target)
            state.DoUpdate(target, TRUE);
        action->setEnabled(target != nullptr && state.IsEnabled());
        if (state.IsCheckChanged()) {
            action->setCheckable(true);
            action->setChecked(state.GetCheck() != 0);
        }
        return action;
    });
}

} // namespace

std::vector<std::string> CContextMenuManager::GetMenuNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, id] : m_menus)
        names.push_back(name);
    return names;
}

QMenu* CContextMenuManager::ShowMenuForCustomize(UINT uiMenuResId, QWidget* pBeside)
{
    const bool registered = std::any_of(m_menus.begin(), m_menus.end(),
                                        [uiMenuResId](const auto& entry) { return entry.second == uiMenuResId; });
    const MENUITEMTEMPLATE* popup = registered ? FirstPopup(uiMenuResId) : nullptr;
    if (!popup)
        return nullptr;
    CWinApp* app = AfxGetApp();
    auto* menu = new QMenu(pBeside);
    menu->setObjectName(QStringLiteral("CustomizedContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FillMenu(*menu, *popup, app ? app->m_pMainWnd : nullptr);
    // Beside the dialog, where it hides nothing of it.
    const QPoint at = pBeside ? pBeside->frameGeometry().topRight() + QPoint(4, 0) : QPoint();
    menu->popup(at);
    return menu;
}

BOOL CContextMenuManager::AddMenu(LPCTSTR lpszName, UINT uiMenuResId)
{
    if (!lpszName || !FirstPopup(uiMenuResId))
        return FALSE;
    m_menus[lpszName] = uiMenuResId;
    return TRUE;
}

UINT CContextMenuManager::GetMenuByName(LPCTSTR lpszName) const
{
    const auto it = lpszName ? m_menus.find(lpszName) : m_menus.end();
    return it == m_menus.end() ? 0 : it->second;
}

BOOL CContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage,
                                        BOOL bRightAlign)
{
    const bool registered = std::any_of(m_menus.begin(), m_menus.end(),
                                        [uiMenuResId](const auto& entry) { return entry.second == uiMenuResId; });
    const MENUITEMTEMPLATE* popup = registered ? FirstPopup(uiMenuResId) : nullptr;
    if (!popup)
        return FALSE;
    CWinApp* app = AfxGetApp();
    CWnd* target = bOwnMessage ? pWndOwner : (app ? app->m_pMainWnd : nullptr);
    if (!target)
        target = pWndOwner;

    QWidget* ownerWidget = pWndOwner ? win32::LayerWindow::FromHandle(pWndOwner->m_hWnd) : nullptr;
    QMenu menu(ownerWidget);
    FillMenu(menu, *popup, target);

    const qreal ratio = ownerWidget ? ownerWidget->devicePixelRatioF() : qApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPoint at(qRound(x / ratio), qRound(y / ratio));
    if (bRightAlign)
        at.rx() -= menu.sizeHint().width();
    ++m_shownCount;
    QPointer<QAction> chosen = menu.exec(at);
    if (!chosen || !target)
        return TRUE;
    const UINT nID = chosen->data().toUInt();
    target->SendMessage(WM_COMMAND, nID, 0);
    return TRUE;
}
