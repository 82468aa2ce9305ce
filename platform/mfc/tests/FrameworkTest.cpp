// The framework's own rules with small classes of the test's own: run-time
// classes, message maps along the base chain, command routing in the
// framework's order (view, document, frame, application), update handlers
// and greying, window messages of a layer window, and the message queue.

#include "platform/mfc/Mfc.h"
#include "platform/win32/LayerWindow.h"
#include "platform/win32/Resources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

namespace {

// The value at which Windows starts the range for private messages, so it cannot be mistaken for a
// system message.
constexpr UINT WM_USER_TEST = 0x0400;

// Each command handler appends the name of its class, so the entries show who handled a command
// and how often. It is global because the framework creates the document, frame and view itself;
// SetUp and the tests clear it.
std::vector<std::string> g_handled;
// The paint passes of the window under watch so far (see PassWatch).
int g_paintPasses = 0;

// Commands: 1000 handled by everybody, 1001 by all but the view, 1002 by
// frame and application, 1003 by the application only, 1004 by nobody;
// 1005 has an update handler in the document and a handler in the frame.
constexpr UINT kAll = 1000, kNotView = 1001, kFrameApp = 1002, kAppOnly = 1003, kNobody = 1004,
               kChecked = 1005;

// Handles 1000 and 1001 and leaves 1002 and 1003 to the objects further along the route. For 1005
// it has only the update handler, so the command itself has to be found in the frame.
class CRoutingDoc : public CDocument {
    DECLARE_DYNCREATE(CRoutingDoc)
protected:
    void OnAll() { g_handled.push_back("document"); }
    // Sets the check mark and deliberately says nothing about Enable: whether the command is
    // enabled must then follow from the frame's handler.
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRoutingDoc, CDocument)
BEGIN_MESSAGE_MAP(CRoutingDoc, CDocument)
    ON_COMMAND(kAll, &CRoutingDoc::OnAll)
    ON_COMMAND(kNotView, &CRoutingDoc::OnAll)
    ON_UPDATE_COMMAND_UI(kChecked, &CRoutingDoc::OnUpdateChecked)
END_MESSAGE_MAP()

class CRoutingView : public CView {
    // Makes the class creatable from its run-time class, which is how the document template builds
    // the document, frame and view. Such a class needs a constructor without arguments.
    DECLARE_DYNCREATE(CRoutingView)
public:
    void OnDraw(CDC*) override
    {
        // Only the first draw notes the pass it happened in; later draws just raise the count.
        if (m_draws++ == 0)
            m_firstDrawPass = g_paintPasses;
    }
    int m_draws = 0;
    // Stays -1 until the first draw; passes are counted from 0 upwards.
    int m_firstDrawPass = -1;
    // Window messages in order of arrival, as text. Entries can already exist before the window is
    // shown, so a test that compares the whole list clears it first.
    std::vector<std::string> m_messages;

protected:
    void OnAll() { g_handled.push_back("view"); }
    void OnSize(UINT, int cx, int cy) { m_messages.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnRButtonUp(UINT, CPoint point)
    {
        m_messages.push_back("rbuttonup " + std::to_string(point.x) + "," + std::to_string(point.y));
        // Passes the message on to the default handling, which turns a right button release into
        // WM_CONTEXTMENU. Without this call OnContextMenu would never hear of the click.
        Default();
    }
    void OnContextMenu(CWnd* pWnd, CPoint)
    {
        m_messages.push_back(pWnd == this ? "contextmenu self" : "contextmenu other");
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRoutingView, CView)
BEGIN_MESSAGE_MAP(CRoutingView, CView)
    ON_COMMAND(kAll, &CRoutingView::OnAll)
    ON_WM_SIZE()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

class CRoutingFrame : public CFrameWndEx {
    DECLARE_DYNCREATE(CRoutingFrame)
protected:
    void OnAll() { g_handled.push_back("frame"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRoutingFrame, CFrameWndEx)
BEGIN_MESSAGE_MAP(CRoutingFrame, CFrameWndEx)
    ON_COMMAND(kAll, &CRoutingFrame::OnAll)
    ON_COMMAND(kNotView, &CRoutingFrame::OnAll)
    ON_COMMAND(kFrameApp, &CRoutingFrame::OnAll)
    ON_COMMAND(kChecked, &CRoutingFrame::OnAll)
END_MESSAGE_MAP()

class CRoutingApp : public CWinAppEx {
public:
    // Serves the inclusive range 1000 to 1003. It is the last stop of the route, so it logs only
    // what view, document and frame left over; 1004 and 1005 lie outside the range.
    void OnRange(UINT) { g_handled.push_back("application"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRoutingApp, CWinAppEx)
    ON_COMMAND_RANGE(kAll, kAppOnly, &CRoutingApp::OnRange)
END_MESSAGE_MAP()

class RoutingTest : public testing::Test {
protected:
    // Builds a complete single-document application for each test: resources first, then the
    // template that refers to them by id 128, then OnFileNew, which creates document, frame and
    // view and sets the main window. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ResourceSet resources;
        resources.strings[128] = "Routing\n\nRouting\n\n\nRouting.Document\nRouting.Document";
        SetModuleResources(std::move(resources));
        m_template = new CSingleDocTemplate(128, RUNTIME_CLASS(CRoutingDoc), RUNTIME_CLASS(CRoutingFrame),
                                            RUNTIME_CLASS(CRoutingView));
        m_app.AddDocTemplate(m_template);
        m_app.OnFileNew();
        m_frame = dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        // Drops anything logged while the windows were being created.
        g_handled.clear();
    }
    void TearDown() override
    {
        // The closing test has destroyed the frame already and sets m_frame to null, so both
        // pointers are checked before the frame is destroyed here.
        if (m_frame && m_app.m_pMainWnd)
            m_frame->DestroyWindow();
        // The message queue is shared by all tests, and destroying the main frame posts WM_QUIT.
        // Emptying it keeps leftovers out of the next test, which may expect an empty queue.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // A member, so the application outlives TearDown, where its frame is destroyed.
    CRoutingApp m_app;
    CSingleDocTemplate* m_template = nullptr;
    CFrameWnd* m_frame = nullptr;
};

TEST_F(RoutingTest, CommandsGoToTheFirstHandlerInFrameworkOrder)
{
    struct Row {
        UINT id;
        const char* handler;
    };
    const Row rows[] = {{kAll, "view"}, {kNotView, "document"}, {kFrameApp, "frame"}, {kAppOnly, "application"}};
    for (const Row& row : rows) {
        // Emptied for each row, so a size of exactly 1 proves that the route stopped at the first
        // handler. Command 1000 has four handlers, yet only the view may log it.
        g_handled.clear();
        EXPECT_TRUE(m_frame->ExecuteCommand(row.id)) << row.id;
        ASSERT_EQ(g_handled.size(), 1u) << row.id;
        EXPECT_EQ(g_handled[0], row.handler) << row.id;
    }
}

TEST_F(RoutingTest, CommandsWithoutHandlerAreGreyedAndInert)
{
    EXPECT_FALSE(m_frame->IsCommandEnabled(kNobody));
    EXPECT_FALSE(m_frame->ExecuteCommand(kNobody));
    EXPECT_TRUE(g_handled.empty());
    // None of these four has an update handler: a command handler somewhere along the route is
    // enough to enable them.
    for (UINT id : {kAll, kNotView, kFrameApp, kAppOnly})
        EXPECT_TRUE(m_frame->IsCommandEnabled(id)) << id;
}

TEST_F(RoutingTest, UpdateHandlerAlongTheRouteSetsTheState)
{
    CCmdUI state;
    state.m_nID = kChecked;
    // TRUE asks for the command to be disabled if no handler for it exists along the route.
    // Command 1005 has one in the frame, so it stays enabled.
    EXPECT_TRUE(state.DoUpdate(m_frame, TRUE));
    EXPECT_TRUE(state.IsCheckChanged());
    EXPECT_EQ(state.GetCheck(), 1);
    EXPECT_FALSE(state.IsRadio());
    // The document's update handler did not call Enable: the frame's
    // handler makes it enabled.
    EXPECT_TRUE(state.IsEnabled());
}

TEST_F(RoutingTest, ViewIsAttachedToTheDocumentAndTitled)
{
    CView* view = m_frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CRoutingView)));
    // IsKindOf follows the base chain upwards: a view is also a window, but never a document,
    // although the two are attached to each other.
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(view->IsKindOf(RUNTIME_CLASS(CDocument)));
    ASSERT_NE(view->GetDocument(), nullptr);
    EXPECT_TRUE(view->GetDocument()->IsKindOf(RUNTIME_CLASS(CRoutingDoc)));
    CString caption;
    m_frame->GetWindowText(caption);
    // The caption joins the title of the unsaved document with the "Routing" of resource string
    // 128.
    EXPECT_EQ(caption, "Untitled - Routing");
}

TEST_F(RoutingTest, ViewHearsItsSizeBeforeAndAfterShowing)
{
    auto* view = dynamic_cast<CRoutingView*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->m_messages.empty());
    // With start position 0, rfind can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(view->m_messages.front().rfind("size ", 0), 0u);
    m_frame->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    EXPECT_GE(view->m_messages.size(), 2u);
}

// Counts the paint passes of a top-level window (each ends with its picture
// going to the screen) and notes the pass of the view's first paint.
class PassWatch : public QObject {
public:
    // The native window is looked up once, here, and is null until it exists. The caller therefore
    // calls createWinId on the top-level widget first.
    PassWatch(QWidget* top, QWidget* view) : m_top(top), m_window(top->windowHandle()), m_view(view)
    {
        g_paintPasses = 0;
    }
    int m_firstViewPaintPass = -1;

protected:
    // Installed on the application object, so it sees the events of other objects too and has to
    // pick out the watched ones. Returning false lets every event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends the request for a pass to the window or to its widget.
        if ((watched == m_window || watched == m_top) &&
            (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest))
            ++g_paintPasses;
        // The paint event of the view arrives inside a pass that is already counted, so the first
        // value noted is at least 1 if the view is painted with the frame.
        if (watched == m_view && event->type() == QEvent::Paint && m_firstViewPaintPass < 0)
            m_firstViewPaintPass = g_paintPasses;
        return false;
    }

private:
    QWidget* m_top;
    QWindow* m_window;
    QWidget* m_view;
};

// Two moments are compared: the pass in which the view's widget gets its first paint event, and
// the pass in which its OnDraw first runs. If the first is pass 1, OnDraw may run in pass 2 at the
// earliest.
TEST_F(RoutingTest, ViewsFirstPaintWaitsForTheNextPassSoTheFrameShowsFirst)
{
    auto* view = dynamic_cast<CRoutingView*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    QWidget* top = win32::LayerWindow::FromHandle(m_frame->m_hWnd);
    top->createWinId();
    PassWatch watch(top, win32::LayerWindow::FromHandle(view->m_hWnd));
    qApp->installEventFilter(&watch);
    m_frame->ShowWindow(SW_SHOW);
    // Waits for the first draw for at most 100 rounds of about 5 ms, so a view that never draws
    // fails the assertion below instead of hanging the test.
    for (int i = 0; i < 100 && view->m_draws == 0; ++i) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
    qApp->removeEventFilter(&watch);
    ASSERT_GT(view->m_draws, 0) << "the procedure never painted";
    ASSERT_GE(watch.m_firstViewPaintPass, 1) << "the view was not painted with the frame";
    // The pass that first paints the frame shows the view's background
    // only: a slow first paint of the view never holds that picture back.
    EXPECT_GT(view->m_firstDrawPass, watch.m_firstViewPaintPass);
}

TEST_F(RoutingTest, UnhandledRightClickBecomesOneContextMenuInScreenCoordinates)
{
    auto* view = dynamic_cast<CRoutingView*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    m_frame->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    // Removes the size messages of creation and showing, as the list is compared as a whole below.
    view->m_messages.clear();
    QTest::mouseClick(win32::LayerWindow::FromHandle(view->m_hWnd), Qt::RightButton, {}, QPoint(12, 7));
    const std::vector<std::string> expected = {"rbuttonup 12,7", "contextmenu self"};
    EXPECT_EQ(view->m_messages, expected);
}

TEST_F(RoutingTest, ClosingTheMainFramePostsQuitAsTheLastMessage)
{
    // Posted, so it still waits in the queue while SendMessage handles the close at once and
    // destroys its window.
    m_frame->PostMessage(WM_COMMAND, kAll, 0);
    m_frame->SendMessage(WM_CLOSE);
    // The frame is gone after the close, so TearDown must not reach it through this pointer.
    m_frame = nullptr;
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    MSG msg;
    std::vector<UINT> messages;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        messages.push_back(msg.message);
    // The command posted to the destroyed window is dropped with it.
    EXPECT_EQ(messages, std::vector<UINT>{WM_QUIT});
    // The last peek found the queue empty and left msg as it was, so it still holds WM_QUIT with
    // exit code 0.
    EXPECT_EQ(msg.wParam, 0u);
}

// Records the creation parameters a window is created with.
class CParameterWnd : public CWnd {
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // Copied before the base class sees the structure, so the test reads what Create passed in
        // and not what the base class may change.
        m_cs = cs;
        return CWnd::PreCreateWindow(cs);
    }
    CREATESTRUCT m_cs{};
};

// The size is right minus left and bottom minus top: {10, 20, 110, 70} gives 100 by 50. An
// inverted rectangle is not clamped: 30 - 50 gives -20 and 10 - 40 gives -30. The default
// rectangle is the special case, as its zero right and bottom edges must come out as
// CW_USEDEFAULT.
TEST(WindowCreationTest, RectangleBecomesPositionAndSizeAsOnWindows)
{
    struct Case {
        const char* name;
        RECT rect;
        int x, y, cx, cy;
    };
    const Case cases[] = {
        // The frame's default rectangle asks for the default place and size.
        {"default", {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT},
        {"ordinary", {10, 20, 110, 70}, 10, 20, 100, 50},
        {"empty", {0, 0, 0, 0}, 0, 0, 0, 0},
        {"inverted", {50, 40, 30, 10}, 50, 40, -20, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParameterWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, "Parameters", 0, c.rect, nullptr, 0));
        EXPECT_EQ(wnd.m_cs.x, c.x);
        EXPECT_EQ(wnd.m_cs.y, c.y);
        EXPECT_EQ(wnd.m_cs.cx, c.cx);
        EXPECT_EQ(wnd.m_cs.cy, c.cy);
        wnd.DestroyWindow();
    }
    QApplication::processEvents();
}

TEST(WindowCreationTest, DestroyedWindowsHandleNamesNothing)
{
    CParameterWnd live;
    CParameterWnd gone;
    const CRect area(0, 0, 64, 48);
    ASSERT_TRUE(live.Create(nullptr, "Live", 0, area, nullptr, 0));
    ASSERT_TRUE(gone.Create(nullptr, "Gone", 0, area, nullptr, 0));
    // Saved before DestroyWindow, after which the object no longer has this handle.
    const HWND stale = gone.m_hWnd;
    ASSERT_TRUE(gone.DestroyWindow());

    struct Case {
        const char* name;
        HWND hWnd;
        CWnd* window;
    };
    for (const Case& c : {Case{"live", live.m_hWnd, &live}, Case{"stale", stale, nullptr}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CWnd::FromHandle(c.hWnd), c.window);
        {
            // The inner scope ends the device context before the pixels are read. For the stale
            // handle, drawing must simply have no effect.
            CDC dc(c.hWnd);
            dc.FillSolidRect(&area, RGB(1, 2, 3));
        }
        const win32::LayerWindow* window = win32::LayerWindow::FromHandle(c.hWnd);
        // Both sides are reduced to whether a window exists: the live handle must name one, the
        // stale handle none.
        ASSERT_EQ(window != nullptr, c.window != nullptr);
        if (window) {
            EXPECT_EQ(window->PresentedFrame().pixelColor(1, 1), QColor(1, 2, 3)) << "a DC draws on a live window";
        }
    }
    live.DestroyWindow();
    QApplication::processEvents();
}

TEST(MessageQueueTest, EmptyQueueReturnsAtOnceAndKeepsNoRecord)
{
    MSG msg;
    // A marker value: a failed peek must not write to the caller's record.
    msg.message = 0x1234;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, 0x1234u);
}

TEST(MessageQueueTest, PostedMessagesComeOutInOrderAndNoRemoveKeepsThem)
{
    PostMessageW(nullptr, WM_USER_TEST, 1, 0);
    // The exit code 7 travels as the wParam of WM_QUIT, which is checked when that message comes
    // out second.
    PostQuitMessage(7);
    MSG msg;
    // PM_NOREMOVE leaves the message at the head of the queue, so the next call must return the
    // same one again.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER_TEST);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER_TEST);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(RuntimeClassTest, DynamicCreationOnlyForCreatableClasses)
{
    CObject* view = RUNTIME_CLASS(CRoutingView)->CreateObject();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CView)));
    delete view;
    // CView is abstract and cannot be created dynamically, so the result is null rather than an
    // error.
    EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr);
    EXPECT_STREQ(RUNTIME_CLASS(CRoutingFrame)->m_lpszClassName, "CRoutingFrame");
    EXPECT_TRUE(RUNTIME_CLASS(CRoutingFrame)->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_FALSE(RUNTIME_CLASS(CFrameWnd)->IsDerivedFrom(RUNTIME_CLASS(CRoutingFrame)));
}

} // namespace
