/*
 * Holds a frame's shortcut keys as two tables, the frame's own defaults and the current ones, and
 * keeps the frame, its menu texts and the saved settings in step with the current one. LoadState
 * comes first, as it sets the frame and both tables. AssignKey, RemoveKey and ResetAll then edit
 * the current table and call Apply, which hands it to the frame's host, rewrites the menu texts
 * and saves. After FrameDestroyed for that frame, Apply and SaveState do nothing.
 */
#include "platform/mfc/KeyboardManager.h"

#include "platform/mfc/FrameHost.h"
#include "platform/mfc/FrameWndEx.h"
#include "platform/mfc/MenuBuilder.h"
#include "platform/mfc/SettingsStore.h"
#include "platform/mfc/WinApp.h"

#include <QAction>
#include <QByteArray>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr char kTag[4] = {'K', 'K', 'E', 'Y'};
constexpr WORD kVersion = 1;
// Far more keys than a keyboard has; a larger count is damage.
constexpr WORD kMaxKeys = 1024;
constexpr BYTE kModifierBits = FVIRTKEY | FSHIFT | FCONTROL | FALT;

bool SameKey(const ACCEL& a, const ACCEL& b)
{
    return a.fVirt == b.fVirt && a.key == b.key;
}

QString EntryKey()
{
    return QStringLiteral("Workspace/%1").arg(QLatin1String(kKeyboardEntry));
}

// Four tag bytes, the version at 4, the count at 6, then five bytes a key from 8 on: fVirt, key,
// cmd. Words go low byte first, so 0x0102 is stored as 02 01.
QByteArray Encode(const std::vector<ACCEL>& table)
{
    QByteArray bytes(kTag, sizeof kTag);
    auto word = [&bytes](WORD value) {
        bytes.append(static_cast<char>(value & 0xFF));
        bytes.append(static_cast<char>(value >> 8));
    };
    word(kVersion);
    // The cap matches Decode's, so a longer table is cut rather than written as a value that would
    // be refused.
    const size_t count = std::min<size_t>(table.size(), kMaxKeys);
    word(static_cast<WORD>(count));
    for (size_t i = 0; i < count; ++i) {
        bytes.append(static_cast<char>(table[i].fVirt));
        word(table[i].key);
        word(table[i].cmd);
    }
    return bytes;
}

// A saved table read whole, or false: a damaged value is not half applied.
bool Decode(const QByteArray& bytes, std::vector<ACCEL>& out)
{
    auto byte = [&bytes](qsizetype at) { return static_cast<BYTE>(bytes[at]); };
    auto word = [&](qsizetype at) { return static_cast<WORD>(byte(at) | (byte(at + 1) << 8)); };
    if (bytes.size() < 8 || !bytes.startsWith(QByteArray(kTag, sizeof kTag)) || word(4) != kVersion)
        return false;
    const WORD count = word(6);
    // The length must match exactly: two keys need 8 + 2 * 5 = 18 bytes. The loop below then
    // cannot read past the end.
    if (count > kMaxKeys || bytes.size() != 8 + qsizetype(count) * 5)
        return false;
    out.clear();
    for (WORD i = 0; i < count; ++i) {
        const qsizetype at = 8 + qsizetype(i) * 5;
        out.push_back(ACCEL{byte(at), word(at + 1), word(at + 3)});
    }
    return true;
}

} // namespace

BOOL CKeyboardManager::LoadState(CFrameWndEx* pFrame)
{
    m_pFrame = pFrame;
    const std::vector<ACCEL>* table = pFrame ? FindAccelerators(pFrame->GetResourceID()) : nullptr;
    // Set before anything can fail, so a FALSE return leaves the defaults current. A saved table
    // with no keys still decodes, so a user who removed them all gets none back, not the defaults.
    m_default = table ? *table : std::vector<ACCEL>();
    m_table = m_default;
    auto settings = mfc::AppSettings();
    std::vector<ACCEL> saved;
    if (!pFrame || !settings || !Decode(settings->value(EntryKey()).toByteArray(), saved))
        return FALSE;
    // Only keys the window system can express, for commands the frame has.
    const auto known = [this](UINT nID) {
        return m_pFrame->IsFrameCommand(nID) ||
               std::any_of(m_default.begin(), m_default.end(), [nID](const ACCEL& a) { return a.cmd == nID; });
    };
    // Emptied first because FindCommand searches the table being filled: of two saved entries for
    // the same key, the first that passes is kept.
    m_table.clear();
    for (const ACCEL& accel : saved)
        if (accel.cmd != 0 && (accel.fVirt & ~kModifierBits) == 0 && !mfc::AcceleratorKey(accel).isEmpty() &&
            known(accel.cmd) && FindCommand(accel) == 0)
            m_table.push_back(accel);
    // Apply also saves, so with a host the entries dropped above leave the saved value too.
    Apply();
    return TRUE;
}

BOOL CKeyboardManager::SaveState() const
{
    auto settings = mfc::AppSettings();
    if (!m_pFrame || !settings)
        return FALSE;
    settings->setValue(EntryKey(), Encode(m_table));
    return mfc::SaveSettings(*settings) ? TRUE : FALSE;
}

void CKeyboardManager::FrameDestroyed(CFrameWndEx* pFrame)
{
    if (m_pFrame == pFrame)
        m_pFrame = nullptr;
}

std::vector<ACCEL> CKeyboardManager::GetKeys(UINT nID) const
{
    std::vector<ACCEL> keys;
    std::copy_if(m_table.begin(), m_table.end(), std::back_inserter(keys),
                 [nID](const ACCEL& a) { return a.cmd == nID; });
    return keys;
}

UINT CKeyboardManager::FindCommand(const ACCEL& key) const
{
    const auto found = std::find_if(m_table.begin(), m_table.end(), [&key](const ACCEL& a) { return SameKey(a, key); });
    return found == m_table.end() ? 0 : found->cmd;
}

BOOL CKeyboardManager::AssignKey(const ACCEL& key, UINT nID)
{
    // cmd is a WORD: 0x10001 would be cut to command 1, so larger ids are refused.
    if (!m_pFrame || nID == 0 || nID > 0xFFFF || mfc::AcceleratorKey(key).isEmpty())
        return FALSE;
    // A key the command already has moves to the end of the table, so another of its keys may
    // become the one the menu shows.
    std::erase_if(m_table, [&key](const ACCEL& a) { return SameKey(a, key); });
    m_table.push_back(ACCEL{key.fVirt, key.key, static_cast<WORD>(nID)});
    Apply();
    return TRUE;
}

BOOL CKeyboardManager::RemoveKey(const ACCEL& key)
{
    if (FindCommand(key) == 0)
        return FALSE;
    std::erase_if(m_table, [&key](const ACCEL& a) { return SameKey(a, key); });
    Apply();
    return TRUE;
}

void CKeyboardManager::ResetAll()
{
    m_table = m_default;
    Apply();
}

CString CKeyboardManager::KeyName(const ACCEL& key)
{
    return CString(mfc::AcceleratorKey(key).toString(QKeySequence::NativeText).toStdString());
}

void CKeyboardManager::Apply()
{
    mfc::FrameHost* host = m_pFrame ? m_pFrame->GetHost() : nullptr;
    if (!host)
        return;
    host->LoadAccelerators(m_table);
    // A menu item shows its command's first key. A command whose keys are
    // the frame's own keeps the text of the menu resource, which may name a
    // key of its own choosing.
    for (const ACCEL& accel : m_default)
        m_shown.insert(accel.cmd);
    // The set only grows, so a command that has lost its last key is still visited and its menu
    // text loses the old key.
    for (const ACCEL& accel : m_table)
        m_shown.insert(accel.cmd);
    for (UINT nID : m_shown) {
        QAction* action = host->Action(nID);
        if (!action->property("fromMenu").toBool())
            continue;
        // The menu item's text as the resource has it: its label, a tab and
        // its key (shown as the action's shortcut).
        if (!action->property("resourceText").isValid()) {
            // Kept once, before the text is first changed here; read later, it could pick up the
            // user's key instead of the resource's.
            const QKeySequence shown = action->shortcut();
            action->setProperty("resourceText",
                                shown.isEmpty() ? action->text()
                                                : action->text() + QLatin1Char('\t') +
                                                      shown.toString(QKeySequence::PortableText));
        }
        const QString resourceText = action->property("resourceText").toString();
        std::vector<ACCEL> defaults;
        std::copy_if(m_default.begin(), m_default.end(), std::back_inserter(defaults),
                     [nID](const ACCEL& a) { return a.cmd == nID; });
        const std::vector<ACCEL> keys = GetKeys(nID);
        const bool asResource = keys.size() == defaults.size() &&
                                std::equal(keys.begin(), keys.end(), defaults.begin(), SameKey);
        QString text = resourceText;
        if (!asResource) {
            // A text of "New", a tab and "Ctrl+N" is cut to "New"; if Ctrl+M is now the first key,
            // a tab and that key follow, and with no keys "New" stands alone.
            text = resourceText.section(QLatin1Char('\t'), 0, 0);
            if (!keys.empty())
                text += QLatin1Char('\t') + QString::fromStdString(KeyName(keys.front()).Str());
        }
        mfc::SetMenuItemText(action, text);
    }
    SaveState();
}
