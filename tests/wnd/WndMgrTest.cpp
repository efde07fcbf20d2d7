// The window manager over the sample window script: the game windows made in their order (the
// desktop's z-order), the tooltip windows beside them, and start-up stopped by a window that
// cannot be made or initialised.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "platform/kxengine/ResScript.h"
#include "tests/support/FileRead.h"
#include "tests/support/WndKit.h"
#include "ui/Desktop.h"
#include "ui/ToolTip.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndPlain.h"

namespace test {
namespace {

class CWndRefusingInit : public CWndPlain {
public:
    int OnInit() override { return 0; }
};

class WndMgrTest : public WndTest {
protected:
    // The sample script without the node of one window.
    std::unique_ptr<kx::CResScript> ScriptWithout(const std::string& strNodeHead)
    {
        const std::vector<uint8_t> bytes = ReadWhole(g_pFileSystem[FS_SCRIPT], "Window_EN.res");
        std::string strText(bytes.begin(), bytes.end());
        const size_t nBegin = strText.find(strNodeHead);
        EXPECT_NE(nBegin, std::string::npos) << strNodeHead;
        if (nBegin == std::string::npos)
            return nullptr;
        strText.erase(nBegin, strText.find("\n}\n", nBegin) + 3 - nBegin);
        return std::unique_ptr<kx::CResScript>(kx::CResScript::Parse(strText.data(), strText.size(), "W.res", &m_log));
    }
    bool Logged(const std::string& strLine) const
    {
        for (const std::string& s : m_log.lines)
            if (s.find(strLine) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(WndMgrTest, Init_MakesTheGameWindowsInTheirOrderAsTheZOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartWindows());
    std::vector<int> order;
    for (XControlBase* pChild : m_pDesktop->GetChildren())
        order.push_back(pChild->GetID());
    std::vector<int> expected;
    for (WndId eId : WND_CREATE_ORDER)
        expected.push_back(ToInt(eId));
    EXPECT_EQ(order, expected);
    for (WndId eId : WND_CREATE_ORDER) {
        XControlBase* pWnd = g_pWndMgr->GetWnd(ToInt(eId));
        ASSERT_NE(pWnd, nullptr) << ToInt(eId);
        EXPECT_FALSE(pWnd->IsVisible()) << ToInt(eId);
        EXPECT_FALSE(pWnd->GetStyle() & XS_ESCAPE) << ToInt(eId) << " closes on its own keys";
        const bool bOpBreak = eId == WndId::GameMenu || eId == WndId::MsgBox || eId == WndId::InputBox ||
                              eId == WndId::User || eId == WndId::Option;
        EXPECT_EQ((pWnd->GetStyle() & XS_OPBREAK) != 0, bOpBreak) << ToInt(eId);
        if (eId == WndId::MsgBox)
            EXPECT_NE(dynamic_cast<CWndMsgBox*>(pWnd), nullptr);
        else
            EXPECT_NE(dynamic_cast<CWndPlain*>(pWnd), nullptr) << ToInt(eId);
    }
    // Asked again, an id answers the window it has.
    EXPECT_EQ(g_pWndMgr->CreateWnd(ToInt(WndId::Hero)), g_pWndMgr->GetWnd(ToInt(WndId::Hero)));

    // 20 is the desktop's shared tooltip; none of the three is a desktop child, nor made by id.
    XToolTip* pTip = g_pWndMgr->GetToolTipWnd(ToInt(WndId::ToolTip));
    ASSERT_NE(pTip, nullptr);
    EXPECT_EQ(m_pDesktop->GetToolTip(), pTip);
    for (WndId eId : {WndId::ToolTip, WndId::ToolTip2, WndId::ToolTip3}) {
        XToolTip* p = g_pWndMgr->GetToolTipWnd(ToInt(eId));
        ASSERT_NE(p, nullptr) << ToInt(eId);
        EXPECT_LT(m_pDesktop->GetChildIndex(p), 0) << ToInt(eId);
        EXPECT_FALSE(p->IsVisible());
        EXPECT_EQ(g_pWndMgr->CreateWnd(ToInt(eId)), nullptr) << ToInt(eId);
    }
    EXPECT_EQ(g_pWndMgr->CreateWnd(66), nullptr) << "no window has that id";
    EXPECT_TRUE(Logged("[CWndMgr] Over"));
}

TEST_F(WndMgrTest, Init_FailsNamingTheWindowThatCouldNotBeMadeOrInitialised)
{
    struct Case {
        const char* szWhy;
        const char* szNodeGone;
        WndId eRefusing;
        const char* szError;
    };
    const Case cases[] = {
        {"no node for 73", "FinishLevel : generalwindow #73 {", WndId::MainMenu, "Wnd 73 create faile"},
        {"62 refuses its init", nullptr, WndId::Hero, "Wnd 62 Init faile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        std::unique_ptr<kx::CResScript> script;
        if (c.szNodeGone) {
            script = ScriptWithout(c.szNodeGone);
            ASSERT_NE(script, nullptr);
        } else {
            SetWndClass(c.eRefusing, &CWndMgr::MakeWnd<CWndRefusingInit>);
        }
        ASSERT_NO_FATAL_FAILURE(StartDesktop(script.get()));
        m_log.errors.clear();
        m_log.lines.clear();
        EXPECT_FALSE(g_pWndMgr->Init());
        EXPECT_EQ(m_log.errors, std::vector<std::string>{c.szError});
        EXPECT_FALSE(Logged("[CWndMgr] Over"));
        g_pWndMgr->Release();
        CWndSysHelper::Shutdown();
        m_pDesktop = nullptr;
        g_pScript_Wnd = nullptr;
    }
}

}  // namespace
}  // namespace test
