#include "wnd/WndMgr.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "scene/UserMgr.h"
#include "ui/Chat.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"
#include "ui/FileHelper.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/TagParser.h"
#include "ui/Talk.h"
#include "ui/WndSysHelper.h"
#include "wnd/WndId.h"

CWndMgr* g_pWndMgr = new CWndMgr;

namespace {
const int WND_SPLASH = 86;
const int WND_PROFILE = 102;
// Until the profile window exists, opening it plays as this user.
const char PROFILE_STAND_IN_USER[] = "Player";
const int LAST_EVENT = 9;
// The sample windows that show every control the toolkit has.
const int WND_UI_GALLERY = 900;
const int WND_UI_NOTE = 901;
const int GALLERY_ANI_MS = 120;

bool GalleryWanted()
{
    const char* sz = std::getenv("CORVANE_UI_GALLERY");
    return sz && std::strcmp(sz, "1") == 0;
}

// Builds a window of the script with its controls and shows it, its strips running.
void ShowScriptWnd(int nWndId)
{
    IResNode* pNode = g_pScript_Wnd ? g_pScript_Wnd->GetNode(nWndId) : nullptr;
    XControlBase* pWnd = pNode ? CWndSysHelper::CreateDialogByResObject(g_pDesktop, pNode, nWndId) : nullptr;
    if (!pWnd) {
        KX_ERROR("[CWndMgr] window %d false", nWndId);
        return;
    }
    if (nWndId == WND_UI_GALLERY)
        CWndMgr::FillGallery(pWnd, pNode);
    for (XControlBase* pChild : pWnd->GetChildren())
        pChild->StartAnimation(GALLERY_ANI_MS);
    pWnd->Show(true);
}

// The chat takes its parser from outside and keeps it; the gallery's outlives every chat it
// feeds.
struct CGalleryChatParser {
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
        return {};
    }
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
    for (int i = 0; i < pNode->GetChildCount(); ++i) {
        IResNode* pChild = pNode->GetChild(i);
        const char* szPage = pChild ? pChild->GetString("page") : nullptr;
        XControlBase* pCtrl = szPage && pChild->GetID() ? pGallery->GetChild(pChild->GetID()) : nullptr;
        if (!pCtrl)
            continue;
        if (auto* pView = dynamic_cast<XHtmlView*>(pCtrl)) {
            // The gallery's column is narrow: its page and talk wrap rather than scroll sideways.
            pView->GetContainer()->SetAutoWrap(1);
            // The page's links name pages beside it.
            const std::string_view page = szPage;
            const size_t nSlash = page.find_last_of("\\/");
            const std::string strFolder(page.substr(0, nSlash == std::string_view::npos ? 0 : nSlash + 1));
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
    g_pWndMsgHost = this;
    if (GalleryWanted() && g_pDesktop) {
        ShowScriptWnd(WND_UI_GALLERY);
        ShowScriptWnd(WND_UI_NOTE);
    }
    KX_LOG("[CWndMgr] Over");
    return true;
}

int CWndMgr::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // No game window takes anything yet: the interface has every message, painting included.
    return CWndSysHelper::OnMessage(uMsg, wParam, lParam);
}

int CWndMgr::OnEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent < 0 || nEvent > LAST_EVENT) {
        KX_ERROR("OnEvent FALSE %d", nEvent);
        return 0;
    }
    return 1;
}

int CWndMgr::SendWndMsg(int nWndId, int nMsg, intptr_t, intptr_t)
{
    // The splash window has no pictures to show yet: it is done as soon as it opens.
    if (nWndId == WND_SPLASH && nMsg == WND_MSG_OPEN)
        return g_GameApp.StartGame() ? 1 : 0;
    if (nWndId == WND_PROFILE && nMsg == WND_MSG_OPEN) {
        OpenProfileStandIn();
        return 1;
    }
    return 0;
}

void CWndMgr::OpenProfileStandIn()
{
    if (!g_pUserMgr)
        return;
    if (g_pUserMgr->FindUser(PROFILE_STAND_IN_USER)) {
        g_pUserMgr->SelectUser(PROFILE_STAND_IN_USER);
        return;
    }
    // A full list has no room for the player: the first user plays.
    if (g_pUserMgr->GetUser(CUserList::MAX_USERS - 1)) {
        char szFirst[ST_UserSlot::NAME_SIZE];
        std::memcpy(szFirst, g_pUserMgr->GetUser(0)->m_szName, sizeof(szFirst));
        g_pUserMgr->SelectUser(szFirst);
        return;
    }
    g_pUserMgr->AddUser(PROFILE_STAND_IN_USER);
}

void CWndMgr::SetTipID(int32_t lTipId, int32_t lSeconds)
{
    m_lTipId = lTipId;
    m_lTipSeconds = lSeconds;
}

void CWndMgr::AskQuit()
{
    PostMessage(g_GlobalSetting.m_hWnd, WM_CLOSE, 0, 0);
}

bool CWndMgr::IsPauseWndVisible()
{
    return m_bPauseWndVisible;
}
