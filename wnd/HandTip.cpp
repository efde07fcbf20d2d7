#include "wnd/HandTip.h"

#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "ui/ControlBase.h"
#include "ui/FileHelper.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/RichLine.h"
#include "world/ConfigMgr.h"

namespace {

constexpr int32_t HAND_NONE = 4;  // this direction and above: no hand
constexpr int TEXT_HEIGHT = 100;
constexpr int FRAME_EXTRA_W = 10;
constexpr int FRAME_EXTRA_H = 32;
constexpr int TEXT_INSET = 15;
constexpr int BLINK_PERIOD_MS = 401;
constexpr int BLINK_LIT_MS = 201;
constexpr int HAND_DRAW_FLAGS = 4;

struct SHandPlace {
    POINT ptOffset;      // from the point to the box
    int nAnchorW2;       // the box's width subtracted in halves
    int nAnchorH2;       // the same for its height
    POINT ptPicture;     // the picture's corner from the point
};
// Below, left of, above and right of the point, pointing at it.
constexpr SHandPlace HAND_PLACES[HAND_NONE] = {
    {{9, 38}, 1, 0, {-15, -1}},
    {{-38, 9}, 2, 1, {-42, -15}},
    {{-9, -38}, 1, 2, {-26, -42}},
    {{38, 9}, 0, 1, {-1, -15}},
};

void SetShown(XControlBase* pCtl, bool bShown)
{
    // Not through Show: a hint is no window of the desktop, and telling the desktop would drop
    // what the cursor carries.
    pCtl->SetStyle(XS_VISIBLE, bShown);
}

}  // namespace

void CHandTip::Set(const ST_HandTip& hint, int32_t lWidth, XLineParser& parser)
{
    m_hint = hint;
    m_lWidth = lWidth;
    if (hint.lTipId < 1) {
        Hide();
        return;
    }
    m_pText->SetRect(RECT{0, 0, lWidth, TEXT_HEIGHT});
    m_pText->Clear();
    const char* szText = g_pConfigMgr->GetTip(hint.lTipId);
    std::vector<std::string> lines;
    FileHelper::SplitLines(szText, lines);
    parser.SetContainer(m_pText);
    for (const std::string& strLine : lines)
        parser.ParseLine(("<text align=\"1\" size=\"13\" color=\"255,255,255\">" + strLine + "</text>").c_str());
    parser.SetContainer(nullptr);
    const XLine* pLast = m_pText->GetLastLine();
    const int nHeight = pLast ? pLast->GetTop() + pLast->GetHeight() + 2 * m_pText->GetMargin() : 0;
    m_pText->SetRect(RECT{0, 0, lWidth, nHeight});
    m_pFrame->SetRect(RECT{0, 0, m_pText->GetWidth() + FRAME_EXTRA_W, m_pText->GetHeight() + FRAME_EXTRA_H});
    SetShown(m_pFrame, true);
    SetShown(m_pText, true);
}

void CHandTip::Hide()
{
    SetShown(m_pFrame, false);
    SetShown(m_pText, false);
}

void CHandTip::Draw(ICanvas* pCanvas, const HandPictures& pictures, uint32_t uTickMs)
{
    const int nFrame = uTickMs % BLINK_PERIOD_MS < BLINK_LIT_MS ? 1 : 0;
    const bool bHand = m_hint.lDirection >= 0 && m_hint.lDirection < HAND_NONE;
    const int w = m_pFrame->GetWidth();
    const int h = m_pFrame->GetHeight();
    POINT p{m_hint.x, m_hint.y};
    if (bHand) {
        const SHandPlace& place = HAND_PLACES[m_hint.lDirection];
        p.x += place.ptOffset.x - place.nAnchorW2 * w / 2;
        p.y += place.ptOffset.y - place.nAnchorH2 * h / 2;
    }
    const int nScreenW = g_GlobalSetting.m_lWidth;
    if (p.x + w > nScreenW)
        p.x = nScreenW - w;

    RECT rc{};
    m_pFrame->GetRect(&rc);
    if (rc.left != p.x || rc.top != p.y)
        m_pFrame->MoveTo(p.x, p.y);
    m_pFrame->Paint(pCanvas);
    m_pText->MoveTo(p.x + TEXT_INSET, p.y + TEXT_INSET);
    m_pText->Paint(pCanvas);

    if (!bHand)
        return;
    if (IBitmap* pPicture = pictures[m_hint.lDirection][nFrame]) {
        // The controls' paints leave the clip at their own rectangles.
        pCanvas->SetClipRect(nullptr);
        const POINT& ptAt = HAND_PLACES[m_hint.lDirection].ptPicture;
        pPicture->Draw(pCanvas, m_hint.x + ptAt.x, m_hint.y + ptAt.y, HAND_DRAW_FLAGS);
    }
}
