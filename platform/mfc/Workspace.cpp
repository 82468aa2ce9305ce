#include "platform/mfc/Workspace.h"

#include "platform/mfc/PaneMiniFrame.h"
#include "platform/mfc/ToolBarLayout.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace mfc {

namespace {

const QString kVersionKey = QStringLiteral("Workspace/LayoutVersion");
const QString kGeometryKey = QStringLiteral("Workspace/WindowGeometry");
const QString kBarsKey = QStringLiteral("Workspace/Bars");
const QString kStatusBarKey = QStringLiteral("Workspace/StatusBarVisible");
const QString kDockedPlacesKey = QStringLiteral("Workspace/DockedPlaces");

// The saved docked places of floating bars: a tag, then their version.
constexpr qint32 kDockedPlacesTag = 0x4b44504c;
constexpr qint32 kDockedPlacesVersion = 1;

// The markers of QMainWindow's saved state.
constexpr qint32 kStateMarker = 0xff;
constexpr quint8 kDockAreaMarker = 0xfd;
constexpr quint8 kToolBarAreaMarker = 0xfc;
constexpr qint32 kDockAreaSides = 4;
// The longest bar name taken, in UTF-16 bytes.
constexpr quint32 kMaxNameBytes = 2048;

// Big-endian reads over saved bytes, each checking the bytes left.
class StateReader {
public:
    explicit StateReader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_at == m_bytes.size(); }
    qsizetype Left() const { return m_bytes.size() - m_at; }
    bool Byte(quint8& value)
    {
        if (Left() < 1)
            return false;
        value = static_cast<quint8>(m_bytes[m_at++]);
        return true;
    }
    bool Int(qint32& value)
    {
        quint32 bits = 0;
        for (int i = 0; i < 4; ++i) {
            quint8 b = 0;
            if (!Byte(b))
                return false;
            bits = (bits << 8) | b;
        }
        value = static_cast<qint32>(bits);
        return true;
    }
    // A QString: its length in bytes (all ones for a null string), then
    // UTF-16 code units.
    bool Text(QByteArray& units)
    {
        qint32 length = 0;
        if (!Int(length))
            return false;
        if (length == -1)
            return true;
        if (length < 0 || static_cast<quint32>(length) > kMaxNameBytes || length % 2 != 0 || length > Left())
            return false;
        units = m_bytes.mid(m_at, length);
        m_at += length;
        return true;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

// What the bars' bytes say the user chose: each line's side and its bars in
// order with their visibility (and floating ones with their place). Empty
// when the bytes cannot be a state of a main window with nBars bars and no
// docking windows, as Qt writes it for `version`.
std::optional<QByteArray> BarsChosen(const QByteArray& bytes, int version, int nBars)
{
    StateReader in(bytes);
    qint32 marker = 0, savedVersion = 0;
    if (!in.Int(marker) || marker != kStateMarker || !in.Int(savedVersion) || savedVersion != version)
        return std::nullopt;
    QByteArray chosen;
    QDataStream out(&chosen, QIODevice::WriteOnly);
    while (!in.AtEnd()) {
        quint8 section = 0;
        in.Byte(section);
        if (section == kDockAreaMarker) {
            // The frame has no docking windows: no dock areas, then the
            // central widget's size and the four corners.
            qint32 areas = 0, value = 0;
            if (!in.Int(areas) || areas != 0)
                return std::nullopt;
            for (int i = 0; i < 2 + 4; ++i)
                if (!in.Int(value))
                    return std::nullopt;
        } else if (section == kToolBarAreaMarker) {
            qint32 lines = 0;
            if (!in.Int(lines) || lines < 0 || lines > nBars)
                return std::nullopt;
            int bars = 0;
            for (qint32 line = 0; line < lines; ++line) {
                qint32 side = 0, count = 0;
                if (!in.Int(side) || side < 0 || side >= kDockAreaSides || !in.Int(count) || count < 0 ||
                    count > nBars - bars)
                    return std::nullopt;
                bars += count;
                out << side << count;
                for (qint32 i = 0; i < count; ++i) {
                    QByteArray name;
                    quint8 shown = 0;
                    qint32 pos = 0, size = 0, geometry0 = 0, geometry1 = 0;
                    if (!in.Text(name) || !in.Byte(shown) || !in.Int(pos) || !in.Int(size) || !in.Int(geometry0) ||
                        !in.Int(geometry1))
                        return std::nullopt;
                    const bool floating = geometry0 & 1;
                    out << name << shown << floating;
                    if (floating)
                        out << geometry0 << geometry1;
                }
            }
        } else {
            return std::nullopt;
        }
    }
    return chosen;
}

// The most bars a saved state of mainWindow can name: those it has, and the
// user-defined ones it may lack this time.
int BarCount(const QMainWindow& mainWindow)
{
    return static_cast<int>(mainWindow.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).size() +
                            ToolBarLayout::kMaxUserBars);
}

using DockedPlaces = std::vector<std::pair<QString, DockedPlaceRecord>>;

QString NameOf(const QByteArray& units)
{
    QString name;
    for (qsizetype i = 0; i + 1 < units.size(); i += 2)
        name.append(QChar(static_cast<char16_t>((static_cast<quint8>(units[i]) << 8) | static_cast<quint8>(units[i + 1]))));
    return name;
}

void WriteRect(QDataStream& out, const QRect& rect)
{
    out << qint32(rect.x()) << qint32(rect.y()) << qint32(rect.width()) << qint32(rect.height());
}

bool ReadRect(StateReader& in, QRect& rect)
{
    qint32 x = 0, y = 0, width = 0, height = 0;
    if (!in.Int(x) || !in.Int(y) || !in.Int(width) || !in.Int(height) || width < 0 || height < 0)
        return false;
    rect = QRect(x, y, width, height);
    return true;
}

// The docked places of mainWindow's floating bars, by the bars' names.
QByteArray EncodeDockedPlaces(const QMainWindow& mainWindow)
{
    DockedPlaces places;
    for (const QToolBar* bar : mainWindow.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (const PaneMiniFrame* frame = PaneMiniFrame::Of(bar); frame && !bar->objectName().isEmpty())
            if (std::optional<DockedPlaceRecord> place = frame->Place())
                places.emplace_back(bar->objectName(), std::move(*place));
    if (places.empty())
        return {};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kDockedPlacesTag << kDockedPlacesVersion << qint32(places.size());
    for (const auto& [name, place] : places) {
        out << name << qint32(place.area);
        WriteRect(out, place.rect);
        out << qint32(place.neighbours.size());
        for (const auto& [neighbour, rect] : place.neighbours) {
            out << neighbour;
            WriteRect(out, rect);
        }
    }
    return bytes;
}

enum class DockedPlacesRead { Places, OtherVersion, Damaged };

// Reads bytes EncodeDockedPlaces wrote for a window with at most nBars bars:
// a count beyond that or the bytes left, a side that is none, a negative
// size or bytes after the last place make the whole value Damaged.
DockedPlacesRead DecodeDockedPlaces(const QByteArray& bytes, int nBars, DockedPlaces& out)
{
    out.clear();
    StateReader in(bytes);
    qint32 tag = 0, version = 0, count = 0;
    if (!in.Int(tag) || tag != kDockedPlacesTag || !in.Int(version))
        return DockedPlacesRead::Damaged;
    if (version != kDockedPlacesVersion)
        return DockedPlacesRead::OtherVersion;
    if (!in.Int(count) || count < 0 || count > nBars)
        return DockedPlacesRead::Damaged;
    DockedPlaces read;
    for (qint32 i = 0; i < count; ++i) {
        QByteArray name;
        qint32 area = 0, neighbours = 0;
        DockedPlaceRecord place;
        if (!in.Text(name) || !in.Int(area) || !ReadRect(in, place.rect) || !in.Int(neighbours) ||
            neighbours < 0 || neighbours > nBars)
            return DockedPlacesRead::Damaged;
        if (area != Qt::LeftToolBarArea && area != Qt::RightToolBarArea && area != Qt::TopToolBarArea &&
            area != Qt::BottomToolBarArea)
            return DockedPlacesRead::Damaged;
        place.area = area;
        for (qint32 n = 0; n < neighbours; ++n) {
            QByteArray neighbour;
            QRect rect;
            if (!in.Text(neighbour) || !ReadRect(in, rect))
                return DockedPlacesRead::Damaged;
            place.neighbours.emplace_back(NameOf(neighbour), rect);
        }
        read.emplace_back(NameOf(name), std::move(place));
    }
    if (!in.AtEnd())
        return DockedPlacesRead::Damaged;
    out = std::move(read);
    return DockedPlacesRead::Places;
}

// Keeps the restored size only when it is a size at all and fits the
// available area of the window's screen, and moves a place partly outside
// that area inside it.
void KeepOnScreen(QWidget& topLevel, const QRect& before, Qt::WindowStates stateBefore)
{
    QScreen* screen = QGuiApplication::screenAt(topLevel.geometry().center());
    if (!screen)
        screen = topLevel.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect normal = topLevel.normalGeometry().isValid() ? topLevel.normalGeometry() : topLevel.geometry();
    for (const QRect& rect : {topLevel.geometry(), normal}) {
        if (rect.isEmpty() || rect.width() > available.width() || rect.height() > available.height()) {
            topLevel.setWindowState(stateBefore);
            topLevel.setGeometry(before);
            return;
        }
    }
    if (topLevel.windowState() != Qt::WindowNoState || available.contains(normal))
        return;
    QRect inside = normal;
    inside.moveLeft(std::clamp(normal.left(), available.left(), available.right() - normal.width() + 1));
    inside.moveTop(std::clamp(normal.top(), available.top(), available.bottom() - normal.height() + 1));
    topLevel.setGeometry(inside);
}

}  // namespace

void SaveWorkspace(QSettings& settings, const QWidget& topLevel, const QMainWindow& mainWindow)
{
    settings.setValue(kVersionKey, kWorkspaceVersion);
    settings.setValue(kGeometryKey, topLevel.saveGeometry());
    settings.setValue(kBarsKey, mainWindow.saveState(kWorkspaceVersion));
    if (const QByteArray places = EncodeDockedPlaces(mainWindow); places.isEmpty())
        settings.remove(kDockedPlacesKey);
    else
        settings.setValue(kDockedPlacesKey, places);
    if (const QStatusBar* bar = mainWindow.findChild<QStatusBar*>())
        settings.setValue(kStatusBarKey, !bar->isHidden());
    settings.sync();
}

WorkspaceRestore RestoreWorkspace(QSettings& settings, QWidget& topLevel, QMainWindow& mainWindow)
{
    if (!settings.contains(kVersionKey))
        return WorkspaceRestore::NotSaved;
    bool versionOk = false;
    const int version = settings.value(kVersionKey).toInt(&versionOk);
    if (versionOk && version != kWorkspaceVersion)
        return WorkspaceRestore::NotSaved;

    const QVariant geometry = settings.value(kGeometryKey);
    const QVariant bars = settings.value(kBarsKey);
    if (!versionOk || geometry.typeId() != QMetaType::QByteArray || bars.typeId() != QMetaType::QByteArray)
        return WorkspaceRestore::Damaged;
    // Places of another version are left out; damaged ones make the whole
    // workspace damaged, before any of it is applied.
    DockedPlaces places;
    if (settings.contains(kDockedPlacesKey)) {
        const QVariant saved = settings.value(kDockedPlacesKey);
        const DockedPlacesRead read = saved.typeId() == QMetaType::QByteArray
                                          ? DecodeDockedPlaces(saved.toByteArray(), BarCount(mainWindow), places)
                                          : DockedPlacesRead::Damaged;
        if (read == DockedPlacesRead::Damaged)
            return WorkspaceRestore::Damaged;
    }
    const WorkspaceRestore restored =
        RestoreWorkspaceBytes(bars.toByteArray(), geometry.toByteArray(), topLevel, mainWindow);
    if (restored != WorkspaceRestore::Restored)
        return restored;
    for (const auto& [name, place] : places)
        if (auto* bar = mainWindow.findChild<QToolBar*>(name, Qt::FindDirectChildrenOnly))
            if (PaneMiniFrame* frame = PaneMiniFrame::Of(bar))
                frame->SetPlace(place);

    const QVariant statusBar = settings.value(kStatusBarKey);
    if (statusBar.typeId() == QMetaType::Bool || statusBar.canConvert<bool>())
        if (QStatusBar* bar = mainWindow.findChild<QStatusBar*>())
            bar->setVisible(statusBar.toBool());
    return WorkspaceRestore::Restored;
}

WorkspaceRestore RestoreWorkspaceBytes(const QByteArray& bars, const QByteArray& geometry, QWidget& topLevel,
                                       QMainWindow& mainWindow)
{
    // Qt loops over the counts it reads without looking at the bytes left,
    // so they are checked first, against the bars the frame can have. The bars go first: Qt checks the whole
    // layout before applying any of it, so damaged bytes leave the default
    // layout and the window alone.
    if (!BarsChosen(bars, kWorkspaceVersion, BarCount(mainWindow)) ||
        !mainWindow.restoreState(bars, kWorkspaceVersion))
        return WorkspaceRestore::Damaged;
    const QRect before = topLevel.geometry();
    const Qt::WindowStates stateBefore = topLevel.windowState();
    if (!topLevel.restoreGeometry(geometry))
        return WorkspaceRestore::Damaged;
    KeepOnScreen(topLevel, before, stateBefore);
    return WorkspaceRestore::Restored;
}

QByteArray WorkspaceLayout(const QWidget& topLevel, const QMainWindow& mainWindow)
{
    QByteArray layout;
    QDataStream out(&layout, QIODevice::WriteOnly);
    const QRect normal = topLevel.normalGeometry().isValid() ? topLevel.normalGeometry() : topLevel.geometry();
    out << normal.size() << static_cast<int>(topLevel.windowState());
    const QStatusBar* bar = mainWindow.findChild<QStatusBar*>();
    out << (bar && !bar->isHidden());
    out << BarsChosen(mainWindow.saveState(kWorkspaceVersion), kWorkspaceVersion, BarCount(mainWindow))
               .value_or(QByteArray());
    return layout;
}

}  // namespace mfc
