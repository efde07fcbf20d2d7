// The game control factory: which row a node reaches, the library's controls for the rest, and
// the shared creation steps, which attach a control only once everything it needs is there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kxengine/ResScript.h"
#include "tests/support/UiKit.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"

namespace test {
namespace {

// What the recording row saw.
struct SMade {
    // Null pointers and index -1 are values no successful case leaves behind, so a row that was
    // never called shows up in every field.
    XControlBase* pParent = nullptr;
    IResNode* pNode = nullptr;
    int nIndex = -1;
    int nCalls = 0;
};
// Shared by RecordMake, which fills it, and the test, which sets it back before each case so that
// nCalls counts one CreateCtl call alone.
SMade s_made;

// A class of its own, so that a dynamic_cast to it proves the control came from RecordMake and not
// from the library.
class CPlainCtl : public XControlBase {};

// A maker for one row, matching PFN_MakeGameCtl. It does the whole job itself, attaching included,
// because it does not go through CreateSteps; without the AddChild the test's child count would
// not rise.
XControlBase* RecordMake(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    // The new value is built in full before the assignment, so the old nCalls is still readable: 0
    // becomes 1, and a second call would give 2.
    s_made = SMade{pParent, pNode, nIndex, s_made.nCalls + 1};
    auto* pCtl = new CPlainCtl();
    pCtl->SetParent(pParent);
    CWndSysHelper::CreateStockProperty(pCtl, pNode, nIndex);
    pParent->AddChild(pCtl);
    return pCtl;
}

// A composite game control whose parts a test chooses: it wants a button as child 0 and a label
// as child 1, and its picture step answers what the test says.
class CTestComposite : public XButton {
public:
    // Counted here and in the destructor, so s_nLive tells whether a refused control was really
    // deleted, which a null result alone would not show.
    CTestComposite() { ++s_nLive; }
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex)
    {
        // The steps are plain functions taking XControlBase*, so each one casts back to this
        // class. Taking their addresses inside a member is what lets them stay private.
        static constexpr ST_CtlCreateSteps STEPS{true, &OwnKeys, true, &FindChildren, &Pictures};
        return CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, STEPS);
    }

    static inline int s_nLive = 0;
    static inline bool s_bPicturesLoad = true;
    // What the own-keys step found already done.
    static inline int s_nIdAtOwnKeys = -1;
    static inline bool s_bImagesAtOwnKeys = false;

    // Pointers into the control's own child list, set by FindChildren; the test compares them with
    // GetChild(0) and GetChild(1).
    XButton* m_pOK = nullptr;
    XLabel* m_pName = nullptr;

protected:
    // Protected, so a test can't delete the control or put it on the stack; it ends one with
    // Destroy().
    ~CTestComposite() override { --s_nLive; }

private:
    // Notes what the earlier steps have done, then refuses if the node carries a non-zero "refuse"
    // key. A node without the key reads as 0 and passes.
    static bool OwnKeys(XControlBase* pCtl, IResNode* pNode)
    {
        auto* p = static_cast<CTestComposite*>(pCtl);
        s_nIdAtOwnKeys = p->GetID();
        s_bImagesAtOwnKeys = p->GetUpImage() != nullptr;
        return pNode->GetValue("refuse", 0) == 0;
    }
    // Both lookups run before the verdict, so IsComplete() answers for the pair: a missing child
    // or one of another class makes the step fail.
    static bool FindChildren(XControlBase* pCtl)
    {
        auto* p = static_cast<CTestComposite*>(pCtl);
        CCtlLookup find(p);
        p->m_pOK = find.Get<XButton>(0);
        p->m_pName = find.Get<XLabel>(1);
        return find.IsComplete();
    }
    static bool Pictures(XControlBase*) { return s_bPicturesLoad; }
};

class CtlFactoryTest : public UiTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper returns from that helper only; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        AddPicture("Pic\\Up.bmp", 40, 20, 0x001F);
        m_pWnd = CWndSysHelper::CreateXWindow(m_pDesktop, Node("W : window {\n rect = 0, 0, 200, 100\n}\n"), 7, nullptr);
        ASSERT_NE(m_pWnd, nullptr);
        s_made = SMade{};
        CTestComposite::s_bPicturesLoad = true;
        // The makers sit in a static table that outlives the test, so every row is saved in index
        // order before a case changes it.
        for (int i = 0; i < CCtlFactory::GAME_TYPE_COUNT; ++i)
            m_oldMakers.push_back(CCtlFactory::GetMaker(CCtlFactory::GetTypeName(i)));
    }
    void TearDown() override
    {
        // Entry i belongs to the type name at i, the order in which SetUp saved them.
        for (int i = 0; i < CCtlFactory::GAME_TYPE_COUNT; ++i)
            CCtlFactory::SetMaker(CCtlFactory::GetTypeName(i), m_oldMakers[static_cast<size_t>(i)]);
        StopUi();
        EXPECT_EQ(CTestComposite::s_nLive, 0);
    }
    // Parses the text and returns the first node under the root, or null if the parse fails or the
    // root is empty. The pointer belongs to a script held in m_scripts, so it stays good for the
    // whole test.
    IResNode* Node(const std::string& strText)
    {
        m_scripts.emplace_back(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        IResNode* pRoot = m_scripts.back() ? m_scripts.back()->GetRoot() : nullptr;
        return pRoot && pRoot->GetChildCount() > 0 ? pRoot->GetChild(0) : nullptr;
    }

    XControlBase* m_pWnd = nullptr;
    std::vector<PFN_MakeGameCtl> m_oldMakers;
    // Holding the scripts by pointer means that growth of the vector moves the pointers and leaves
    // the nodes where they are.
    std::vector<std::unique_ptr<kx::CResScript>> m_scripts;
};

TEST_F(CtlFactoryTest, TheTypeTextPicksTheFirstMatchingRowElseTheLibrary)
{
    const std::string strRect = " erect = 10, 10, 40, 20\n";
    struct Case {
        std::string strNode;
        const char* szRow;  // the row the node reaches, or null for the library
        bool bMade;
    };
    const Case cases[] = {
        // Without a type name of its own the "type" key names it, in any case.
        {"A {\n type = \"VIEWBOXmgr\"\n" + strRect + "}\n", "viewboxmgr", true},
        {"A : listboxex {\n" + strRect + "}\n", "ListBoxEx", true},
        // The node's own type wins over its "type" key.
        {"A : SubWndScene {\n type = \"viewboxmgr\"\n" + strRect + "}\n", "SubWndScene", true},
        {"A : button {\n type = \"viewboxmgr\"\n" + strRect + "}\n", nullptr, true},
        {"A : bogus {\n" + strRect + "}\n", nullptr, false},
        // A row whose control is not built yet makes nothing.
        {"A : magic {\n" + strRect + "}\n", nullptr, false},
    };
    for (const Case& c : cases) {
        // With every row emptied, a node that reaches the wrong row makes nothing and is caught by
        // the call count.
        for (int i = 0; i < CCtlFactory::GAME_TYPE_COUNT; ++i)
            CCtlFactory::SetMaker(CCtlFactory::GetTypeName(i), nullptr);
        if (c.szRow) {
            // The loop has just emptied this row, so null is expected back as its former maker.
            ASSERT_EQ(CCtlFactory::SetMaker(c.szRow, &RecordMake), nullptr);
        }
        s_made = SMade{};
        IResNode* pNode = Node(c.strNode);
        ASSERT_NE(pNode, nullptr) << c.strNode;
        // Taken afresh for each case, so the check does not depend on what earlier cases left in
        // the window.
        const size_t nBefore = m_pWnd->GetChildren().size();
        XControlBase* pCtl = g_CtlFactory.CreateCtl(m_pWnd, pNode, 5);
        EXPECT_EQ(pCtl != nullptr, c.bMade) << c.strNode;
        EXPECT_EQ(s_made.nCalls, c.szRow ? 1 : 0) << c.strNode;
        if (c.szRow) {
            EXPECT_EQ(s_made.pParent, m_pWnd);
            EXPECT_EQ(s_made.pNode, pNode);
            EXPECT_EQ(s_made.nIndex, 5);
            EXPECT_NE(dynamic_cast<CPlainCtl*>(pCtl), nullptr) << c.strNode;
        } else if (pCtl) {
            // The case with both a button type and a "viewboxmgr" key ends here: the library's
            // button is made and the key is ignored.
            EXPECT_EQ(pCtl->GetType(), XCtrlType::Button) << c.strNode;
        }
        EXPECT_EQ(m_pWnd->GetChildren().size(), nBefore + (c.bMade ? 1 : 0)) << c.strNode;
        if (pCtl) {
            EXPECT_EQ(pCtl->GetParent(), m_pWnd);
            EXPECT_EQ(pCtl->GetID(), 5);
            pCtl->Destroy();
        }
    }
    EXPECT_EQ(g_CtlFactory.CreateCtl(nullptr, Node("A : button {\n" + strRect + "}\n"), 0), nullptr);
    EXPECT_EQ(g_CtlFactory.CreateCtl(m_pWnd, nullptr, 0), nullptr);
}

TEST_F(CtlFactoryTest, AControlIsAttachedOnlyWhenEveryStepSucceedsElseItIsDeleted)
{
    ASSERT_NE(CCtlFactory::GetMaker("ButtonEquipSkill"), nullptr);
    // Puts the composite behind a real row, so CreateCtl takes its normal path; TearDown puts the
    // former maker back.
    CCtlFactory::SetMaker("ButtonEquipSkill", &CCtlFactory::Make<CTestComposite>);
    const std::string strButton = "  B : button {\n   erect = 0, 0, 10, 10\n  }\n";
    const std::string strLabel = "  L : label {\n   erect = 0, 10, 10, 10\n  }\n";
    struct Case {
        const char* szWhy;
        std::string strChildren;
        std::string strKeys;
        bool bPicturesLoad;
        bool bMade;
    };
    // Each failing case breaks one step and leaves the others good. With two buttons, for
    // instance, child 1 exists but Get<XLabel>(1) can't accept it.
    const Case cases[] = {
        {"everything there", strButton + strLabel, "", true, true},
        {"own keys refused", strButton + strLabel, " refuse = 1\n", true, false},
        {"child 1 missing", strButton, "", true, false},
        {"child 1 of another class", strButton + strButton, "", true, false},
        {"picture missing", strButton + strLabel, "", false, false},
    };
    for (const Case& c : cases) {
        CTestComposite::s_bPicturesLoad = c.bPicturesLoad;
        // Reset so that the 3 expected below must come from this case's own-keys step, not from
        // the case before.
        CTestComposite::s_nIdAtOwnKeys = -1;
        IResNode* pNode = Node("E : ButtonEquipSkill {\n erect = 10, 10, 40, 20\n upimg = \"Pic\\Up.bmp\"\n" +
                               c.strKeys + c.strChildren + "}\n");
        ASSERT_NE(pNode, nullptr) << c.szWhy;
        const size_t nBefore = m_pWnd->GetChildren().size();
        XControlBase* pCtl = g_CtlFactory.CreateCtl(m_pWnd, pNode, 3);
        EXPECT_EQ(pCtl != nullptr, c.bMade) << c.szWhy;
        EXPECT_EQ(m_pWnd->GetChildren().size(), nBefore + (c.bMade ? 1 : 0)) << c.szWhy;
        // The common keys and the button's pictures come before the class's own keys.
        EXPECT_EQ(CTestComposite::s_nIdAtOwnKeys, 3) << c.szWhy;
        EXPECT_TRUE(CTestComposite::s_bImagesAtOwnKeys) << c.szWhy;
        // A null pCtl casts to null, so the refused cases skip this block.
        if (auto* p = dynamic_cast<CTestComposite*>(pCtl)) {
            EXPECT_EQ(p->m_pOK, p->GetChild(0));
            EXPECT_EQ(p->m_pName, p->GetChild(1));
            EXPECT_EQ(p->GetChildren().size(), 2u);
            pCtl->Destroy();
        }
        // A refused control, its children with it, is gone.
        EXPECT_EQ(CTestComposite::s_nLive, 0) << c.szWhy;
    }
}

}  // namespace
}  // namespace test
