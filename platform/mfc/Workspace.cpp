#include "platform/mfc/Workspace.h"

#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QWidget>

namespace mfc {

namespace {

const QString kVersionKey = QStringLiteral("Workspace/LayoutVersion");
const QString kGeometryKey = QStringLiteral("Workspace/WindowGeometry");
const QString kBarsKey = QStringLiteral("Workspace/Bars");
const QString kStatusBarKey = QStringLiteral("Workspace/StatusBarVisible");

}  // namespace

void SaveWorkspace(QSettings& settings, const QWidget& topLevel, const QMainWindow& mainWindow)
{
    settings.setValue(kVersionKey, kWorkspaceVersion);
    settings.setValue(kGeometryKey, topLevel.saveGeometry());
    settings.setValue(kBarsKey, mainWindow.saveState(kWorkspaceVersion));
    if (const QStatusBar* bar = mainWindow.findChild<QStatusBar*>())
        settings.setValue(kStatusBarKey, !bar->isHidden());
    settings.sync();
}

bool RestoreWorkspace(QSettings& settings, QWidget& topLevel, QMainWindow& mainWindow)
{
    bool versionOk = false;
    const int version = settings.value(kVersionKey).toInt(&versionOk);
    if (!versionOk || version != kWorkspaceVersion)
        return false;

    const QVariant geometry = settings.value(kGeometryKey);
    const QVariant bars = settings.value(kBarsKey);
    if (geometry.typeId() != QMetaType::QByteArray || bars.typeId() != QMetaType::QByteArray)
        return false;

    // The bars go first: Qt checks the whole layout before applying any of
    // it, so damaged bytes leave the default layout and the window alone.
    if (!mainWindow.restoreState(bars.toByteArray(), kWorkspaceVersion))
        return false;
    topLevel.restoreGeometry(geometry.toByteArray());

    const QVariant statusBar = settings.value(kStatusBarKey);
    if (statusBar.typeId() == QMetaType::Bool || statusBar.canConvert<bool>())
        if (QStatusBar* bar = mainWindow.findChild<QStatusBar*>())
            bar->setVisible(statusBar.toBool());
    return true;
}

}  // namespace mfc
