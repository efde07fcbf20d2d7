/*
 * Edits the volumes, full screen and difficulty, with only the volumes taking effect before OK.
 * Showing the window loads the stored values into the controls; moving a slider updates its bar
 * and the sound engine at once. OK writes the controls back through Apply, while Cancel sets the
 * engine to the stored volumes again. The progress bars hold the volumes to be stored, so the
 * slider handlers have to keep them in step with what is heard.
 */
#include "wnd/WndOption.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoundId.h"
#include "engine/Sound.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ProgressBar.h"
#include "ui/SlideBar.h"
#include "wnd/AppHost.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "wnd/WndTexts.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// Load and Apply both go through these keys, so a changed key loses sight of the value stored
// under the old one.
const char OPTION_MUSIC[] = "MusicValue";
const char OPTION_SOUND[] = "SoundValue";
const char OPTION_FULL_SCREEN[] = "FullScreen";

// The order matters: the row number is what Apply stores as m_byDifficulty, and Load passes
// Difficulty values as rows. A new text in the middle would change the meaning of the stored
// numbers.
constexpr WndTextId DIFFICULTY_TEXTS[] = {WndTextId::DifficultyEasy, WndTextId::DifficultyNormal,
                                          WndTextId::DifficultyHard};

// Turns the lowest part of the range into silence: 8 becomes 0, while 9 stays 9.
int Heard(int nValue)
{
    return nValue < CWndOption::VOLUME_LOWEST ? 0 : nValue;
}

int StoredVolume(const char* szKey)
{
    // A hand-edited Config.ini may hold anything.
    return Heard(std::clamp(g_pAppHost->GetOption(szKey, CWndOption::VOLUME_DEFAULT), 0, CWndOption::VOLUME_MAX));
}

}  // namespace

int CWndOption::StoredMusicVolume()
{
    return StoredVolume(OPTION_MUSIC);
}

int CWndOption::StoredSoundVolume()
{
    return StoredVolume(OPTION_SOUND);
}

bool CWndOption::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pOK = find.Get<XButton>(CHILD_OK);
    m_pCancel = find.Get<XButton>(CHILD_CANCEL);
    m_pMusicBar = find.Get<XProgressBar>(CHILD_MUSIC_BAR);
    m_pMusic = find.Get<XSlideBar>(CHILD_MUSIC);
    m_pSoundBar = find.Get<XProgressBar>(CHILD_SOUND_BAR);
    m_pSound = find.Get<XSlideBar>(CHILD_SOUND);
    m_pFullScreen = find.Get<XCheckBox>(CHILD_FULL_SCREEN);
    auto* pDifficulty = find.Get<XButton>(CHILD_DIFFICULTY);
    auto* pField = find.Get<XControlBase>(CHILD_DIFFICULTY_FIELD);
    if (!find.IsComplete())
        return false;
    m_pOK->m_sigClick.connect(this, &CWndOption::OnOK);
    m_pCancel->m_sigClick.connect(this, &CWndOption::OnCancel);
    m_pMusic->m_sigPosChanged.connect(this, &CWndOption::OnMusicMoved);
    m_pSound->m_sigPosChanged.connect(this, &CWndOption::OnSoundMoved);
    m_pMusicBar->SetMax(VOLUME_MAX);
    m_pSoundBar->SetMax(VOLUME_MAX);
    m_pMusic->SetRange(0, VOLUME_MAX, 0);
    m_pSound->SetRange(0, VOLUME_MAX, 0);
    // The selector is given this window's id and WND_MSG_OPEN, the event under which OnWndEvent
    // receives the chosen row.
    if (!m_Difficulty.Setup(pDifficulty, pField, nWndId, WND_MSG_OPEN))
        return false;
    for (WndTextId eText : DIFFICULTY_TEXTS)
        m_Difficulty.AddText(GetWndText(eText));
    Show(false);
    return true;
}

void CWndOption::OnShow(bool bShow)
{
    XGeneralWnd::OnShow(bShow);
    if (bShow) {
        // Loaded at each showing, so settings left without OK do not reappear in the controls.
        Load();
        return;
    }
    // A key that closes the options leaves no list of theirs standing on the screen.
    if (g_pWndMgr->IsWndVisible(ToInt(WndId::DropList)))
        g_pWndMgr->ShowWnd(ToInt(WndId::DropList), false);
}

void CWndOption::Load()
{
    const int nMusic = StoredMusicVolume();
    const int nSound = StoredSoundVolume();
    m_pMusicBar->SetPos(nMusic);
    m_pSoundBar->SetPos(nSound);
    // The blocks stand where the stored values are; putting them there plays nothing.
    m_bLoading = true;
    m_pMusic->SetPos(nMusic);
    m_pSound->SetPos(nSound);
    m_bLoading = false;
    m_pFullScreen->SetCheck(g_pAppHost->GetOption(OPTION_FULL_SCREEN, 0));
    // Without a current user the list shows Normal, and Apply then stores no difficulty.
    const bool bUser = !g_GlobalSetting.m_CurUser.IsEmpty();
    m_Difficulty.Choose(bUser ? g_GlobalSetting.m_CurUser.m_byDifficulty : static_cast<int>(Difficulty::Normal));
}

void CWndOption::OnMusicMoved(int nValue)
{
    if (m_bLoading)
        return;
    const int nHeard = Heard(nValue);
    // The bar takes the heard value, not the slider's position, and Apply reads the bar: a slider
    // left at 5 is stored as 0.
    m_pMusicBar->SetPos(nHeard);
    g_pSound->SetMusicVolume(nHeard);
}

void CWndOption::OnSoundMoved(int nValue)
{
    // Without this test, loading the stored position could play the drop sound each time the
    // window opens.
    if (m_bLoading)
        return;
    const int nHeard = Heard(nValue);
    m_pSoundBar->SetPos(nHeard);
    g_pSound->SetSoundVolume(nHeard);
    Fun_PlaySound(ToInt(SoundId::Drop), 0);
}

int CWndOption::OnWndEvent(int nEvent, intptr_t, intptr_t b)
{
    if (nEvent == WND_MSG_OPEN)
        m_Difficulty.Choose(static_cast<int>(b));
    return 1;
}

void CWndOption::Apply()
{
    g_pAppHost->SetOption(OPTION_MUSIC, m_pMusicBar->GetPos());
    g_pAppHost->SetOption(OPTION_SOUND, m_pSoundBar->GetPos());
    // Exactly 0 or 1, to be compared with m_bWindowed: ticked (1) while windowed (1) switches,
    // ticked while already full screen (0) does not.
    const int nFullScreen = m_pFullScreen->GetCheck() ? 1 : 0;
    g_pAppHost->SetOption(OPTION_FULL_SCREEN, nFullScreen);
    if (!g_GlobalSetting.m_CurUser.IsEmpty()) {
        const auto byDifficulty = static_cast<uint8_t>(m_Difficulty.GetChosen());
        // The difficulty goes to the current user and to that user's slot in the list, found by
        // name, before the list is saved.
        g_GlobalSetting.m_CurUser.m_byDifficulty = byDifficulty;
        if (ST_UserSlot* pSlot = g_pUserMgr->FindUser(g_GlobalSetting.m_CurUser.m_szName))
            pSlot->m_byDifficulty = byDifficulty;
        g_pUserMgr->SaveUserList();
    }
    // Windowed and full screen wanted, or the other way round.
    if (nFullScreen == g_GlobalSetting.m_bWindowed)
        g_pAppHost->SwitchFullScreen();
}

void CWndOption::OnOK()
{
    Apply();
    g_pWndMgr->ShowWnd(GetID(), false);
}

void CWndOption::OnCancel()
{
    // Only the volumes need undoing, as the sliders have already changed them in the engine. The
    // check box and the difficulty are not read until Apply.
    g_pSound->SetMusicVolume(StoredMusicVolume());
    g_pSound->SetSoundVolume(StoredSoundVolume());
    g_pWndMgr->ShowWnd(GetID(), false);
}

int CWndOption::OnEnterKey()
{
    OnOK();
    return 1;
}

int CWndOption::OnEscapeKey()
{
    OnCancel();
    return 1;
}
