#include "platform/mfc/MenuBuilder.h"

#include <QAction>
#include <QMenu>

namespace mfc {

QString MenuText(const std::string& text)
{
    return QString::fromStdString(text);
}

namespace {

QString StringLine(UINT nID, int line)
{
    std::string text;
    if (!LoadString(nID, text))
        return {};
    const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    return line < lines.size() ? lines[line] : QString();
}

} // namespace

QString CommandPrompt(UINT nID)
{
    return StringLine(nID, 0);
}

QString CommandTip(UINT nID)
{
    return StringLine(nID, 1);
}

void AppendMenuItems(QMenu* menu, const std::vector<MENUITEMTEMPLATE>& items,
                     const CommandActionSource& source)
{
    for (const MENUITEMTEMPLATE& item : items) {
        if (item.mtOption & MF_POPUP) {
            QMenu* popup = menu->addMenu(MenuText(item.mtString));
            AppendMenuItems(popup, item.popup, source);
        } else if (item.mtOption & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (QAction* action = source(item)) {
            menu->addAction(action);
        }
    }
}

} // namespace mfc
