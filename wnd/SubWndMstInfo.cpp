/*
 * Shows a figure and a bar for one creature or shield. SetInfo or CopyInfo stores the picture and
 * the UIDs, and ShowPicture makes the figure from them. The objects are kept by UID, not by
 * pointer, and looked up again at each draw or question, so one that has gone is simply not found.
 * Draw turns the current values into a percentage and that into the bar's width.
 */
#include "wnd/SubWndMstInfo.h"

#include <algorithm>

#include "display/ActionId.h"
#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "engine/Canvas.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"
#include "wnd/CtlFactory.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/HuZhao.h"
#include "world/ThingSceneHost.h"
#include "world/WndMsgHost.h"

namespace {

constexpr const char* BAR_PICTURE = "MonsterInfo\\Blood_Mst.TGA";
constexpr int32_t PREVIEW_DIR = 4;

}  // namespace

XSubWnd_MstInfo::~XSubWnd_MstInfo()
{
    ReleasePreView();
}

bool XSubWnd_MstInfo::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    // The last step runs on this very object, which makes the cast right. It fails without the bar
    // picture, because Draw uses it unchecked.
    static constexpr ST_CtlCreateSteps STEPS{false, nullptr, true, nullptr, [](XControlBase* pCtl) {
                                                 auto* p = static_cast<XSubWnd_MstInfo*>(pCtl);
                                                 p->m_pBar = p->HoldImage(CImageLoader::Get()->Load(BAR_PICTURE));
                                                 return p->m_pBar != nullptr;
                                             }};
    return CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, STEPS);
}

void XSubWnd_MstInfo::ReleasePreView()
{
    if (m_pPreView)
        m_pPreView->Release();
    // Nulled because the destructor and the next SetInfo or CopyInfo release again.
    m_pPreView = nullptr;
}

void XSubWnd_MstInfo::SetInfo(const ST_MstInfoMsg* pInfo)
{
    ReleasePreView();
    if (!pInfo) {
        m_bShown = false;
        m_lCreatureUID = m_lShieldUID = 0;
        Show(false);
        return;
    }
    m_bShown = true;
    m_lPicture = pInfo->lPicture;
    // A UID of 0 stands for no such object, and the later lookups skip it.
    m_lCreatureUID = pInfo->pCreature ? pInfo->pCreature->GetUID() : 0;
    m_lShieldUID = pInfo->pValueObj ? pInfo->pValueObj->GetUID() : 0;
    ShowPicture();
}

void XSubWnd_MstInfo::CopyInfo(const XSubWnd_MstInfo& other)
{
    // Copying onto itself would only throw the figure away and make it again.
    if (&other == this)
        return;
    if (!other.m_bShown) {
        SetInfo(nullptr);
        return;
    }
    // Only the picture's number and the UIDs are copied. Each part makes a figure of its own,
    // since each releases the one it holds.
    ReleasePreView();
    m_bShown = true;
    m_lPicture = other.m_lPicture;
    m_lCreatureUID = other.m_lCreatureUID;
    m_lShieldUID = other.m_lShieldUID;
    ShowPicture();
}

void XSubWnd_MstInfo::ShowPicture()
{
    // The picture is a look: the tables' monsters and the shield's light alike.
    m_pPreView = g_pBasicMgr->CreateMonsterPreView(m_lPicture);
    if (m_pPreView) {
        m_pPreView->SetDir(PREVIEW_DIR);
        m_pPreView->SetState(ToInt(ActionId::Idle));
    }
    Show(true);
}

bool XSubWnd_MstInfo::IsInfoOf(const void* pObj) const
{
    if (!m_bShown || !pObj)
        return false;
    // The registry itself: a thing tells the window in its release, while it is already
    // counted as gone.
    IMapThing* pCreatureThing = m_lCreatureUID != 0 ? g_pThingSceneHost->GetThing(m_lCreatureUID) : nullptr;
    IMapThing* pShieldThing = m_lShieldUID != 0 ? g_pThingSceneHost->GetThing(m_lShieldUID) : nullptr;
    // A cast from null gives null, so an object not found needs no check of its own.
    auto* pCreature = dynamic_cast<ICreature*>(pCreatureThing);
    auto* pShield = dynamic_cast<IHuZhao*>(pShieldThing);
    // Compared as the creature or shield interface, because the address of the same object as a
    // map thing may differ. The caller's pointer is only compared, not read through.
    return (pCreature && static_cast<const void*>(pCreature) == pObj) ||
        (pShield && static_cast<const void*>(pShield) == pObj);
}

int32_t XSubWnd_MstInfo::PercentOf(int64_t llValue, int64_t llMost)
{
    if (llMost <= 0)
        return 0;
    // 250 of 1000 gives 25. A value above the most, such as 1200 of 1000, is held at 100, and one
    // below 0 at 0.
    return static_cast<int32_t>(std::clamp<int64_t>(ShareOf(llValue, 100, llMost), 0, 100));
}

int XSubWnd_MstInfo::BarWidth(int nPictureWidth, int32_t lPercent)
{
    // A picture 120 wide at 25 percent gives 30.
    return ClampToInt32(ShareOf(nPictureWidth, std::clamp(lPercent, 0, 100), 100));
}

int32_t XSubWnd_MstInfo::GetPercent()
{
    // The creature goes before the shield: once it has gone the bar is empty, even if a shield is
    // also known.
    if (m_lCreatureUID != 0) {
        ICreature* pCreature = Fun_GetCreature(m_lCreatureUID);
        return pCreature ? PercentOf(pCreature->GetCrtPropNum(CrtProp::HP), pCreature->GetCrtPropNum(CrtProp::MaxHP))
                         : 0;
    }
    if (m_lShieldUID != 0) {
        IMapThing* pThing = g_pThingSceneHost->GetThing(m_lShieldUID);
        auto* pShield = dynamic_cast<IHuZhao*>(pThing);
        return pShield ? PercentOf(pShield->GetCurrent(), pShield->GetMax()) : 0;
    }
    // With neither a creature nor a shield to measure, the bar is full.
    return 100;
}

void XSubWnd_MstInfo::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    XControlBase::Draw(pCanvas, rcClip);
    // Held in 64 bits so that adding the offsets cannot overflow before the clamp.
    const int64_t x = m_rcRect.left;
    const int64_t y = m_rcRect.top;
    if (m_pPreView)
        m_pPreView->Draw(pCanvas, POINT{ClampToInt32(x + PREVIEW_DX), ClampToInt32(y + PREVIEW_DY)}, DRAW_COLORKEY, 0);
    // The percentage is read anew at each draw, so the bar follows the values without being told.
    // At 0 no bar is drawn.
    const int nWidth = BarWidth(m_pBar->GetWidth(), GetPercent());
    if (nWidth > 0)
        m_pBar->DrawRect(pCanvas, ClampToInt32(x + BAR_DX), ClampToInt32(y + BAR_DY), nWidth, m_pBar->GetHeight(), 0, 0,
                         0);
}
