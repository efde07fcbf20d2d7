/*
 * Builds the game's windows on the desktop, carries keys, engine events and direct messages to
 * them, and rules on which may show in the current scene phase. Windows are looked up by id on the
 * desktop at each call and no pointers to them are kept, so an id whose window has gone simply
 * gets nothing. Init makes all windows, initialises them, adds the tooltips and only then starts
 * to listen; Release ends the listening. An engine event enters at OnResponse, becomes one or more
 * bus events and goes through OnEvent to the subscribed ids. Showing goes through ShowWnd to the
 * desktop, with CanShow and OnWndShown as the desktop's questions back to the manager.
 */
#include "wnd/WndMgr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/Chat.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"
#include "ui/FileHelper.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/TagParser.h"
#include "ui/Talk.h"
#include "ui/ToolTip.h"
#include "ui/WndSysHelper.h"
#include "wnd/AppHost.h"
#include "wnd/CtlFactory.h"
#include "wnd/ToolTipWnd.h"
#include "wnd/WndChapter.h"
#include "wnd/WndCopyRight.h"
#include "wnd/WndDropList.h"
#include "wnd/WndFinishLevel.h"
#include "wnd/WndGameMenu.h"
#include "wnd/WndBag.h"
#include "wnd/WndHand.h"
#include "wnd/WndHero.h"
#include "wnd/WndHeroHead.h"
#include "wnd/WndInfo.h"
#include "wnd/WndInputBox.h"
#include "wnd/WndLevelEnd.h"
#include "wnd/WndLoading.h"
#include "wnd/WndMainBar.h"
#include "wnd/WndMainMenu.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndMstInfo.h"
#include "wnd/WndNewSummon.h"
#include "wnd/WndOption.h"
#include "wnd/WndSkill.h"
#include "wnd/WndStartBattle.h"
#include "wnd/WndThingInfo.h"
#include "wnd/WndUser.h"
#include "wnd/WndTexts.h"
#include "world/GameEvt.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

// The manager exists from static initialisation on, so its construction touches no window; Init
// and Release tie it to a desktop.
CWndMgr* g_pWndMgr = new CWndMgr;

namespace {

// Each game window's class, in the order they are made; tests may put others in their place.
struct SWndClass {
    WndId eId;
    PFN_MakeWnd pfnMake;
};
// Pairs an id with the MakeWnd of class T, which leaves the table with plain function pointers. T
// needs a default constructor, Create(int) and Destroy.
template <class T>
constexpr SWndClass WndClass(WndId eId)
{
    return {eId, &CWndMgr::MakeWnd<T>};
}
// Not const, because SetWndClass writes new makers into it. Lookups go by id and Init follows
// WND_CREATE_ORDER, so a row's place here decides nothing. Too few rows would still compile and
// leave entries with a null maker at the end.
std::array<SWndClass, WND_GAME_COUNT> s_WndClasses = {
    WndClass<CWndMainMenu>(WndId::MainMenu),       WndClass<CWndChapter>(WndId::Chapter),
    WndClass<CWndUser>(WndId::User),               WndClass<CWndHeroHead>(WndId::HeroHead),
    WndClass<CWndMstInfo>(WndId::MstInfo),         WndClass<CWndThingInfo>(WndId::ThingInfo),
    WndClass<CWndStartBattle>(WndId::StartBattle), WndClass<CWndHero>(WndId::Hero),
    WndClass<CWndBag>(WndId::Bag),                 WndClass<CWndSkill>(WndId::Skill),
    WndClass<CWndMainBar>(WndId::MainBar),         WndClass<CWndNewSummon>(WndId::NewSummon),
    WndClass<CWndNewSkill>(WndId::NewSkill),       WndClass<CWndFinishLevel>(WndId::FinishLevel),
    WndClass<CWndNextLevel>(WndId::NextLevel),     WndClass<CWndFailLevel>(WndId::FailLevel),
    WndClass<CWndInfo>(WndId::Info),               WndClass<CWndHand>(WndId::Hand),
    WndClass<CWndGameMenu>(WndId::GameMenu),       WndClass<CWndOption>(WndId::Option),
    WndClass<CWndInputBox>(WndId::InputBox),       WndClass<CWndMsgBox>(WndId::MsgBox),
    WndClass<CWndDropList>(WndId::DropList),       WndClass<CWndLoading>(WndId::Loading),
    WndClass<CWndCopyRight>(WndId::CopyRight),
};

// Answers a pointer into the table itself, so that SetWndClass can change the row through it. The
// tooltip ids have no row and give null.
SWndClass* FindWndClass(int nWndId)
{
    for (SWndClass& c : s_WndClasses)
        if (ToInt(c.eId) == nWndId)
            return &c;
    return nullptr;
}

// The places match m_pToolTips: the first is the desktop's shared tooltip, the other two stand
// beside it for comparison. Both arrays must keep the same order.
constexpr std::array<WndId, 3> TOOLTIP_IDS = {WndId::ToolTip, WndId::ToolTip2, WndId::ToolTip3};

// The engine events the windows follow.
constexpr GameEvtType ENGINE_EVENT_TYPES[] = {GameEvtType::User, GameEvtType::Goods, GameEvtType::Hero,
                                              GameEvtType::Scene};

// Windows that may not open while the camera goes to the base or once the battle is over.
constexpr WndId REFUSED_WNDS[] = {WndId::ThingInfo, WndId::Hero, WndId::Bag,      WndId::Skill,
                                  WndId::Info,      WndId::Hand, WndId::GameMenu, WndId::MsgBox};

// CanShow asks this before a window opens, while OnResponse names the same phases in its own
// switch to close windows already open. A phase added to one belongs in the other too.
bool IsRefusingPhase(ScenePhase ePhase)
{
    return ePhase == ScenePhase::CameraToBase || ePhase == ScenePhase::BattleWon || ePhase == ScenePhase::BattleLost;
}

// Guards the index into m_Listeners, which has exactly WND_EVENT_COUNT lists.
bool IsEventValid(int nEvent)
{
    return nEvent >= 0 && nEvent < WND_EVENT_COUNT;
}
// The sample windows that show every control the toolkit has.
const int WND_UI_GALLERY = 900;
const int WND_UI_NOTE = 901;
const int GALLERY_ANI_MS = 120;

// The value must be exactly "1"; an unset variable, "true" or "01" leaves the gallery off.
bool GalleryWanted()
{
    const char* sz = std::getenv("CORVANE_UI_GALLERY");
    return sz && std::strcmp(sz, "1") == 0;
}

// Builds a window of the script with its controls and shows it, its strips running.
void ShowScriptWnd(int nWndId)
{
    IResNode* pNode = CCtlFactory::GetScriptNode(nWndId);
    XControlBase* pWnd = pNode ? CWndSysHelper::CreateDialogByResObject(g_pDesktop, pNode, nWndId) : nullptr;
    if (!pWnd) {
        // A failure is only logged: Init goes on, since the game does not need these windows.
        KX_ERROR("[CWndMgr] window %d false", nWndId);
        return;
    }
    // Filled while the window is being set up, so its texts are in place before it shows.
    if (nWndId == WND_UI_GALLERY)
        CWndMgr::FillGallery(pWnd, pNode);
    for (XControlBase* pChild : pWnd->GetChildren())
        pChild->StartAnimation(GALLERY_ANI_MS);
    pWnd->Show(true);
}

// The chat takes its parser from outside and keeps it; the gallery's outlives every chat it
// feeds.
struct CGalleryChatParser {
    // The body runs once all four members are built, so the addresses handed over are those of
    // finished objects. They point into this very struct, which therefore has to stay where it is
    // and must not be copied.
    CGalleryChatParser()
    {
        parser.AddParser(&para);
        parser.AddParser(&text);
        parser.AddParser(&image);
    }
    XLineParser parser;
    CTagParserParagraph para;
    CTagParserText text;
    CTagParserImage image;
};

XLineParser* GalleryChatParser()
{
    // Built at the first call and shared by each chat that asks; as a static it lasts until the
    // program ends.
    static CGalleryChatParser s_parser;
    return &s_parser.parser;
}

// The lines of a text file the script names, each without its line feed; none when it cannot be
// read.
std::vector<std::string> ReadGalleryLines(const char* szPath)
{
    std::vector<std::string> lines;
    if (!FileHelper::Read(szPath, lines)) {
        KX_ERROR("[CWndMgr] gallery text %s false", szPath);
        // Whatever was read before the failure is dropped, so callers get either the whole file or
        // nothing.
        return {};
    }
    // Takes off one line feed at most: "abc\n" becomes "abc", a lone "\n" becomes an empty line
    // that is still returned, and a carriage return before the line feed stays.
    for (std::string& strLine : lines)
        if (!strLine.empty() && strLine.back() == '\n')
            strLine.pop_back();
    return lines;
}

}  // namespace

void CWndMgr::FillGallery(XControlBase* pGallery, IResNode* pNode)
{
    if (!pGallery || !pNode)
        return;
    // Pairs script nodes with live controls by id. A node without a "page" or with id 0 is passed
    // over, as is one whose control was not made.
    for (int i = 0; i < pNode->GetChildCount(); ++i) {
        IResNode* pChild = pNode->GetChild(i);
        const char* szPage = pChild ? pChild->GetString("page") : nullptr;
        XControlBase* pCtrl = szPage && pChild->GetID() ? pGallery->GetChild(pChild->GetID()) : nullptr;
        if (!pCtrl)
            continue;
        // The control's real class picks how its file is used; a control of another class is left
        // alone even if its node names a page.
        if (auto* pView = dynamic_cast<XHtmlView*>(pCtrl)) {
            // The gallery's column is narrow: its page and talk wrap rather than scroll sideways.
            pView->GetContainer()->SetAutoWrap(1);
            // The page's links name pages beside it.
            const std::string_view page = szPage;
            // Splits the path after its last slash of either kind. For "data/help/index.htm" the
            // slash is at 9, so the folder is the first 10 characters, "data/help/", and the page
            // is "index.htm". Without a slash the folder is empty and the whole text is the page.
            const size_t nSlash = page.find_last_of("\\/");
            const std::string strFolder(page.substr(0, nSlash == std::string_view::npos ? 0 : nSlash + 1));
            // The base path is set before Navigate, which is given only the name inside that
            // folder.
            pView->SetBasePath(strFolder.c_str());
            pView->Navigate(std::string(page.substr(strFolder.size())).c_str());
        } else if (auto* pTalk = dynamic_cast<XTalk*>(pCtrl)) {
            pTalk->GetContainer()->SetAutoWrap(1);
            for (const std::string& strLine : ReadGalleryLines(szPage))
                pTalk->AddLine(strLine.c_str());
        } else if (auto* pChat = dynamic_cast<XChat*>(pCtrl)) {
            pChat->SetLineParser(GalleryChatParser());
            for (const std::string& strLine : ReadGalleryLines(szPage))
                pChat->AddLine(strLine.c_str());
        }
    }
}

bool CWndMgr::Init()
{
    KX_LOG("[CWndMgr] Create...");
    // Set before the first window is made, so a window that sends a message or shows another
    // during its creation already reaches this manager.
    g_pWndMsgHost = this;
    g_pSceneWndHost = this;
    // All windows are made before the first OnInit runs, so OnInit can find the others by id
    // whatever their order. A failure returns at once and leaves the windows made so far; another
    // Init finds those through CreateWnd instead of making them twice.
    for (WndId eId : WND_CREATE_ORDER) {
        if (!CreateWnd(ToInt(eId))) {
            KX_ERROR("Wnd %d create faile", ToInt(eId));
            return false;
        }
    }
    for (WndId eId : WND_CREATE_ORDER) {
        // GetWnd's answer is used directly, so each maker, one set by a test included, must attach
        // its window to the desktop under the id it was given.
        if (!GetWnd(ToInt(eId))->OnInit()) {
            KX_ERROR("Wnd %d Init faile", ToInt(eId));
            return false;
        }
    }
    for (int i = 0; i < TOOLTIP_COUNT; ++i) {
        // A tooltip left from an earlier Init is kept, so calling again makes no second one.
        if (!m_pToolTips[i])
            m_pToolTips[i] = CreateToolTip(ToInt(TOOLTIP_IDS[i]));
        if (!m_pToolTips[i])
            return false;
    }
    XDesktop* pDesktop = XDesktop::Current();
    // SetToolTip hands back the tooltip it replaces, which is destroyed here. The comparison keeps
    // a repeated Init from swapping the manager's own tooltip for itself and then destroying it.
    if (pDesktop->GetToolTip() != m_pToolTips[0]) {
        // The desktop owns its shared tooltip; the stock one it had goes.
        if (XToolTip* pStock = pDesktop->SetToolTip(m_pToolTips[0]))
            pStock->Destroy();
    }
    // The tip and hand calls quietly do nothing when these windows are absent, so their absence
    // has to stop the start-up here.
    if (!GetWnd(ToInt(WndId::Info)) || !GetWnd(ToInt(WndId::Hand)))
        return false;
    // The flag keeps a repeated Init from subscribing to the engine events again; Release resets
    // it.
    if (!m_bEventsSubscribed) {
        for (GameEvtType eType : ENGINE_EVENT_TYPES)
            m_Subs.Post(eType, 0);
        m_bEventsSubscribed = true;
    }
    // Comes after the windows are made, so on a first Init their own shows and hides are neither
    // refused, logged nor taken as a reason to change the world's speed.
    pDesktop->SetShowListener(this);
    if (GalleryWanted()) {
        ShowScriptWnd(WND_UI_GALLERY);
        ShowScriptWnd(WND_UI_NOTE);
    }
    KX_LOG("[CWndMgr] Over");
    return true;
}

void CWndMgr::Release()
{
    // The carried item is the manager's, not the cursor's.
    ClearCursorItem();
    if (m_bEventsSubscribed)
        m_Subs.Clear();
    m_bEventsSubscribed = false;
    m_bTipAwaitsClick = false;
    XDesktop* pDesktop = XDesktop::Current();
    // The desktop lives on after this call, and windows that hide during its shutdown must no
    // longer reach OnWndShown.
    if (pDesktop)
        pDesktop->SetShowListener(nullptr);
    // The windows go with the interface; new ones subscribe again.
    for (std::vector<int>& ids : m_Listeners)
        ids.clear();
    // The desktop's shared tooltip goes with the desktop; the others belong to no control.
    for (CToolTipWnd* pToolTip : m_pToolTips)
        if (pToolTip && !(pDesktop && pDesktop->GetToolTip() == pToolTip))
            pToolTip->Destroy();
    // With the pointers null the tooltip calls do nothing, and the next Init makes new windows.
    m_pToolTips = {};
}

// Tooltips are made here and not through the class table, which is why CreateWnd knows nothing of
// their ids. One whose Create fails is given up through Destroy, as in MakeWnd.
CToolTipWnd* CWndMgr::CreateToolTip(int nWndId)
{
    auto* pToolTip = new CToolTipWnd;
    if (!pToolTip->Create(nWndId)) {
        pToolTip->Destroy();
        return nullptr;
    }
    return pToolTip;
}

XControlBase* CWndMgr::CreateWnd(int nWndId)
{
    SWndClass* pClass = FindWndClass(nWndId);
    // The table is asked before the desktop, so the id of a tooltip or a gallery window gives null
    // even while that window exists.
    if (!pClass)
        return nullptr;
    if (XControlBase* pWnd = GetWnd(nWndId))
        return pWnd;
    // SetWndClass accepts a null maker; the id then counts as one whose creation failed, which
    // makes Init return false.
    return pClass->pfnMake ? pClass->pfnMake(nWndId) : nullptr;
}

XControlBase* CWndMgr::GetWnd(int nWndId)
{
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop ? pDesktop->GetChild(nWndId) : nullptr;
}

CToolTipWnd* CWndMgr::GetToolTipWnd(int nWndId)
{
    for (int i = 0; i < TOOLTIP_COUNT; ++i)
        if (ToInt(TOOLTIP_IDS[i]) == nWndId)
            return m_pToolTips[i];
    return nullptr;
}

// Only windows made later are affected, because CreateWnd answers an existing window without
// asking its maker. The returned maker lets the caller put the old class back.
PFN_MakeWnd CWndMgr::SetWndClass(WndId eId, PFN_MakeWnd pfnMake)
{
    SWndClass* pClass = FindWndClass(ToInt(eId));
    if (!pClass)
        return nullptr;
    const PFN_MakeWnd pfnOld = pClass->pfnMake;
    pClass->pfnMake = pfnMake;
    return pfnOld;
}

int CWndMgr::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_KEYDOWN:
        // Any other key skips the windows' key handlers and goes straight to the interface.
        if (wParam != VK_RETURN && wParam != VK_ESCAPE && wParam != VK_SPACE)
            break;
        if (OfferKey(static_cast<int>(wParam)))
            return 0;
        // Reached only when no shown window took the key. Esc is not consumed by opening the menu:
        // it still goes on to the interface below.
        if (wParam == VK_ESCAPE) {
            const ScenePhase ePhase = g_GlobalSetting.GetScenePhase();
            // A range over the enum's order, so a phase inserted between Intro and Battle would
            // also let Esc open the menu.
            if (ePhase >= ScenePhase::Intro && ePhase <= ScenePhase::Battle)
                ShowWnd(ToInt(WndId::GameMenu), true);
        }
        break;
    case WM_KEYUP:
        // The bus answer is ignored: a listener that stops the event does not keep the key release
        // from the interface.
        OnEvent(ToInt(WndEventId::KeyUp), static_cast<intptr_t>(wParam), static_cast<intptr_t>(lParam));
        break;
    case WM_RBUTTONDOWN:
        // A carried item is put back; nothing else sees the click.
        if (GetCursorItem()) {
            ClearCursorItem();
            return 0;
        }
        break;
    default: break;
    }
    return CWndSysHelper::OnMessage(uMsg, wParam, lParam);
}

bool CWndMgr::OfferKey(int nKey)
{
    // Backwards through the creation order, so the window made last is asked first. Hidden and
    // absent windows are skipped, and the first to answer nonzero ends the search.
    for (auto it = WND_CREATE_ORDER.rbegin(); it != WND_CREATE_ORDER.rend(); ++it) {
        XControlBase* pWnd = GetWnd(ToInt(*it));
        if (!pWnd || !pWnd->IsVisible())
            continue;
        // Whatever is neither Enter nor Esc is treated as Space; OnMessage lets only these three
        // keys through.
        const int nTaken = nKey == VK_RETURN ? pWnd->OnEnterKey()
            : nKey == VK_ESCAPE              ? pWnd->OnEscapeKey()
                                             : pWnd->OnSpaceKey();
        if (nTaken)
            return true;
    }
    return false;
}

void CWndMgr::SubEvent(int nWndId, int nEvent)
{
    if (!IsEventValid(nEvent)) {
        KX_ERROR("SubEvent FALSE %d", nEvent);
        return;
    }
    // Ids are stored and not pointers, so a window destroyed while still subscribed leaves only an
    // id that OnEvent passes over.
    std::vector<int>& ids = m_Listeners[nEvent];
    if (std::find(ids.begin(), ids.end(), nWndId) == ids.end())
        ids.push_back(nWndId);
}

void CWndMgr::UnSubEvent(int nWndId, int nEvent)
{
    if (!IsEventValid(nEvent)) {
        KX_ERROR("UnSubEvent FALSE %d", nEvent);
        return;
    }
    std::vector<int>& ids = m_Listeners[nEvent];
    // Erasing keeps the others in their order; an id that never subscribed changes nothing.
    if (auto it = std::find(ids.begin(), ids.end(), nWndId); it != ids.end())
        ids.erase(it);
}

bool CWndMgr::OnEvent(int nEvent, intptr_t a, intptr_t b)
{
    if (!IsEventValid(nEvent)) {
        KX_ERROR("OnEvent FALSE %d", nEvent);
        return false;
    }
    // A copy: windows subscribe and leave while they are told. Battles send these by the
    // dozen a second, so it comes from the free lists.
    const TFreeListVector<int> ids(m_Listeners[nEvent].begin(), m_Listeners[nEvent].end());
    for (int nWndId : ids) {
        // Looked up at its turn, since an earlier listener may have destroyed this window. One
        // that unsubscribed during the run still gets this event, as its id is in the copy. With
        // listeners 101 and 65, an answer of 0 from 101 means 65 never hears of it.
        XControlBase* pWnd = GetWnd(nWndId);
        if (pWnd && !pWnd->OnWndEvent(nEvent, a, b))
            return false;
    }
    return true;
}

// Turns engine events into bus events that carry no values (0, 0), so listeners have to fetch the
// new state themselves. It answers 1 in every case, whatever the bus said.
int CWndMgr::OnResponse(IEvent* pEvent)
{
    if (!pEvent)
        return 1;
    switch (static_cast<GameEvtType>(pEvent->GetType())) {
    case GameEvtType::Goods: OnEvent(ToInt(WndEventId::Goods), 0, 0); break;
    case GameEvtType::User:
        switch (EvtSubOf<UserEvt>(pEvent)) {
        case UserEvt::Loaded:
            // A save made or loaded changes everything a window shows of it.
            for (WndEventId e : {WndEventId::UserValues, WndEventId::HeroLevels, WndEventId::Skills, WndEventId::Goods})
                OnEvent(ToInt(e), 0, 0);
            break;
        case UserEvt::ValueChanged: OnEvent(ToInt(WndEventId::UserValues), 0, 0); break;
        case UserEvt::HeroChanged: OnEvent(ToInt(WndEventId::HeroLevels), 0, 0); break;
        case UserEvt::SkillChanged: OnEvent(ToInt(WndEventId::Skills), 0, 0); break;
        default: break;
        }
        break;
    case GameEvtType::Hero:
        if (EvtSubOf<HeroEvt>(pEvent) == HeroEvt::Changed1)
            OnEvent(ToInt(WndEventId::HeroEnergy), 0, 0);
        else if (EvtSubOf<HeroEvt>(pEvent) == HeroEvt::Changed2)
            OnEvent(ToInt(WndEventId::PlayerSkills), 0, 0);
        break;
    case GameEvtType::Scene:
        if (EvtSubOf<SceneEvt>(pEvent) != SceneEvt::PhaseChanged)
            break;
        // Sent before anything is closed below, so a window that opens in answer to the new phase
        // is still caught by the hiding.
        OnEvent(ToInt(WndEventId::ScenePhase), 0, 0);
        switch (g_GlobalSetting.GetScenePhase()) {
        case ScenePhase::None: HideAllWnd(); break;
        case ScenePhase::CameraToBase:
        case ScenePhase::BattleWon:
        case ScenePhase::BattleLost:
            // CanShow stops only windows about to open, so those already open are closed here. A
            // message box with the quit prompt stays, while one with a level's question goes.
            for (WndId eId : REFUSED_WNDS)
                if (eId != WndId::MsgBox || !IsQuitPromptOpen())
                    ShowWnd(ToInt(eId), false);
            break;
        default: break;
        }
        break;
    default: break;
    }
    return 1;
}

int CWndMgr::SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t b)
{
    // The last ones only: a long game sends many.
    if (m_SentMsgs.size() == SENT_MSGS_KEPT)
        m_SentMsgs.pop_front();
    // Recorded before the lookup, so messages to absent windows are kept too. The values are
    // stored as bare numbers: a pointer among them, such as the local record AskQuit sends, must
    // not be followed later.
    m_SentMsgs.push_back({nWndId, nMsg, a, b});
    XControlBase* pWnd = GetWnd(nWndId);
    return pWnd ? pWnd->OnWndEvent(nMsg, a, b) : 0;
}

void CWndMgr::UpdateWnd(int nWndId, intptr_t a, intptr_t b)
{
    if (XControlBase* pWnd = GetWnd(nWndId))
        pWnd->OnUpdateWnd(a, b);
}

bool CWndMgr::ShowWnd(int nWndId, bool bShow)
{
    XControlBase* pWnd = GetWnd(nWndId);
    if (!pWnd)
        return false;
    if (pWnd->IsVisible() == bShow)
        return true;
    // The desktop may refuse this, yet the answer below stays true, because it tells that the
    // window exists and not that it shows.
    pWnd->Show(bShow);
    if (bShow)
        pWnd->OnUpdateWnd(0, 0);
    return true;
}

bool CWndMgr::SwitchWnd(int nWndId)
{
    XControlBase* pWnd = GetWnd(nWndId);
    if (!pWnd)
        return false;
    return ShowWnd(nWndId, !pWnd->IsVisible());
}

bool CWndMgr::IsWndVisible(int nWndId)
{
    XControlBase* pWnd = GetWnd(nWndId);
    return pWnd && pWnd->IsVisible();
}

void CWndMgr::HideAllWnd()
{
    // The hints, the carried item and the tip bar's offset are cleared first and even without a
    // desktop to list windows from.
    ClearHand();
    ClearCursorItem();
    HideToolTip();
    SetInfoOffset(0);
    XDesktop* pDesktop = XDesktop::Current();
    if (!pDesktop)
        return;
    // A copy: a window may take others with it as it hides.
    std::vector<int> ids;
    // Takes in everything on the desktop, the gallery's windows too, and not only those of the
    // class table. ShowWnd finds each id anew, so one that vanished meanwhile is skipped.
    for (XControlBase* pWnd : pDesktop->GetChildren())
        ids.push_back(pWnd->GetID());
    for (int nWndId : ids)
        ShowWnd(nWndId, false);
}

void CWndMgr::AskQuit()
{
    // The box copies the record; the text is a fixed one.
    const ST_MsgBoxMsg msg{this, GetWndText(WndTextId::QuitAsk), 0};
    SendWndMsg(ToInt(WndId::MsgBox), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
}

int CWndMgr::OnMsgBoxOK(intptr_t)
{
    // Posted rather than sent, so the message box finishes its own handling before the main window
    // gets the close. The argument is ignored: any OK that reaches this listener means quit.
    PostMessage(g_GlobalSetting.m_hWnd, WM_CLOSE, 0, 0);
    return 1;
}

bool CWndMgr::IsPauseWndVisible()
{
    return IsWndVisible(ToInt(WndId::Chapter)) || IsWndVisible(ToInt(WndId::Hero)) ||
        IsWndVisible(ToInt(WndId::GameMenu));
}

bool CWndMgr::HasOpBreakWnd()
{
    XDesktop* pDesktop = XDesktop::Current();
    if (!pDesktop)
        return false;
    // Goes by the style flag and not by id, so any shown child of the desktop can stop the input,
    // and one is enough.
    for (XControlBase* pWnd : pDesktop->GetChildren())
        if (pWnd->IsVisible() && (pWnd->GetStyle() & XS_OPBREAK))
            return true;
    return false;
}

bool CWndMgr::IsQuitPromptOpen()
{
    // The box takes its question before it shows, so this holds from the showing on.
    const auto* pBox = dynamic_cast<CWndMsgBox*>(GetWnd(ToInt(WndId::MsgBox)));
    // Goes by the listener in the box and not by visibility, because CanShow asks while the box is
    // still hidden. The cast gives the listener base of the manager, the same pointer the box was
    // handed.
    return pBox && pBox->GetMsg().pListener == static_cast<IMsgBoxListener*>(this);
}

int CWndMgr::CanShow(int nId, bool bShow)
{
    // Hiding is never refused, nor is anything outside the three refusing phases. In BattleWon,
    // for instance, opening the bag gives 0, while closing it or opening the options gives 1.
    if (!bShow || !IsRefusingPhase(g_GlobalSetting.GetScenePhase()))
        return 1;
    // The close box always answers: the level's own questions wait, the quit prompt never.
    if (nId == ToInt(WndId::MsgBox) && IsQuitPromptOpen())
        return 1;
    for (WndId eId : REFUSED_WNDS)
        if (ToInt(eId) == nId)
            return 0;
    return 1;
}

void CWndMgr::OnWndShown(int nId, bool bShow)
{
    // What the player was shown, in order; the tooltips come and go with every hover.
    if (nId < ToInt(WndId::ToolTip) || nId > ToInt(WndId::ToolTip3))
        KX_LOG("CWndMgr::OnWndShown, %d %s", nId, bShow ? "shown" : "hidden");
    // The tip bar comes and goes under a dragged item.
    if (nId != ToInt(WndId::Info))
        ClearCursorItem();
    // Runs for each change, the tip bar's and the tooltips' included.
    g_pAppHost->UpdateTimeAxisSpeed();
}
