/*
 * Checks how a chat and a talk fill their item containers and move their scroll bars. The chat
 * passes each line to a parser it was given, while the talk reads markup with none set here.
 * Controls are placed directly or built from script text, then fed lines and clicks, and the
 * results are read back from the container's lines, items and split sources. The fixture prepares
 * the font and the bar image before a test makes its controls. Each case destroys its control at
 * the end, so the next one starts with an empty container.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/support/FileRead.h"
#include "tests/support/TestEnv.h"
#include "tests/support/BarTestKit.h"
#include "tests/support/RichKit.h"
#include "ui/Chat.h"
#include "ui/FontCreate.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/Talk.h"
#include "ui/TextScrollBar.h"
#include "ui/WndSysHelper.h"

namespace test {
namespace {

// Any parser with a ParseLine will do for the chat: this one makes each line one text of the
// fixed-width rich font (10 px a letter, lines 16 px apart).
class FixedLineParser final : public XLineParser {
public:
    // True only when the container has taken the item; having no container ends in the same
    // failure path as a refusal.
    bool ParseLine(const char* szText) override
    {
        auto* pItem = new XItemText;
        pItem->SetFont(&m_font);
        pItem->SetText(szText);
        if (GetContainer() && GetContainer()->AddItem(pItem, 1, 0, 2))
            return true;
        // An item that was not taken still belongs to the parser, so its reference is dropped
        // here. On success it is left to the container.
        pItem->Release();
        return false;
    }

private:
    RichFont m_font;
};

// A window that owns a talk: records the task links, and may answer one with new dialogue.
class QuestTalk final : public XTalk {
public:
    void OnTaskItem(const char* szTarget) override
    {
        // Copied into the list before Clear runs, so the record does not depend on text the clear
        // may remove.
        tasks.emplace_back(szTarget);
        if (bClearOnTask) {
            Clear();
            AddLine("<text>Thank you.</text>");
        }
    }
    std::vector<std::string> tasks;
    // When set, the talk is emptied and refilled while the click on its link is still being
    // handled.
    bool bClearOnTask = false;
};

class TalkChatTest : public BarTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BarTest::SetUp());
        std::vector<uint8_t> bytes = ReadHostFile(std::string(GeneratedFolder()) + "/UI/Fonts/01.ttf");
        // Stops the set-up before the face name is pointed at a font without data.
        ASSERT_FALSE(bytes.empty()) << "the build makes the sample fonts";
        m_fs.Add("Fonts\\01.ttf", std::move(bytes));
        XFontCreate::Get()->SetFaceName("01.ttf");
        m_pDesktop->SetScrollBarImage(Strip(20));
    }

    // At (10, 10, 130, 110): a 20 px bar, then 100 px of text 100 px high, no margin.
    XChat* Chat()
    {
        auto* pChat = new XChat;
        return Put(pChat, RECT{10, 10, 130, 110});
    }
    // "text:flags:group" of each item of the line, joined by "+".
    static std::string LineOf(XItemContainer* pContainer, int nLine)
    {
        std::string str;
        // The cast is unchecked, so the line must hold text items. Group -1 means the item was not
        // cut from a longer text; otherwise the group is an index into the split sources.
        for (XItem* pItem : pContainer->GetLine(nLine)->GetItems())
            str += (str.empty() ? "" : "+") + static_cast<XItemText*>(pItem)->GetText() + ":" +
                   std::to_string(pItem->GetFlags()) + ":" + std::to_string(pItem->GetGroup());
        return str;
    }
    static std::vector<std::string> Sources(XItemContainer* pContainer)
    {
        std::vector<std::string> out;
        // Position g in the result is the group number LineOf prints, so the two can be read
        // together.
        for (int g = 0; g < pContainer->GetSplitSourceCount(); ++g)
            out.push_back(static_cast<XItemText*>(pContainer->GetSplitSource(g))->GetText());
        return out;
    }

    FixedLineParser m_fixed;
};

TEST_F(TalkChatTest, AFullChatDropsItsOldestQuarterAndFollowsTheNewestLineUnlessAutoScrollIsOff)
{
    // Container lines 10-11, 124-125 and 300-301 each hold one fifteen-letter line wrapped in two;
    // the rest are short. The 501st line trims 125 lines, cutting the middle one in half.
    const std::string x15(15, 'x');
    const std::string y15(15, 'y');
    const std::string z15(15, 'z');
    std::vector<std::string> input;
    // nLine counts container lines, not inputs, and a long text advances it by two. The loop thus
    // ends with 497 inputs filling exactly 500 lines, which makes "newest" the 501st.
    for (int nLine = 0; nLine < 500;) {
        const bool bLong = nLine == 10 || nLine == 124 || nLine == 300;
        input.push_back(!bLong ? "l" + std::to_string(nLine) : nLine == 10 ? x15 : nLine == 124 ? y15 : z15);
        nLine += bLong ? 2 : 1;
    }
    input.push_back("newest");

    struct Case {
        const char* szWhat;
        int bAutoScroll;  // from the 100th line on; the text is first scrolled to 800
        int nScrolled;
    };
    const Case cases[] = {
        // 376 lines of 16 px under a 100 px view.
        {"auto scroll keeps the last line at the bottom", 1, 376 * 16 - 100},
        {"without it the text stays where it was put, also across the trim", 0, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        XChat* pChat = Chat();
        pChat->SetLineParser(&m_fixed);
        XItemContainer* pContainer = pChat->GetContainer();
        for (size_t i = 0; i < input.size(); ++i) {
            // i counts inputs. The 100 added so far fill 101 lines, or 1616 px, so 800 lies within
            // the 1516 px that can be scrolled.
            if (i == 100) {
                pChat->SetAutoScroll(c.bAutoScroll);
                pChat->GetScrollBar()->SetPos(800, true);
            }
            ASSERT_TRUE(pChat->AddLine(input[i].c_str())) << i;
            // Exactly 500 lines are still allowed. The last input is left out because it is the
            // one that goes over and trims.
            if (i + 1 < input.size()) {
                ASSERT_LE(pContainer->GetLineCount(), 500) << i;
            }
        }
        ASSERT_EQ(pContainer->GetLineCount(), 376);
        EXPECT_EQ(LineOf(pContainer, 0), "yyyyy:0:0") << "the tail that stayed is a line of its own";
        EXPECT_EQ(LineOf(pContainer, 1), "l126:0:-1");
        EXPECT_EQ(LineOf(pContainer, 175), "zzzzzzzzzz:2:1");
        EXPECT_EQ(LineOf(pContainer, 176), "zzzzz:1:1");
        EXPECT_EQ(LineOf(pContainer, 375), "newest:0:-1");
        // The source of x15 went with its lines, so the remaining groups count from 0 again: y15
        // is 0 and z15 is 1.
        EXPECT_EQ(Sources(pContainer), (std::vector<std::string>{y15, z15}));
        EXPECT_EQ(pContainer->GetLine(375)->GetTop(), 375 * 16) << "the kept lines moved up";

        EXPECT_EQ(pContainer->GetScrollY(), -c.nScrolled);
        EXPECT_EQ(pChat->GetScrollBar()->GetPos(), c.nScrolled);
        EXPECT_EQ(pChat->GetScrollBar()->GetMax(), 376 * 16 - 100);
        pChat->Destroy();
    }
}

TEST_F(TalkChatTest, AChatTakesLinesOnlyThroughAParser)
{
    struct Case {
        const char* szWhat;
        // Set in this order before the single AddLine call; with an empty list SetLineParser is
        // never called.
        std::vector<XLineParser*> parsers;
        bool bTaken;
    };
    const Case cases[] = {
        {"no parser yet", {}, false},
        {"none given", {nullptr}, false},
        {"a null parser keeps the one before", {&m_fixed, nullptr}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        XChat* pChat = Chat();
        for (XLineParser* pParser : c.parsers)
            pChat->SetLineParser(pParser);
        EXPECT_EQ(pChat->AddLine("hello"), c.bTaken);
        EXPECT_EQ(pChat->GetContainer()->GetLineCount(), c.bTaken ? 1 : 0);
        pChat->Destroy();
    }
}

TEST_F(TalkChatTest, ATaskLinkHandsItsTargetToTheTalkOnceWhereverItIsClicked)
{
    const std::string strLong = "Bring the seven iron keys back from the flooded crypt under the northern gate";
    struct Case {
        const char* szWhat;
        int bWrap;
        bool bClearOnTask;
        int nClickLine;  // -1: the last line of the link
    };
    const Case cases[] = {
        {"a link on one line", 0, false, 0},
        {"a split link clicked on its head", 1, false, 0},
        {"a split link clicked on its tail", 1, false, -1},
        {"a split link whose answer clears the talk", 1, true, -1},
        {"a whole link whose answer clears the talk", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        auto* pTalk = Put(new QuestTalk, RECT{10, 10, 210, 110});
        pTalk->bClearOnTask = c.bClearOnTask;
        XItemContainer* pContainer = pTalk->GetContainer();
        // Must come before AddLine, because the line count checked below depends on it.
        pContainer->SetAutoWrap(c.bWrap);
        // The closing line break adds no empty line: the unwrapped case still counts one.
        ASSERT_TRUE(pTalk->AddLine(("<link u=\"Crypt\">" + strLong + "</link>\n").c_str()));
        const int nLines = pContainer->GetLineCount();
        ASSERT_EQ(nLines > 1, c.bWrap == 1) << "the link is wider than the 180 px of text";
        for (int l = 0; l < nLines; ++l)
            ASSERT_EQ(pContainer->GetLine(l)->GetItemCount(), 1) << l;

        const int nLine = c.nClickLine < 0 ? nLines - 1 : c.nClickLine;
        // The text area starts at x 30, right of the 20 px bar, and at y 10. The click lands 5 px
        // into it and 3 px below the top of the chosen line.
        Click(30 + 5, 10 + pContainer->GetLine(nLine)->GetTop() + 3);
        // One entry exactly: the pieces of a split link must not each report the target.
        EXPECT_EQ(pTalk->tasks, std::vector<std::string>{"Crypt"});
        if (c.bClearOnTask) {
            // The old pieces are gone, so nLines no longer describes the container and only the
            // answer is checked.
            ASSERT_EQ(pContainer->GetLineCount(), 1);
            EXPECT_EQ(static_cast<XItemText*>(pContainer->GetLine(0)->GetItem(0))->GetText(), "Thank you.");
        } else {
            // Clicking one piece has to mark all pieces of the link as visited.
            for (int l = 0; l < nLines; ++l)
                EXPECT_EQ(static_cast<XItemLink*>(pContainer->GetLine(l)->GetItem(0))->GetVisited(), 1) << l;
        }
        // Moving off and clicking elsewhere calls nothing more.
        Click(100, 105);
        EXPECT_EQ(pTalk->tasks.size(), 1u);
        pTalk->Destroy();
    }
}

TEST_F(TalkChatTest, TheScriptRowsPutTheBarOnTheLeftAndReadMarginAndWrap)
{
    struct Case {
        std::string strNode;
        XCtrlType type;
        int nMargin;
        int bWrap;
        int nLayoutWidth;
    };
    // rect is left, top, width and height, so the view ends at 210, 110 and the bar leaves 180 px.
    // A chat takes its margin off both sides: 180 - 2 * 4 = 172. Rows that leave them out get
    // margin 2 and no wrapping.
    const Case cases[] = {
        // The talk lays its text out over the container's full width, margin or not.
        {"Words : Talk {\n rect = 10, 10, 200, 100\n}\n", XCtrlType::Talk, 2, 0, 180},
        {"Words : talk {\n rect = 10, 10, 200, 100\n margin = 6\n}\n", XCtrlType::Talk, 6, 0, 180},
        {"Log : Chat {\n rect = 10, 10, 200, 100\n}\n", XCtrlType::Chat, 2, 0, 176},
        {"Log : CHAT {\n rect = 10, 10, 200, 100\n margin = 4\n autowrap = 1\n}\n", XCtrlType::Chat, 4, 1, 172},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strNode);
        IResNode* pNode = Node(c.strNode);
        ASSERT_NE(pNode, nullptr);
        XControlBase* pView = CWndSysHelper::CreateXWindow(m_pWnd, pNode, 3, nullptr);
        ASSERT_NE(pView, nullptr);
        EXPECT_EQ(pView->GetType(), c.type);
        auto* pTalk = dynamic_cast<XTalk*>(pView);
        auto* pChat = dynamic_cast<XChat*>(pView);
        XItemContainer* pContainer = pTalk ? pTalk->GetContainer() : pChat->GetContainer();
        XTextScrollBar* pBar = pTalk ? pTalk->GetScrollBar() : pChat->GetScrollBar();
        EXPECT_EQ(pContainer->GetMargin(), c.nMargin);
        EXPECT_EQ(pContainer->GetAutoWrap(), c.bWrap);
        EXPECT_EQ(pContainer->GetLayoutWidth(), c.nLayoutWidth);
        RECT rc;
        pContainer->GetRect(&rc);
        EXPECT_EQ(rc.left, 30);
        EXPECT_EQ(rc.top, 10);
        EXPECT_EQ(rc.right, 210);
        EXPECT_EQ(rc.bottom, 110);
        // The bar's right edge meets the container's left edge at 30, so the space is reserved
        // even while the bar is hidden.
        pBar->GetRect(&rc);
        EXPECT_EQ(rc.left, 10);
        EXPECT_EQ(rc.right, 30);
        EXPECT_EQ(rc.bottom, 110);
        EXPECT_TRUE(pBar->IsVertical());
        EXPECT_FALSE(pBar->IsVisible()) << "nothing to scroll yet";
        EXPECT_EQ(pContainer->GetVScrollBar(), pBar);
        pView->Destroy();
    }
}

}  // namespace
}  // namespace test
