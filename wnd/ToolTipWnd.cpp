/*
 * Lays out markup text in a tooltip window sized to fit it, places the window on the screen and
 * draws dashed rules between lines. SetTextEx parses the text into a view held outside the control
 * tree, notes where rules go and resizes the window. Show then places that finished box, so the
 * text must be set first. ShowCompare fills up to two further windows of this class with the worn
 * goods, and must follow Show, which hides those windows and fixes the position they line up with.
 */
#include "wnd/ToolTipWnd.h"

#include <algorithm>
#include <iterator>

#include "common/Color16.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "scene/UserMgr.h"
#include "ui/Desktop.h"
#include "ui/FileHelper.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/UIHelpers.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"
#include "wnd/ToolTipMaker.h"
#include "wnd/WndMgr.h"
#include "world/Goods.h"

namespace {

constexpr int32_t LANGUAGE_ENGLISH = 0;
// Unwrapped text starts this wide and grows with its widest line.
constexpr int NO_WRAP_MIN_WIDTH = 30;
constexpr int START_HEIGHT = 10;
constexpr uint32_t RULE_RGB = 0xC2A78C;
constexpr int RULE_LEFT = 5;
constexpr int DASH_LENGTH = 5;
constexpr int DASH_STEP = 7;
constexpr int DASH_RIGHT_ROOM = 2;
// What stands in a rule's line, so the line keeps its height.
constexpr const char* RULE_LINE = "   ";

// Three leading hyphens are enough; whatever follows them on the line is not shown.
bool IsPlainRule(const std::string& strLine)
{
    return strLine.size() >= 3 && strLine[0] == '-' && strLine[1] == '-' && strLine[2] == '-';
}

}  // namespace

// Accepts a line wholly enclosed in braces and takes the title up to the first "|": "{Set|x}"
// gives "Set" and "{Set}" gives the same. "{}" is accepted with an empty title and is drawn like a
// plain rule. The title is left untouched when the line is refused.
bool CRichTextWriter::ParseTitle(std::string_view line, std::string& strTitle)
{
    if (line.empty() || line[0] != '{')
        return false;
    // The first "}" as a character: a two-byte character's second byte may be one.
    size_t nClose = std::string_view::npos;
    size_t nBar = std::string_view::npos;
    for (size_t i = 1; i < line.size();) {
        const auto ch = static_cast<unsigned char>(line[i]);
        if (ch > 0x80 && i + 1 < line.size()) {
            i += 2;
            continue;
        }
        if (ch == '|' && nBar == std::string_view::npos)
            nBar = i;
        if (ch == '}') {
            nClose = i;
            break;
        }
        ++i;
    }
    // Refuses text after the closing brace, as in "{a}b", and a line without one, where nClose is
    // still npos.
    if (nClose != line.size() - 1)
        return false;
    strTitle.assign(line.substr(1, std::min(nBar, nClose) - 1));
    return true;
}

CToolTipWnd::CToolTipWnd()
{
    // Not in the control tree: the window draws the view's text itself.
    m_pView = new XHtmlView;
    m_pView->GetContainer()->SetMargin(0);
}

CToolTipWnd::~CToolTipWnd()
{
    // The view has no parent control, so its owner ends it here.
    m_pView->Destroy();
}

bool CToolTipWnd::Create(int nWndId)
{
    IResNode* pNode = CCtlFactory::GetScriptNode(nWndId);
    XDesktop* pDesktop = XDesktop::Current();
    if (!pNode || !pDesktop)
        return false;
    // The desktop takes only windows: the tooltip keeps it as parent without being its child.
    if (!CWndSysHelper::CreateXWindow(pDesktop, pNode, nWndId, this) || !CCtlFactory::CreateChildren(this, pNode))
        return false;
    XToolTip::Hide();
    SetMovable(false);
    Enable(false);
    SetTopMost(true);
    return true;
}

// Tells the desktop's own tooltip from the comparison windows, which are of the same class.
// Without the test a comparison window's Paint would call itself again, and its Show would hide
// the comparisons.
bool CToolTipWnd::IsShared()
{
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop && pDesktop->GetToolTip() == this;
}

void CToolTipWnd::Offset(int dx, int dy)
{
    XToolTip::Offset(dx, dy);
    // The view is not a child, so moving the window would leave the text behind without this.
    m_pView->Offset(dx, dy);
}

void CToolTipWnd::SetTextEx(const char* szText, int nWidth)
{
    // Width 0 means the default: wrapped at PLAIN_WRAP_WIDTH in English, unwrapped otherwise. A
    // negative width, as ShowCompare passes, is unwrapped in every language.
    if (nWidth == 0 && g_GlobalSetting.m_lLanguage == LANGUAGE_ENGLISH)
        nWidth = PLAIN_WRAP_WIDTH;
    XItemContainer* pContainer = m_pView->GetContainer();
    pContainer->Clear();
    // The two vectors run in parallel, one title per rule, so they are cleared and filled
    // together.
    m_ruleYs.clear();
    m_ruleTitles.clear();

    const bool bWrap = nWidth >= 1;
    const int nLayoutW = bWrap ? nWidth : NO_WRAP_MIN_WIDTH;
    pContainer->SetAutoWrap(bWrap ? 1 : 0);
    RECT rcText;
    pContainer->GetRect(&rcText);
    pContainer->SetRect(RECT{rcText.left, rcText.top, ClampToInt32(int64_t{rcText.left} + nLayoutW),
                             ClampToInt32(int64_t{rcText.top} + START_HEIGHT)});
    pContainer->SetLayoutWidth(nLayoutW);
    pContainer->SetLayoutHeight(START_HEIGHT);

    std::vector<std::string> lines;
    FileHelper::SplitLines(szText ? szText : "", lines);
    XLineParser& parser = m_pView->GetLineParser();
    for (std::string& strLine : lines) {
        std::string strTitle;
        const bool bRule = IsPlainRule(strLine) || CRichTextWriter::ParseTitle(strLine, strTitle);
        if (bRule) {
            // Read before ParseLine adds this line, and counted from the top of the text;
            // DrawRules adds the window's top and the inset.
            m_ruleYs.push_back(pContainer->GetLayoutHeight());
            m_ruleTitles.push_back(strTitle);
            strLine = RULE_LINE;
        }
        parser.ParseLine(strLine.c_str());
    }

    // Unwrapped, the layout is as wide as the widest line now.
    const int64_t llTextW = pContainer->GetLayoutWidth();
    const int64_t llTextH = pContainer->GetLayoutHeight();
    // Invalidated before and after the resize, so both the old area and the new one are redrawn.
    Invalidate(nullptr);
    const RECT rcWnd{m_rcRect.left, m_rcRect.top, ClampToInt32(m_rcRect.left + BORDER_SIZE + llTextW),
                     ClampToInt32(m_rcRect.top + BORDER_SIZE + llTextH)};
    XControlBase::SetRect(rcWnd);
    if (XControlBase* pFrame = GetChild(FRAME_ID))
        pFrame->SetRect(rcWnd);
    // The text keeps exactly its laid-out box; the border's remainder lies right and below.
    pContainer->SetRect(RECT{ClampToInt32(int64_t{rcWnd.left} + TEXT_INSET),
                             ClampToInt32(int64_t{rcWnd.top} + TEXT_INSET),
                             ClampToInt32(int64_t{rcWnd.left} + TEXT_INSET + llTextW),
                             ClampToInt32(int64_t{rcWnd.top} + TEXT_INSET + llTextH)});
    Invalidate(nullptr);
}

// Keeps the box on the screen. On a screen 800 wide, a box of 200 at x 700 would end at 900, so it
// flips to the left of the point, at 500. Vertically it only slides: on a screen 600 high, a box
// of 100 at y 550 moves up by 50 to 500.
void CToolTipWnd::Show(const POINT* pPt)
{
    if (!pPt)
        return;
    XDesktop* pDesktop = GetDesktop();
    const int64_t llW = GetWidth();
    const int64_t llH = GetHeight();
    int64_t x = pPt->x;
    int64_t y = pPt->y;
    if (x + llW > pDesktop->GetWidth())
        x -= llW;
    y -= std::max<int64_t>(0, y + llH - pDesktop->GetHeight());
    // Wider or taller than the screen, the box still starts on it.
    x = std::max<int64_t>(x, 0);
    y = std::max<int64_t>(y, 0);
    Invalidate(nullptr);
    MoveTo(ClampToInt32(x), ClampToInt32(y));
    Invalidate(nullptr);
    XControlBase::Show(true);
    if (IsShared())
        for (XToolTip* pCompare : {g_pWndMgr->GetToolTip2(), g_pWndMgr->GetToolTip3()})
            if (pCompare)
                pCompare->Hide();
    if (GetHideDelay() > 0)
        RestartHideTimer("CToolTipWnd::Show");
}

// Compares goods lying in a bag, and only when the current hero's class may wear them. Each
// occupied location the goods could take gets one window, until both are used.
void CToolTipWnd::ShowCompare(const void* pObject, int32_t lKind)
{
    // The kind is checked before the cast, because a void pointer does not tell what it points to.
    if (lKind != static_cast<int32_t>(ToolTipKind::Goods) || !pObject)
        return;
    auto* pGoods = static_cast<CGoods*>(const_cast<void*>(pObject));
    const CContainer* pFrom = pGoods->GetContainer();
    const int32_t lHero = g_GlobalSetting.m_lHeroIndex;
    if (!pFrom || pFrom->GetContainerType() != ContainerType::Bag)
        return;
    if (pGoods->GetClass() != GOODS_CLASS_ANY && pGoods->GetClass() != lHero)
        return;
    const std::vector<int32_t>& locations = pGoods->GetLocations();
    CContainer* pWorn = g_pUserMgr->GetContainer(lHero);
    if (locations.empty() || !pWorn)
        return;

    // Leftwards from this window; rightwards, a gap away, where the left has no room.
    int64_t llLeft = m_rcRect.left;
    int64_t llRight = int64_t{m_rcRect.right} + COMPARE_GAP;
    const int nTop = m_rcRect.top;
    CToolTipWnd* targets[] = {dynamic_cast<CToolTipWnd*>(g_pWndMgr->GetToolTip2()),
                              dynamic_cast<CToolTipWnd*>(g_pWndMgr->GetToolTip3())};
    size_t nTarget = 0;
    for (int32_t lLocation : locations) {
        CGoods* pEquipped = pWorn->GetGoods(lLocation);
        // An empty location does not use up a comparison window.
        if (!pEquipped)
            continue;
        CToolTipWnd* pTarget = targets[nTarget];
        if (!pTarget)
            return;
        // The text must be used at once, as the next Build for goods overwrites it. It also has to
        // be set before GetWidth, since SetTextEx sizes the window.
        pTarget->SetTextEx(CToolTipMaker::Build(pEquipped, 1, static_cast<int32_t>(ToolTipKind::Goods)), -1);
        const int64_t llW = pTarget->GetWidth();
        // With this window from 300 to 450 and two comparisons 200 wide, the first goes to 100.
        // The second would start at -100, so it goes to 450 plus the gap.
        int64_t x = llLeft - llW;
        if (x < 0) {
            x = llRight;
            llRight += llW;
        } else {
            llLeft -= llW;
        }
        const POINT pt{ClampToInt32(x), nTop};
        pTarget->Show(&pt);
        if (++nTarget == std::size(targets))
            return;
    }
}

void CToolTipWnd::Paint(ICanvas* pCanvas)
{
    if (!IsVisible() || !pCanvas)
        return;
    XControlBase::Paint(pCanvas);
    // The comparison windows are seen only beside the shared one.
    if (IsShared())
        for (XToolTip* pCompare : {g_pWndMgr->GetToolTip2(), g_pWndMgr->GetToolTip3()})
            if (pCompare)
                pCompare->Paint(pCanvas);
    RECT rcClip;
    // Set only after the comparison windows have painted, because each of them sets a clip of its
    // own on the same canvas.
    if (!GetPaintClip(&rcClip) || !pCanvas->SetClipRect(&rcClip))
        return;
    DrawRules(pCanvas);
    m_pView->GetContainer()->Draw(pCanvas, rcClip);
}

void CToolTipWnd::DrawRules(ICanvas* pCanvas)
{
    ITTFont* pFont = GetFont();
    const uint16_t wColor = CColor16(RULE_RGB).GetWord();
    const int64_t llEnd = int64_t{m_rcRect.right} - DASH_RIGHT_ROOM;
    for (size_t i = 0; i < m_ruleYs.size(); ++i) {
        int64_t x = int64_t{m_rcRect.left} + RULE_LEFT;
        int64_t y = int64_t{m_rcRect.top} + TEXT_INSET + m_ruleYs[i];
        const std::string& strTitle = m_ruleTitles[i];
        if (!strTitle.empty() && pFont) {
            pCanvas->DrawTextFontClip(pFont, ClampToInt32(x), ClampToInt32(y), strTitle.c_str(), wColor, m_rcRect, 0);
            // The dashes start where the title ends.
            x += pFont->GetTextWidth(strTitle.c_str());
        }
        // Dashes run at half the font's height; without a font they lie at the line's top and the
        // title is left out.
        y += pFont ? pFont->GetHeight() / 2 : 0;
        // A dash is drawn only when it ends before llEnd. In an untitled rule from left 0 to right
        // 40, llEnd is 38: dashes start at 5, 12, 19 and 26, and the one at 33 would end at 38 and
        // is left out.
        for (; x + DASH_LENGTH < llEnd; x += DASH_STEP)
            pCanvas->DrawLine(POINT{ClampToInt32(x), ClampToInt32(y)},
                              POINT{ClampToInt32(x + DASH_LENGTH), ClampToInt32(y)}, wColor, DRAW_MODE_OPAQUE, 255);
    }
}
