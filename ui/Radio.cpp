/*
 * Keeps radio buttons exclusive through a group on the heap that lives as long as it has members.
 * A mouse release inside a capturing radio goes to XRadioGroup::Select, which unchecks the others,
 * checks this one and emits the group's signal before the radio emits its own. The link has two
 * sides, the group's list and each radio's pointer, and Add and Remove update them together.
 * Removing the last radio deletes the group, so its pointer must not be used after that.
 */
#include "ui/Radio.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/CheckBox.h"
#include "ui/UIHelpers.h"

XRadio::~XRadio()
{
    if (XRadioGroup* pGroup = m_pGroup)
        pGroup->Remove(this);
}

void XRadio::LoadImages()
{
    XControlBase::LoadImages();
    // The old picture stays in place when the key yields none.
    if (IBitmap* pImage = HoldImage(LoadKeyImage(m_pResObject, "stateimg")))
        m_pStateImage = pImage;
}

void XRadio::FreeImages()
{
    XControlBase::FreeImages();
}

int XRadio::OnMouseUp(int nButton, int nMods, int x, int y)
{
    // A release outside the rectangle selects nothing. The base class handles the message in
    // either case, after the selection.
    if (HasCapture() && m_pGroup && PtInRect(&m_rcRect, POINT{x, y})) {
        m_pGroup->Select(this);
        m_sigSelect.emit();
        Invalidate(nullptr);
    }
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

void XRadio::OnMouseEnter()
{
    SetCursorType(1);
}

void XRadio::OnMouseLeave()
{
    SetCursorType(0);
}

void XRadio::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    DrawStateCell(this, pCanvas, rcClip, m_pStateImage, m_nCheck, 2);
    XControlBase::Draw(pCanvas, rcClip);
}

int XRadioGroup::Add(XRadio* pRadio)
{
    if (!pRadio || IndexOf(pRadio) >= 0)
        return GetCount();
    // The old group may delete itself in this call, so pOld is not touched again.
    if (XRadioGroup* pOld = pRadio->GetGroup())
        pOld->Remove(pRadio);
    m_Radios.push_back(pRadio);
    pRadio->SetGroup(this);
    return GetCount();
}

void XRadioGroup::Remove(XRadio* pRadio)
{
    auto it = std::find(m_Radios.begin(), m_Radios.end(), pRadio);
    if (it == m_Radios.end())
        return;
    m_Radios.erase(it);
    // Cleared only while it still names this group, so a pointer to another group survives.
    if (pRadio->GetGroup() == this)
        pRadio->SetGroup(nullptr);
    // Has to stay the last statement, as no member may be used once the group is gone.
    if (m_Radios.empty())
        delete this;
}

void XRadioGroup::Select(XRadio* pRadio)
{
    // IndexOf answers -1 for a stranger or null, which becomes 0. A null radio thus unchecks
    // everyone and still signals 0.
    const int nIndex = std::max(IndexOf(pRadio), 0);
    for (XRadio* pOther : m_Radios) {
        if (pOther != pRadio && pOther->GetCheck()) {
            pOther->SetCheck(0);
            pOther->Invalidate(nullptr);
        }
    }
    if (pRadio) {
        pRadio->SetCheck(1);
        pRadio->Invalidate(nullptr);
    }
    // Emitted after all check marks are settled, so a listener that calls GetChecked sees the new
    // state.
    m_sigSelect.emit(nIndex);
}

XRadio* XRadioGroup::GetChecked() const
{
    for (XRadio* pRadio : m_Radios)
        if (pRadio->GetCheck())
            return pRadio;
    return nullptr;
}

int XRadioGroup::IndexOf(const XRadio* pRadio) const
{
    auto it = std::find(m_Radios.begin(), m_Radios.end(), pRadio);
    return it == m_Radios.end() ? -1 : static_cast<int>(it - m_Radios.begin());
}

XControlBase* XRadioGroup::BuildFromNode(XControlBase* pParent, IResNode* pNode, int nId, XChildMaker pfnMake)
{
    if (!pParent || !pNode || !pfnMake)
        return nullptr;
    int nCheckIndex = 0;
    pNode->GetInt("checkindex", &nCheckIndex, 0);
    auto* pGroup = new XRadioGroup;
    const int nChildren = pNode->GetChildCount();
    for (int i = 0; i < nChildren; ++i) {
        IResNode* pChild = pNode->GetChild(i);
        if (!pChild)
            break;
        // The index counts script children, including those that fail or are refused: id 7 gives
        // 70, 71, 72, and "checkindex" follows the same count.
        XControlBase* pCtrl = pfnMake(pParent, pChild, nId * 10 + i);
        if (!pCtrl)
            continue;
        auto* pRadio = dynamic_cast<XRadio*>(pCtrl);
        if (!pRadio) {
            UI_ERROR("CWndSysHelper::CreateXWindow() radiogroup('%s') child('%s') is not a radio!", pNode->GetName(),
                     pChild->GetName());
            pCtrl->Destroy();
            continue;
        }
        pGroup->Add(pRadio);
        // Set directly rather than through Select, so building the group emits no signal.
        pRadio->SetCheck(i == nCheckIndex ? 1 : 0);
    }
    // Without a radio nobody would ever end the group.
    if (pGroup->m_Radios.empty())
        delete pGroup;
    // The radios live on under pParent and keep the group alive through their pointers.
    return nullptr;
}

namespace {

// Picture and colour are optional: without them the radio keeps what it has, and the answer is
// still true.
bool ReadRadioKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pRadio = dynamic_cast<XRadio*>(pCtrl);
    if (!pRadio)
        return false;
    if (IBitmap* pImage = pRadio->HoldImage(LoadKeyImage(pNode, "stateimg")))
        pRadio->SetStateImage(pImage);
    CColor16 clr;
    if (ReadKeyColour(pNode, "forecolor", &clr))
        pRadio->SetForeColor(clr);
    return true;
}

XControlBase* BuildRadioGroupEntry(XControlBase* pParent, IResNode* pNode, int nId)
{
    if (!XRadioGroup::s_pfnMakeChild) {
        UI_ERROR("CWndSysHelper::CreateXWindow() radiogroup('%s') has no child builder!", pNode ? pNode->GetName() : "");
        return nullptr;
    }
    return XRadioGroup::BuildFromNode(pParent, pNode, nId, XRadioGroup::s_pfnMakeChild);
}

}  // namespace

const XWndType g_wndTypeRadio = WndTypeOf<XRadio>("radio", &ReadRadioKeys);
// The group builds the whole entry itself; a caller's existing object is never used.
const XWndType g_wndTypeRadioGroup = {"radiogroup",
                                      []() -> XControlBase* { return nullptr; },
                                      [](XControlBase*) { return false; },
                                      nullptr,
                                      nullptr,
                                      &BuildRadioGroupEntry};
