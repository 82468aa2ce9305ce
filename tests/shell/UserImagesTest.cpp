// The program started in a folder that holds a "UserImages.bmp": the frame
// registers its images as the user image set at start-up and the
// customisation dialog offers them for buttons of user-defined toolbars.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/mfc/ToolBarImages.h"
#include "res/ProgramResources.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QTemporaryDir* g_folder = nullptr;

// Starts the program in a temporary folder with the shaders and a user
// image file of three cells, the middle one with a red line.
class ProgramEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        g_folder = new QTemporaryDir;
        ASSERT_TRUE(g_folder->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_folder->filePath(QStringLiteral("settings")));
        const QDir shaders(QStringLiteral(KINETROPE_SHADER_DIR));
        for (const QString& name : shaders.entryList({QStringLiteral("*.hlsl")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(shaders.filePath(name), g_folder->filePath(name)));
        QImage cells(16 * 3, 15, QImage::Format_RGB32);
        cells.fill(QColor(192, 192, 192));
        for (int x = 16; x < 32; ++x)
            cells.setPixelColor(x, 7, QColor(255, 0, 0));
        ASSERT_TRUE(cells.save(g_folder->filePath(QStringLiteral("UserImages.bmp")), "BMP"));
        QDir::setCurrent(g_folder->path());
        SetModuleResources(ProgramResources());
        theApp.SetCommandLine({});
        ASSERT_TRUE(theApp.InitApplication());
        ASSERT_TRUE(theApp.InitInstance());
    }

    // The program ends as its user ends it, whichever test ran last: the
    // frame closes and the loop returns, so the view's device is released
    // before the process exits.
    void TearDown() override
    {
        if (!theApp.m_pMainWnd)
            return;
        theApp.m_pMainWnd->SendMessage(WM_CLOSE);
        theApp.Run();
    }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

TEST(UserImagesTest, StartUpRegistersTheFileAndTheDialogOffersIt)
{
    auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CMFCToolBarImages* images = CMFCToolBar::GetUserImages();
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->GetCount(), 3);
    QImage middle;
    ASSERT_TRUE(images->GetImage(1, middle));
    EXPECT_EQ(middle.pixelColor(4, 7), QColor(255, 0, 0));

    frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    QApplication::processEvents();
    QDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("ToolBarsCustomizeDialog") && widget->isVisible())
            dialog = qobject_cast<QDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    auto* offered = dialog->findChild<QListWidget*>(QStringLiteral("UserImages"));
    ASSERT_NE(offered, nullptr);
    // "(none)", then the three images.
    ASSERT_EQ(offered->count(), 4);
    EXPECT_EQ(offered->item(0)->data(Qt::UserRole).toInt(), -1);
    EXPECT_EQ(offered->item(3)->data(Qt::UserRole).toInt(), 2);
    dialog->close();
}

} // namespace
