// The program started with a shader file that crashes the shader compiler,
// makes it expand without end or makes it need more memory than it may
// have: the window shows, its view names the file and says why it cannot
// draw, the program goes on working, and it ends as its user ends it. The
// case is named by HOSTILE_SHADER in the environment ("nested", "macros" or
// "memory"), one program start each.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/d3dx11/tests/HostileShaders.h"
#include "platform/win32/LayerWindow.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"
#include "view/KinetropeView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>

namespace {

struct HostileCase {
    const char* name;
    const char* file;  // the shader file it replaces
    std::string (*source)();
};

// The vertex and geometry shaders are compiled for other entry points and
// profiles; a compiler that stops does so before it looks at them.
const HostileCase kCases[] = {
    {"nested", "VertexShader.hlsl", hostile::NestedExpressions},
    {"macros", "PixelShader.hlsl", hostile::ExponentialMacros},
    {"memory", "Geometry_Shader.hlsl", hostile::ExpressionBeyondMemory},
};

const HostileCase* Chosen()
{
    const char* name = std::getenv("HOSTILE_SHADER");
    for (const HostileCase& c : kCases)
        if (name && std::string(name) == c.name)
            return &c;
    return nullptr;
}

// Starts the program in a temporary folder holding the program's shaders,
// one of them replaced by the hostile case's.
class HostileShadersEnvironment : public ProgramEnvironment {
protected:
    QString StartFolder() override
    {
        const HostileCase* chosen = Chosen();
        if (!chosen)
            return {};
        const QDir folder(m_temporary.path());
        const QDir shaders(QStringLiteral(KINETROPE_SHADER_DIR));
        for (const QString& name : shaders.entryList({QStringLiteral("*.hlsl")}, QDir::Files))
            if (name != QLatin1String(chosen->file) && !QFile::copy(shaders.filePath(name), folder.filePath(name)))
                return {};
        QFile file(folder.filePath(QLatin1String(chosen->file)));
        const std::string text = chosen->source();
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
            return {};
        return folder.path();
    }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new HostileShadersEnvironment);

TEST(HostileShaders, WindowShowsWhyNamingTheFileAndTheProgramGoesOn)
{
    const HostileCase* chosen = Chosen();
    ASSERT_NE(chosen, nullptr) << "HOSTILE_SHADER names no case";
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(win32::LayerWindow::FromHandle(frame->m_hWnd)->isVisible());
    auto* view = dynamic_cast<CKinetropeView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_bRendererReady);
    const std::string& why = view->RendererError();
    EXPECT_NE(why.find("a shader did not compile"), std::string::npos) << why;
    EXPECT_NE(why.find(std::string(chosen->file) + hostile::kStopped), std::string::npos) << why;
    EXPECT_NE(theApp.m_pRenderView, view);

    // The program still answers its commands.
    const bool animate = view->m_bAnimate;
    EXPECT_TRUE(frame->ExecuteCommand(ID_CONTROL_ANIMATE));
    Settle();
    EXPECT_EQ(view->m_bAnimate, !animate);
}

} // namespace
