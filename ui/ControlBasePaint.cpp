// A control's painting and images: the rectangles marked dirty, the clip through every
// ancestor, the background picture or colour with its frame strip, the pictures the script
// names, the fonts, and the input method's candidate box.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/ime/Ime.h"
#include "platform/win/WinApi.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"

void XControlBase::Invalidate(const RECT* pRect)
{
    // Marking dirty never makes a desktop: a control may go after the desktop did.
    XDesktop* pDesktop = XDesktop::Current();
    ICanvas* pCanvas = pDesktop ? pDesktop->m_pCanvas : nullptr;
    if (!pCanvas)
        return;
    // A rectangle passed in is used as given. With null, the control's own is cut to its direct
    // parent: a control from 90 to 130 in a parent ending at 100 marks 90 to 100.
    RECT rc = pRect ? *pRect : m_rcRect;
    if (!pRect && m_pParent)
        IntersectRect(&rc, &rc, &m_pParent->m_rcRect);
    if (IsRectEmpty(&rc))
        return;
    pCanvas->AddDirtyRect(&rc);
    // The single rectangle is left out when the canvas is already set to redraw everything.
    if (!pCanvas->IsRedrawAll())
        pCanvas->AddRedrawRect(&rc);
}

void XControlBase::LoadImages()
{
    // A background that is already set, by the script or through SetBackImage, is kept. While the
    // field is still null, each call tries the load again.
    if (m_pResObject && !m_pBackImage)
        m_pBackImage = HoldImage(CImageLoader::Get()->Load(m_pResObject->GetString("src")));
    for (XControlBase* pChild : m_Children)
        pChild->LoadImages();
}

void XControlBase::FreeImages()
{
    // Pictures stay loaded while the control lives; only the children are told.
    for (XControlBase* pChild : m_Children)
        pChild->FreeImages();
}

// All rectangles are in screen pixels, so they intersect without conversion: a control from 50 to
// 150, in a parent from 0 to 120, in a window from 60 to 200, leaves 60 to 120. The output is
// written only on success.
bool XControlBase::GetPaintClip(RECT* pClip)
{
    RECT rc = m_rcRect;
    for (XControlBase* p = m_pParent; p; p = p->m_pParent)
        if (!IntersectRect(&rc, &rc, &p->m_rcRect))
            return false;
    XDesktop* pDesktop = GetDesktop();
    const RECT rcScreen{0, 0, pDesktop->GetWidth(), pDesktop->GetHeight()};
    if (!IntersectRect(&rc, &rc, &rcScreen))
        return false;
    *pClip = rc;
    return true;
}

void XControlBase::Paint(ICanvas* pCanvas)
{
    // Hiding a control hides its whole subtree, even children whose own visible bit is set.
    if (!IsVisible() || !pCanvas)
        return;
    // Children lie within this clip too, so an empty one ends the subtree.
    RECT rcClip;
    if (!GetPaintClip(&rcClip))
        return;
    // When the canvas refuses the clip, only this control's own drawing is skipped; the children
    // still set clips of their own.
    if (pCanvas->SetClipRect(&rcClip)) {
        DrawBackground(pCanvas, rcClip);
        Draw(pCanvas, rcClip);
    }
    // Indexing reads the list's size anew each round, so a list changed during a child's Paint
    // leaves no stale iterator here.
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Paint(pCanvas);
}

void XControlBase::Draw(ICanvas*, const RECT&) {}

void XControlBase::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    // Zero alpha drops the frame strip as well as the background.
    if (m_nAlpha <= 0)
        return;
    // Without a picture the back colour fills the clip, blended below 256, and the return skips
    // the frame strip, which is drawn only over a picture.
    if (!m_pBackImage) {
        if (m_nAlpha < 256)
            pCanvas->FillRect(&rcClip, m_clrBack.GetWord(), DRAW_MODE_BLEND, m_nAlpha);
        else
            pCanvas->Fill(m_clrBack.GetWord(), &rcClip);
        return;
    }
    const int nFlags = PrepareBackImage();
    // The source starts as far into the picture as the clip starts into the control: a control at
    // 100 clipped to 130 reads from column 30. Otherwise the picture would slide along with the
    // clip's edge.
    m_pBackImage->DrawRect(pCanvas, rcClip.left, rcClip.top, rcClip.right - rcClip.left, rcClip.bottom - rcClip.top,
                           rcClip.left - m_rcRect.left, rcClip.top - m_rcRect.top, nFlags);
    if (m_Ani.IsStarted())
        m_Ani.Draw(pCanvas, rcClip);
}

int XControlBase::PrepareImage(IBitmap* pImage)
{
    int nFlags = 0;
    // The alpha is stored in the bitmap itself, which other users of the cache may share, so call
    // this right before each draw. The image must not be null.
    if (m_nAlpha < 256) {
        pImage->SetAlpha(m_nAlpha);
        nFlags = DRAW_ALPHA;
    }
    if (IsMask())
        nFlags |= DRAW_COLORKEY;
    return nFlags;
}

void XControlBase::SetAnimation(const char* szImage, int x, int y, int nFrameW, int nFrameH)
{
    m_ptAniOffset = POINT{x, y};
    m_Ani.SetStrip(this, szImage, nFrameW, nFrameH);
}

namespace {

// The candidates from the selected one, at most one page of them. The list's counts and
// offsets are checked against its size before anything is read.
std::vector<std::string> ReadCandidates(HIMC hImc)
{
    std::vector<std::string> candidates;
    // With no buffer the call only answers the size needed; the second call fills the list.
    const DWORD dwSize = ImmGetCandidateList(hImc, 0, nullptr, 0);
    if (dwSize < sizeof(CANDIDATELIST))
        return candidates;
    // Whole DWORDs keep the structure aligned, and the size is rounded up: 30 bytes take 8 DWORDs.
    std::vector<DWORD> buffer((dwSize + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* pList = reinterpret_cast<CANDIDATELIST*>(buffer.data());
    if (ImmGetCandidateList(hImc, 0, pList, dwSize) < sizeof(CANDIDATELIST))
        return candidates;
    const auto* pBytes = reinterpret_cast<const char*>(buffer.data());
    const size_t nOffsetsEnd = offsetof(CANDIDATELIST, dwOffset) + size_t(pList->dwCount) * sizeof(DWORD);
    // The first test also rejects an empty list and keeps the subtraction below from wrapping. The
    // second makes sure the whole offset table lies within the data: 9 candidates need 24 + 36 =
    // 60 bytes.
    if (pList->dwSelection >= pList->dwCount || nOffsetsEnd > dwSize)
        return candidates;
    // With 12 candidates, the tenth selected (index 9) and a page of 5, 3 are taken.
    const DWORD dwTake = std::min(pList->dwCount - pList->dwSelection, pList->dwPageSize);
    for (DWORD i = 0; i < dwTake; ++i) {
        const DWORD dwOffset = pList->dwOffset[pList->dwSelection + i];
        // An offset beyond the data ends the reading; the candidates gathered so far are kept.
        if (dwOffset >= dwSize)
            break;
        const char* pText = pBytes + dwOffset;
        const size_t nRoom = dwSize - dwOffset;
        // The length stops at the end of the data even if a terminator is absent.
        candidates.emplace_back(pText, strnlen(pText, nRoom));
    }
    return candidates;
}

}  // namespace

void XControlBase::DrawImeCandidates(int x, int y, ICanvas* pCanvas)
{
    if (!ImmIsIME(GetKeyboardLayout(0)))
        return;
    const HWND hWnd = GetDesktop()->GetHwnd();
    HIMC hImc = ImmGetContext(hWnd);
    if (!hImc)
        return;
    // The candidates are ours to draw, not the system's.
    ShowWindow(ImmGetDefaultIMEWnd(hWnd), SW_HIDE);
    char szComp[256];
    // Only the length counts here, the text is not used: an empty composition or an error code
    // draws nothing. Either way the context is released below.
    const LONG nComp = ImmGetCompositionString(hImc, GCS_COMPSTR, szComp, sizeof(szComp) - 1);
    if (nComp > 0)
        DrawImeCandidateBox(pCanvas, GetDefaultFont(), x, y, ReadCandidates(hImc));
    ImmReleaseContext(hWnd, hImc);
}

void DrawImeCandidateBox(ICanvas* pCanvas, ITTFont* pFont, int x, int y, const std::vector<std::string>& candidates)
{
    if (!pCanvas || !pFont || candidates.empty())
        return;
    const std::string* pLongest = &candidates.front();
    for (const std::string& str : candidates)
        if (str.size() > pLongest->size())
            pLongest = &str;
    // If the longest is empty, all of them are.
    if (pLongest->empty())
        return;
    const int nLine = pFont->GetHeight() + 2;
    const int nCount = static_cast<int>(candidates.size());
    // The box grows upwards from y. With a font 12 high, a line takes 14, so three candidates need
    // 3 * 14 + 2 = 44 pixels. The 4 added to the width is a margin of 2 on each side.
    const RECT rcBox{x, y - nLine * nCount - 2, x + 4 + pFont->GetTextWidth(("1." + *pLongest).c_str()), y};
    pCanvas->FillRect(&rcBox, CColor16(0x646464).GetWord(), DRAW_MODE_BLEND, 200);
    for (int i = 0; i < nCount; ++i) {
        // Numbers count from 1 at the first string passed in, which from ReadCandidates is the
        // selected candidate.
        const std::string strLine = std::to_string(i + 1) + "." + candidates[i];
        pCanvas->DrawTextFontClip(pFont, rcBox.left + 2, rcBox.top + 2 + i * nLine, strLine.c_str(),
                                  CColor16(0xFFFFFF).GetWord(), rcBox, 0);
    }
}

// Only the pointer is swapped. Null brings back the desktop's default through GetFont, and a null
// answer means that default was in use.
ITTFont* XControlBase::SetFont(ITTFont* pFont)
{
    ITTFont* pOld = m_pFont;
    m_pFont = pFont;
    return pOld;
}

ITTFont* XControlBase::SetFontSize(int nSize, int bOutline)
{
    XFontCreate* pFonts = XFontCreate::Get();
    return SetFont(bOutline ? pFonts->GetOutlineFont(nSize) : pFonts->GetFont(nSize));
}

ITTFont* XControlBase::GetFont()
{
    return m_pFont ? m_pFont : GetDefaultFont();
}

// Neither holds the new picture nor drops the old one, and marks nothing dirty; the previous
// pointer, perhaps null, goes back to the caller.
IBitmap* XControlBase::SetBackImage(IBitmap* pImage)
{
    IBitmap* pOld = m_pBackImage;
    m_pBackImage = pImage;
    return pOld;
}
