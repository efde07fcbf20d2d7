#include "wnd/WndPlain.h"

#include <cstring>

#include "scene/UserMgr.h"
#include "wnd/CtlFactory.h"
#include "world/WndId.h"

namespace {

// Until the profile window exists, opening it plays as this user.
const char PROFILE_STAND_IN_USER[] = "Player";

}  // namespace

bool CWndPlain::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    Show(false);
    return true;
}

int CWndPlain::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent != WND_MSG_OPEN)
        return 1;
    if (GetID() == ToInt(WndId::User))
        PlayAsStandInUser();
    return 1;
}

void CWndPlain::PlayAsStandInUser()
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
