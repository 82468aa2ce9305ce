// The view with shader files edited while it draws: real files in a folder of
// their own, the real watch, real frames read back from the window, and the
// validation layer on through every switch of shaders.
#include "doc/KinetropeDoc.h"
#include "platform/d3d11/Validation.h"
#include "platform/d3dx11/tests/HostileShaders.h"
#include "platform/win32/LayerWindow.h"
#include "view/KinetropeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Long enough for a loaded machine; the tests wait on frames, not on time.
constexpr int kChangeTimeoutMs = 30000;

enum class Colour { None, Yellow, Magenta, Mixed };

const char* Name(Colour colour)
{
    switch (colour) {
    case Colour::None: return "no figure";
    case Colour::Yellow: return "yellow";
    case Colour::Magenta: return "magenta";
    case Colour::Mixed: return "mixed";
    }
    return "";
}

// The colour the figure is drawn in: every line pixel must agree.
Colour FigureColour(const QImage& frame)
{
    int yellow = 0;
    int magenta = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 90)
                ++yellow;
            else if (qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) > 200)
                ++magenta;
        }
    }
    if (yellow > 50 && magenta == 0)
        return Colour::Yellow;
    if (magenta > 50 && yellow == 0)
        return Colour::Magenta;
    return yellow + magenta == 0 ? Colour::None : Colour::Mixed;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void ReplaceText(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path temporary = path.string() + ".new";
    std::ofstream(temporary, std::ios::trunc) << text;
    std::filesystem::rename(temporary, path);
}

const char* const kMagenta = "struct PixelIn { float4 position : SV_Position; float3 color : COLOR; };\n"
                             "float4 PS(PixelIn input) : SV_Target\n{\n    return float4(1.0f, 0.0f, 1.0f, 1.0f);\n}\n";
const char* const kBroken = "struct PixelIn { float4 position : SV_Position; float3 color : COLOR; };\n"
                            "float4 PS(PixelIn input) : SV_Target\n{\n    return float4(input.color, 1.0f)\n}\n";

class LiveShaders : public testing::Test {
protected:
    void SetUp() override
    {
        m_validationBefore = D3D11ValidationMessageCount();
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.path().toStdString();
        for (const char* name : {"VertexShader.hlsl", "PixelShader.hlsl", "Geometry_Shader.hlsl"})
            std::filesystem::copy_file(std::filesystem::path(KINETROPE_SHADER_DIR) / name, m_path / name);
        m_pixel = m_path / "PixelShader.hlsl";
        m_original = ReadText(m_pixel);
        // The watch reads the files by name, from the working folder, for as
        // long as the view lives.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }

    void TearDown() override
    {
        if (m_view)
            m_view->DestroyWindow(); // the view deletes itself with its window
        delete m_document;
        QApplication::processEvents();
        std::filesystem::current_path(m_previous);
        EXPECT_EQ(D3D11ValidationMessageCount(), m_validationBefore) << "the validation layer reported a problem";
    }

    void CreateView()
    {
        m_document = static_cast<CKinetropeDoc*>(RUNTIME_CLASS(CKinetropeDoc)->CreateObject());
        m_view = new CKinetropeView;
        CCreateContext context;
        context.m_pCurrentDoc = m_document;
        ASSERT_TRUE(m_view->Create(nullptr, "Kinetrope", WS_VISIBLE, CRect(0, 0, 320, 240), nullptr,
                                   AFX_IDW_PANE_FIRST, &context));
        m_view->ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }

    win32::LayerWindow* Window() const { return win32::LayerWindow::FromHandle(m_view->m_hWnd); }

    // One pass of the program's loop: messages, then a frame.
    QImage Pass()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        ::RedrawWindow(m_view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return Window()->PresentedFrame().convertToFormat(QImage::Format_RGB32);
    }

    // Draws frames until one shows `colour` and until is true; every frame
    // on the way must show `before` or `colour`, never a gap or a mix.
    ::testing::AssertionResult DrawUntil(Colour before, Colour colour, const std::function<bool()>& until = {})
    {
        QDeadlineTimer deadline(kChangeTimeoutMs);
        int frames = 0;
        while (!deadline.hasExpired()) {
            const Colour seen = FigureColour(Pass());
            ++frames;
            if (seen != before && seen != colour)
                return ::testing::AssertionFailure() << "frame " << frames << " shows " << Name(seen);
            if (seen == colour && (!until || until()))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << Name(colour) << " not drawn in " << frames << " frames";
    }

    // The view's message area, when it was made.
    QPlainTextEdit* MessageArea() const { return Window()->findChild<QPlainTextEdit*>(); }

    QTemporaryDir m_folder;
    std::filesystem::path m_path;
    std::filesystem::path m_pixel;
    std::filesystem::path m_previous;
    std::string m_original;
    CKinetropeDoc* m_document = nullptr;
    CKinetropeView* m_view = nullptr;
    int m_validationBefore = 0;
};

// The shaders change while frames are drawn: every frame shows the figure
// whole, in the old colour until the swap and in the new one from then on;
// an error keeps the last good shaders and says why where it can be copied;
// the file fixed, the message goes.
TEST_F(LiveShaders, ShadersSwapBetweenFramesAndErrorsKeepTheLastGoodOnes)
{
    CreateView();
    ASSERT_TRUE(m_view->m_bRendererReady);
    ASSERT_EQ(FigureColour(Pass()), Colour::Yellow);

    ReplaceText(m_pixel, kMagenta);
    ASSERT_TRUE(DrawUntil(Colour::Yellow, Colour::Magenta));
    EXPECT_EQ(m_view->ShaderMessage(), "");

    ReplaceText(m_pixel, kBroken);
    ASSERT_TRUE(DrawUntil(Colour::Magenta, Colour::Magenta, [this] { return !m_view->ShaderMessage().empty(); }));
    const std::string message = m_view->ShaderMessage();
    EXPECT_NE(message.find("PixelShader.hlsl:5"), std::string::npos) << message;
    EXPECT_NE(message.find("last ones that worked"), std::string::npos) << message;
    QPlainTextEdit* area = MessageArea();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(area->toPlainText().toStdString(), message);
    EXPECT_TRUE(area->isReadOnly());
    EXPECT_TRUE(area->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(FigureColour(Pass()), Colour::Magenta) << "the figure is not drawn with the last good shaders";

    ReplaceText(m_pixel, m_original);
    ASSERT_TRUE(DrawUntil(Colour::Magenta, Colour::Yellow, [this] { return m_view->ShaderMessage().empty(); }));
    EXPECT_FALSE(MessageArea()->isVisible());
}

// A stage refused by the device (a pixel shader that reads a constant
// buffer, which only the geometry stage has), stages that do not link and
// edits that stop the compiler (it crashes, or works without end) keep the
// last good shaders too, each with its reason naming the file.
TEST_F(LiveShaders, RefusedUnlinkedAndHostileShadersKeepTheLastGoodOnes)
{
    CreateView();
    ASSERT_EQ(FigureColour(Pass()), Colour::Yellow);
    const std::string stopped = std::string("PixelShader.hlsl") + hostile::kStopped;
    const std::string nested = hostile::NestedExpressions();
    const std::string macros = hostile::ExponentialMacros();
    struct Case {
        const char* name;
        const char* source;
        const char* reason;
    };
    const Case cases[] = {
        {"refused",
         "cbuffer Tint : register(b0) { float4 tint; };\n"
         "struct PixelIn { float4 position : SV_Position; float3 color : COLOR; };\n"
         "float4 PS(PixelIn input) : SV_Target { return tint; }\n",
         "usable pixel shader"},
        {"unlinked",
         "struct PixelIn { float4 position : SV_Position; float3 color : COLOR; float2 uv : TEXCOORD0; };\n"
         "float4 PS(PixelIn input) : SV_Target { return float4(input.color, input.uv.x); }\n",
         "TEXCOORD"},
        {"nested too deeply", nested.c_str(), stopped.c_str()},
        {"macros without end", macros.c_str(), stopped.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceText(m_pixel, c.source);
        ASSERT_TRUE(DrawUntil(Colour::Yellow, Colour::Yellow,
                              [this, &c] { return m_view->ShaderMessage().find(c.reason) != std::string::npos; }))
            << m_view->ShaderMessage();
        ReplaceText(m_pixel, m_original);
        ASSERT_TRUE(DrawUntil(Colour::Yellow, Colour::Yellow, [this] { return m_view->ShaderMessage().empty(); }));
    }
}

// A view whose shaders did not compile at start-up says why, as it always
// did, and draws once the file is fixed.
TEST_F(LiveShaders, AFileFixedAfterAFailedStartDraws)
{
    ReplaceText(m_pixel, kBroken);
    CreateView();
    EXPECT_FALSE(m_view->m_bRendererReady);
    EXPECT_EQ(m_view->RendererError().rfind("Kinetrope cannot draw the figure: a shader did not compile.", 0), 0u)
        << m_view->RendererError();
    ReplaceText(m_pixel, m_original);
    ASSERT_TRUE(DrawUntil(Colour::None, Colour::Yellow));
    EXPECT_TRUE(m_view->m_bRendererReady);
    EXPECT_EQ(m_view->RendererError(), "");
}

} // namespace
