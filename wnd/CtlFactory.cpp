/*
 * Turns nodes of the window script into controls and whole windows. CreateGameWnd finds a window's
 * node, sets the window up on the desktop and has CreateChildren build what is inside; CreateCtl
 * picks a maker from one shared table by type name, or falls back to the stock controls.
 * CreateSteps is the building order for a single control and can call CreateChildren in turn, so
 * nested nodes are built by recursion. SetMaker changes the table for later creations everywhere.
 */
#include "wnd/CtlFactory.h"

#include <strings.h>

#include "common/EngineGlobals.h"
#include "engine/ResMgr.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "ui/WndSysHelper.h"
#include "wnd/ButtonHead.h"
#include "wnd/ButtonPage.h"
#include "wnd/ButtonSkill.h"
#include "wnd/LevelProgress.h"
#include "wnd/ListBoxEx.h"
#include "wnd/MagicCtl.h"
#include "wnd/SubWndMstInfo.h"
#include "wnd/SubWndScene.h"
#include "wnd/SubWndSkill.h"
#include "wnd/ViewBoxMgr.h"

CCtlFactory g_CtlFactory;

namespace {

struct SGameType {
    const char* szName;
    PFN_MakeGameCtl pfnMake;
};

// Tried in this order; the first name that matches wins. The makers come with their controls.
SGameType s_GameTypes[CCtlFactory::GAME_TYPE_COUNT] = {
    {"viewboxmgr", &CCtlFactory::Make<XViewBoxMgr>},
    {"ButtonWndHeadHead", &CCtlFactory::Make<XButton_WndHeadHead>},
    {"ButtonHead", &CCtlFactory::Make<XButton_Head>},
    {"SubWndSkill", &CCtlFactory::Make<XSubWnd_Skill>},
    {"magic", &CCtlFactory::Make<XMagic>},
    {"ButtonSkillUp", &CCtlFactory::Make<XButton_SkillUp>},
    {"ButtonEquipSkill", &CCtlFactory::Make<XButton_EquipSkill>},
    {"LevelProgress", &CCtlFactory::Make<XLevelProgress>},
    {"ButtonPage", &CCtlFactory::Make<XButton_Page>},
    {"SubWndScene", &CCtlFactory::Make<XSubWnd_Scene>},
    {"SubWndMstInfo", &CCtlFactory::Make<XSubWnd_MstInfo>},
    {"ListBoxEx", &CCtlFactory::Make<XListBoxEx>},
};

SGameType* FindGameType(const char* szType)
{
    if (!szType)
        return nullptr;
    // Letter case is ignored, so a script's "Magic" finds the "magic" row.
    for (SGameType& row : s_GameTypes)
        if (strcasecmp(row.szName, szType) == 0)
            return &row;
    return nullptr;
}

// The node's own type name, else its "type" key.
const char* TypeNameOf(IResNode* pNode)
{
    const char* szType = pNode->GetType();
    if (!szType || !*szType)
        szType = pNode->GetString("type");
    return szType;
}

}  // namespace

XControlBase* CCtlFactory::CreateCtl(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    if (!pParent || !pNode)
        return nullptr;
    // A known name whose maker was set to null gives no control; only an unknown name goes on to
    // the stock ones.
    if (const SGameType* pRow = FindGameType(TypeNameOf(pNode)))
        return pRow->pfnMake ? pRow->pfnMake(pParent, pNode, nIndex) : nullptr;
    return CWndSysHelper::CreateXWindow(pParent, pNode, nIndex, nullptr);
}

const char* CCtlFactory::GetTypeName(int nRow)
{
    return nRow >= 0 && nRow < GAME_TYPE_COUNT ? s_GameTypes[nRow].szName : nullptr;
}

PFN_MakeGameCtl CCtlFactory::SetMaker(const char* szType, PFN_MakeGameCtl pfnMake)
{
    SGameType* pRow = FindGameType(szType);
    if (!pRow)
        return nullptr;
    // The former maker is returned so that the caller can put it back. Null can mean an unknown
    // name or a row that had no maker.
    const PFN_MakeGameCtl pfnOld = pRow->pfnMake;
    pRow->pfnMake = pfnMake;
    return pfnOld;
}

PFN_MakeGameCtl CCtlFactory::GetMaker(const char* szType)
{
    const SGameType* pRow = FindGameType(szType);
    return pRow ? pRow->pfnMake : nullptr;
}

bool CCtlFactory::CreateSteps(XControlBase* pCtl, XControlBase* pParent, IResNode* pNode, int nIndex,
                              const ST_CtlCreateSteps& steps)
{
    if (!pCtl || !pParent || !pNode)
        return false;
    pCtl->SetParent(pParent);
    CWndSysHelper::CreateStockProperty(pCtl, pNode, nIndex);
    if (steps.bButtonImages)
        if (auto* pButton = dynamic_cast<XButton*>(pCtl))
            pButton->LoadImages();
    if (steps.pfnOwnKeys && !steps.pfnOwnKeys(pCtl, pNode))
        return false;
    if (steps.bChildren) {
        // The lookup of children belongs to this step: without bChildren, pfnFindChildren is not
        // called.
        if (!CreateChildren(pCtl, pNode))
            return false;
        if (steps.pfnFindChildren && !steps.pfnFindChildren(pCtl))
            return false;
    }
    if (steps.pfnPictures && !steps.pfnPictures(pCtl))
        return false;
    // Joined last, so that a control that failed a step is not left among the parent's children.
    // It is not deleted here either.
    pParent->AddChild(pCtl);
    return true;
}

bool CCtlFactory::CreateChildren(XControlBase* pOwner, IResNode* pNode)
{
    if (!pOwner || !pNode)
        return false;
    const int nCount = pNode->GetChildCount();
    for (int i = 0; i < nCount; ++i) {
        IResNode* pChild = pNode->GetChild(i);
        // A null node fails the whole call, while a control that could not be made is passed over;
        // an owner that needs it finds out in its pfnFindChildren.
        if (!pChild)
            return false;
        g_CtlFactory.CreateCtl(pOwner, pChild, i);
    }
    return true;
}

IResNode* CCtlFactory::GetScriptNode(int nId)
{
    // The script is the engine's, read at start-up: before that no window is built.
    return g_pScript_Wnd ? g_pScript_Wnd->GetNode(nId) : nullptr;
}

bool CCtlFactory::CreateGameWnd(XControlBase* pWnd, int nWndId)
{
    IResNode* pNode = GetScriptNode(nWndId);
    XDesktop* pDesktop = XDesktop::Current();
    // The window id serves as both node id and index. CreateXWindow stands last in the test, so it
    // runs only with a window, a node and a desktop at hand.
    if (!pWnd || !pNode || !pDesktop || !CWndSysHelper::CreateXWindow(pDesktop, pNode, nWndId, pWnd))
        return false;
    return CreateChildren(pWnd, pNode);
}
