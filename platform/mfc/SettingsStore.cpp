/*
 * Opens the application's settings store, writes it out, and warns about a failed save or a
 * damaged layout, each at most once per run. SaveSettings syncs and, on failure, has Reason
 * inspect the path and Tell queue the message. The two flags at the top are the shared state, and
 * nothing is reported while there is no QCoreApplication.
 */
#include "platform/mfc/SettingsStore.h"

#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WinApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

// Each flag is set before its message is queued, so a second failure before the loop runs queues
// no second message.
bool g_told = false;
bool g_toldDamaged = false;

// Why the file cannot be written: a file where a folder of its path should
// be, a read-only file or a folder that may not be written.
QString Reason(const QString& path)
{
    QFileInfo file(path);
    QString folder = file.absolutePath();
    // Climbs to the nearest path that exists: for /a/b/c with only /a present it tries /a/b, then
    // stops at /a. The root is its own parent, which ends the loop.
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const QFileInfo existing(folder);
    if (!existing.isDir())
        return QStringLiteral("\"%1\" is a file where a folder should be").arg(QDir::toNativeSeparators(folder));
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only");
    return QStringLiteral("the folder \"%1\" cannot be written").arg(QDir::toNativeSeparators(folder));
}

QString AppName()
{
    const CWinApp* app = AfxGetApp();
    return app ? QString::fromStdString(app->GetAppName().Str()) : QStringLiteral("The program");
}

void Tell(const QString& text)
{
    // Shown from the program's loop, never from inside the write, which may
    // run while a window is being created or closed.
    QTimer::singleShot(0, QCoreApplication::instance(), [text] {
        // Looked up when the timer fires, as the main window may have come or gone since the
        // message was queued.
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd)
            AfxMessageBox(text.toStdString().c_str(), MB_OK | MB_ICONEXCLAMATION);
        else
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
}

}  // namespace

namespace mfc {

std::unique_ptr<QSettings> AppSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return nullptr;
    return std::make_unique<QSettings>(QString::fromStdString(app->GetRegistryKey().Str()),
                                       QString::fromStdString(app->GetAppName().Str()));
}

bool SaveSettings(QSettings& settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // Without an application object the flag stays unset, so a later failure can still be told.
    if (!g_told && QCoreApplication::instance()) {
        g_told = true;
        Tell(QStringLiteral("%1 cannot save its settings to \"%2\": %3.\n"
                            "The look, the window, the bars and the recent files as they are now will not be remembered.")
                 .arg(AppName(), QDir::toNativeSeparators(settings.fileName()), Reason(settings.fileName())));
    }
    return false;
}

void TellLayoutDamaged(const QSettings& settings)
{
    if (g_toldDamaged || !QCoreApplication::instance())
        return;
    g_toldDamaged = true;
    Tell(QStringLiteral("The saved layout of the window and its bars in \"%1\" is damaged; %2 starts with the default "
                        "layout.\nThe file is left as it is until you change the layout.")
             .arg(QDir::toNativeSeparators(settings.fileName()), AppName()));
}

}  // namespace mfc
