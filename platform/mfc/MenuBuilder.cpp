/*
 * Turns menu resources and command strings into Qt menus, action texts and toolbar labels. Menus
 * are built by recursion over the item tree, with the caller supplying the actions; prompts and
 * tips are lines cut from one string per command.
 */
#include "platform/mfc/MenuBuilder.h"

#include "platform/win32/AfxRes.h"

#include <QAction>
#include <QKeySequence>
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

// The framework's names for its standard commands that a program may place
// on a toolbar without a string of its own.
QString FrameworkCommandName(UINT nID)
{
    switch (nID) {
    case ID_FILE_PRINT:
        return QStringLiteral("Print");
    default:
        return {};
    }
}

} // namespace

void SetMenuItemText(QAction* action, const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QKeySequence key =
        tab < 0 ? QKeySequence() : QKeySequence::fromString(text.mid(tab + 1), QKeySequence::PortableText);
    // "Open\tCtrl+O" splits into the text "Open" and the shortcut Ctrl+O. Without a usable key the
    // whole text stays and an earlier shortcut is cleared.
    if (key.isEmpty() || key[0].key() == Qt::Key_unknown) {
        action->setText(text);
        action->setShortcut(QKeySequence());
        return;
    }
    action->setText(text.left(tab));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
}

QString CommandPrompt(UINT nID)
{
    return StringLine(nID, 0);
}

QString CommandTip(UINT nID)
{
    return StringLine(nID, 1);
}

QString CommandLabel(UINT nID, const QString& menuText)
{
    QString label = menuText.section(QLatin1Char('\t'), 0, 0);
    // After a removal the next character is skipped, so a doubled ampersand leaves one: "Cut &&
    // &Paste" becomes "Cut & Paste".
    for (qsizetype i = 0; i < label.size(); ++i)
        if (label[i] == QLatin1Char('&'))
            label.remove(i, 1);
    label = label.trimmed();
    if (label.endsWith(QLatin1String("...")))
        label.chop(3);
    if (label.isEmpty())
        label = CommandTip(nID);
    if (label.isEmpty())
        label = FrameworkCommandName(nID);
    return label;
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
