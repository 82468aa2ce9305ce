// The program started in a folder that holds a "UserImages.bmp": the frame
// registers its images as the user image set at start-up and the
// customisation dialog offers them for buttons of user-defined toolbars.

#include "frame/MainFrame.h"
#include "platform/mfc/ToolBarImages.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>

namespace {

// Starts the program in a temporary folder with the shaders and a user
// image file of three cells, the middle one with a red line.
class UserImagesEnvironment : public ProgramEnvironment {
protected:
    QString StartFolder() override
    {
        const QDir shaders(QStringLiteral(KINETROPE_SHADER_DIR));
        for (const QString& name : shaders.entryList({QStringLiteral("*.hlsl")}, QDir::Files))
            if (!QFile::copy(shaders.filePath(name), m_temporary.filePath(name)))
                return {};
        QImage cells(16 * 3, 15, QImage::Format_RGB32);
        cells.fill(QColor(192, 192, 192));
        for (int x = 16; x < 32; ++x)
            cells.setPixelColor(x, 7, QColor(255, 0, 0));
        if (!cells.save(m_temporary.filePath(QStringLiteral("UserImages.bmp")), "BMP"))
            return {};
        return m_temporary.path();
    }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new UserImagesEnvironment);

TEST(UserImagesTest, StartUpRegistersTheFileAndTheDialogOffersIt)
{
    CMainFrame* frame = Frame();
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
