#include "scene/UserMgr.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FunFile.h"
#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/SceneId.h"
#include "scene/SceneMgrScript.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "world/ConfigMgr.h"
#include "world/GameEvt.h"

CUserMgr* g_pUserMgr = new CUserMgr;

CUserMgr::CUserMgr()
{
    m_pPrevHeroHost = g_pHeroDataHost;
    g_pHeroDataHost = this;
}

CUserMgr::~CUserMgr()
{
    if (g_pHeroDataHost == this)
        g_pHeroDataHost = m_pPrevHeroHost;
    delete m_pUserList;
    delete m_pUserData;
}

bool CUserMgr::SkillKeysAreUnique()
{
    // The save keeps skills by the low byte of their id: two hero skills sharing one would
    // share their level and souls.
    int32_t alOwner[256] = {};
    for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass) {
        const ST_ActorInfo* pActor = g_pConfigMgr->GetActor(lClass);
        if (!pActor)
            continue;
        for (int32_t lSkill : pActor->lSkills) {
            if (lSkill <= 0)
                continue;
            int32_t& lOwner = alOwner[CUserData::SkillKey(lSkill)];
            if (lOwner != 0 && lOwner != lSkill) {
                KX_ERROR("CUserMgr::Init, skills %d and %d share the save key %d!", lOwner, lSkill,
                         CUserData::SkillKey(lSkill));
                return false;
            }
            lOwner = lSkill;
        }
    }
    return true;
}

bool CUserMgr::Init()
{
    KX_LOG("[CUserMgr] Create...");
    if (!SkillKeysAreUnique())
        return false;
    if (!m_pUserData)
        m_pUserData = new CUserData;
    if (!m_pUserData->CreateContainers())
        return false;
    m_pUserData->Reset();
    m_pUserData->GetFile().ForgetHolds();
    g_GlobalSetting.m_bUserLoaded = 0;
    // A crash in the middle of a write leaves its new file beside the old one.
    if (g_GlobalSetting.m_szUserFolder[0] != '\0')
        Fun_RemoveWriteTemps(g_GlobalSetting.m_szUserFolder);
    if (!m_pUserList)
        m_pUserList = new CUserList(this);
    m_pUserList->Load();
    KX_LOG("[CUserMgr] Over");
    return true;
}

void CUserMgr::Post(UserEvt eSub)
{
    PostEvt(GameEvtType::User, eSub);
}

int32_t CUserMgr::GetUserValue(int32_t lType) const
{
    return m_pUserData && CUserData::IsUserValue(lType) ? m_pUserData->GetUserValue(lType) : 0;
}

void CUserMgr::SetUserValue(int32_t lType, int32_t lValue)
{
    if (!CUserData::IsUserValue(lType)) {
        KX_ERROR("CUserMgr::SetUserValue, user value %d is unknown!", lType);
        return;
    }
    if (!m_pUserData)
        return;
    m_pUserData->SetUserValue(lType, lValue);
    Post(UserEvt::ValueChanged);
}

void CUserMgr::AddUserValue(int32_t lType, int32_t lDelta)
{
    if (!CUserData::IsUserValue(lType)) {
        KX_ERROR("CUserMgr::AddUserValue, user value %d is unknown!", lType);
        return;
    }
    if (!m_pUserData)
        return;
    m_pUserData->SetUserValue(lType, m_pUserData->GetUserValue(lType) + lDelta);
    Post(UserEvt::ValueChanged);
}

int32_t CUserMgr::GetHeroLv(int32_t lHero)
{
    return m_pUserData ? m_pUserData->GetHeroLv(lHero) : 0;
}

int32_t CUserMgr::GetHeroExp(int32_t lHero) const
{
    return m_pUserData ? m_pUserData->GetHeroExp(lHero) : 0;
}

void CUserMgr::SetHeroLv(int32_t lHero, int32_t lLevel)
{
    if (!m_pUserData || lHero < 0 || lHero >= USER_HEROES)
        return;
    m_pUserData->SetHeroLv(lHero, lLevel);
    Post(UserEvt::HeroChanged);
}

void CUserMgr::SetHeroExp(int32_t lHero, int32_t lExp)
{
    if (!m_pUserData || lHero < 0 || lHero >= USER_HEROES)
        return;
    m_pUserData->SetHeroExp(lHero, lExp);
    Post(UserEvt::HeroChanged);
}

int32_t CUserMgr::GetSkillLv(int32_t lSkillId) const
{
    return m_pUserData ? m_pUserData->GetSkillLv(lSkillId) : 0;
}

int32_t CUserMgr::GetSkillExp(int32_t lSkillId) const
{
    return m_pUserData ? m_pUserData->GetSkillExp(lSkillId) : 0;
}

void CUserMgr::SetSkillLv(int32_t lSkillId, int32_t lLevel)
{
    if (!m_pUserData)
        return;
    m_pUserData->SetSkillLv(lSkillId, lLevel);
    Post(UserEvt::SkillChanged);
}

void CUserMgr::SetSkillExp(int32_t lSkillId, int32_t lSouls)
{
    if (!m_pUserData)
        return;
    m_pUserData->SetSkillExp(lSkillId, lSouls);
    Post(UserEvt::SkillChanged);
}

int32_t CUserMgr::MakeDropGoodsId(int32_t lLevel)
{
    return m_pUserData ? m_pUserData->MakeDropGoodsId(lLevel) : 0;
}

CContainer* CUserMgr::GetContainer(int32_t lIndex)
{
    return m_pUserData ? m_pUserData->GetContainer(lIndex) : nullptr;
}

const uint8_t* CUserMgr::GetLayoutBlob(int32_t& lLen) const
{
    lLen = 0;
    return m_pUserData ? m_pUserData->GetLayoutBlob(lLen) : nullptr;
}

void CUserMgr::SetLayoutBlob(const void* pData, int32_t lLen)
{
    if (m_pUserData)
        m_pUserData->SetLayoutBlob(pData, lLen);
}

bool CUserMgr::AddUser(const char* szName)
{
    return m_pUserList && m_pUserList->AddUser(szName);
}

void CUserMgr::DeleteUser(const char* szName)
{
    if (m_pUserList)
        m_pUserList->DeleteUser(szName);
}

void CUserMgr::SelectUser(const char* szName)
{
    if (m_pUserList)
        m_pUserList->SelectUser(szName);
}

bool CUserMgr::SaveUserList()
{
    return m_pUserList && m_pUserList->Write();
}

ST_UserSlot* CUserMgr::FindUser(const char* szName)
{
    return m_pUserList ? m_pUserList->FindUser(szName) : nullptr;
}

ST_UserSlot* CUserMgr::GetUser(int32_t lIndex)
{
    return m_pUserList ? m_pUserList->GetUser(lIndex) : nullptr;
}

bool CUserMgr::SaveUserData()
{
    return m_pUserData && m_pUserData->Save();
}

bool CUserMgr::AfterProfile(bool bDone)
{
    if (!bDone) {
        // The fresh save was not written: a blank profile without a save name.
        m_pUserData->Reset();
        g_GlobalSetting.m_bUserLoaded = 0;
        return false;
    }
    g_GlobalSetting.m_bUserLoaded = 1;
    Post(UserEvt::Loaded);
    return true;
}

bool CUserMgr::NewUserData(const char* szSaveName)
{
    if (!m_pUserData)
        return false;
    // Callers pass the current save name itself, which the reset inside empties.
    char szName[32];
    Fun_StrCopy(szName, szSaveName, sizeof(szName));
    return AfterProfile(m_pUserData->NewUserData(szName));
}

bool CUserMgr::LoadUser(const char* szSaveName)
{
    if (!m_pUserData || !szSaveName || !*szSaveName)
        return false;
    char szName[32];
    Fun_StrCopy(szName, szSaveName, sizeof(szName));
    const bool bLoaded = m_pUserData->LoadUserData(szName);
    if (bLoaded) {
        CheckMaxScene(szName);
        KX_LOG("CUserMgr::LoadUser, %s of %s, furthest scene %d", szName, g_GlobalSetting.m_CurUser.m_szName,
               static_cast<int>(m_pUserData->GetUserValue(static_cast<int32_t>(UserValue::MaxScene))));
        return AfterProfile(true);
    }
    if (m_pUserData->GetFile().IsHeld(szName)) {
        // The boxes told which file and why; nothing may be written under the name, so no
        // profile is current and nothing played goes unsaved: the player chooses one again.
        KX_ERROR("CUserMgr::LoadUser, %s of %s is left as it is: no profile is loaded", szName,
                 g_GlobalSetting.m_CurUser.m_szName);
        g_GlobalSetting.m_CurUser.Clear();
        return AfterProfile(false);
    }
    // The box has told the player the save did not load, and what was damaged is set aside.
    // Playing on with no save would lose all that follows; a fresh profile under the user's
    // own name keeps it. A fresh save that cannot be written keeps its name, so the next save
    // tries again and tells of it.
    KX_ERROR("CUserMgr::LoadUser, %s of %s cannot be read: a new profile starts", szName,
             g_GlobalSetting.m_CurUser.m_szName);
    m_pUserData->NewUserData(szName);
    g_GlobalSetting.m_bUserLoaded = 1;
    Post(UserEvt::Loaded);
    return false;
}

void CUserMgr::CheckMaxScene(const char* szSaveName)
{
    // The title's Start enters the furthest scene: one the table lacks would be an empty map.
    // Only play is sent below it; the save keeps what it holds, for a table mended later.
    // Before the table is read (the saves on their own) there is nothing to judge it by.
    const CSceneMgrScript* pScript = g_pSceneMgrScript;
    if (!pScript || !pScript->FindScene(ToInt(SceneId::Title)))
        return;
    constexpr int32_t MAX_SCENE = static_cast<int32_t>(UserValue::MaxScene);
    const int32_t lMaxScene = m_pUserData->GetUserValue(MAX_SCENE);
    if (lMaxScene == 0 || (lMaxScene != ToInt(SceneId::Title) && pScript->FindScene(lMaxScene)))
        return;
    bool bFound = false;
    int32_t lBelow = ToInt(SceneId::FirstLevel);
    for (const auto& [lId, scene] : pScript->GetScenes()) {
        if (lId != ToInt(SceneId::Title) && lId < lMaxScene && (!bFound || lId > lBelow)) {
            lBelow = lId;
            bFound = true;
        }
    }
    KX_ERROR("CUserMgr::LoadUser, %s is damaged: furthest scene %d is no level, %d is read", szSaveName, lMaxScene,
             lBelow);
    m_pUserData->CorrectMaxScene(lBelow);
}

bool CUserMgr::NewUserSave(int32_t lUserId)
{
    return NewUserData(SaveName(lUserId).sz);
}

bool CUserMgr::LoadUserSave(int32_t lUserId)
{
    return LoadUser(SaveName(lUserId).sz);
}

namespace {

// The id of a file of a user's save ("Save<id>.dat", ".bak", and the damaged ones set aside:
// ".dat.damaged", ".bak.damaged.2"...); 0 for any other file.
int32_t SaveFileId(std::string_view name)
{
    if (name.substr(0, 4) != "Save" || name.size() < 5 || name[4] < '1' || name[4] > '9')
        return 0;
    size_t nEnd = 4;
    int32_t lId = 0;
    while (nEnd < name.size() && nEnd < 10 && name[nEnd] >= '0' && name[nEnd] <= '9')
        lId = lId * 10 + (name[nEnd++] - '0');
    // An id past the last the list can give names no user.
    if (lId > UINT16_MAX)
        return 0;
    std::string_view suffix = name.substr(nEnd);
    if (suffix.substr(0, 4) != ".dat" && suffix.substr(0, 4) != ".bak")
        return 0;
    if (suffix.size() == 4)
        return lId;
    suffix.remove_prefix(4);
    if (suffix.substr(0, 8) != ".damaged")
        return 0;
    suffix.remove_prefix(8);
    if (suffix.empty())
        return lId;
    // ".<n>", n from 2, as the incidents after the first are numbered.
    if (suffix.size() < 2 || suffix[0] != '.' || suffix[1] < '1' || suffix[1] > '9')
        return 0;
    for (char c : suffix.substr(1)) {
        if (c < '0' || c > '9')
            return 0;
    }
    return lId;
}

}  // namespace

bool CUserMgr::DeleteUserSave(int32_t lUserId)
{
    std::vector<std::string> vFiles;
    Fun_GetFileList(g_GlobalSetting.m_szUserFolder, vFiles);
    for (const std::string& strName : vFiles) {
        if (SaveFileId(strName) == lUserId)
            DeleteUserFile((std::string(g_GlobalSetting.m_szUserFolder) + "\\" + strName).c_str());
    }
    return true;
}

int32_t CUserMgr::HighestSaveId()
{
    std::vector<std::string> vFiles;
    Fun_GetFileList(g_GlobalSetting.m_szUserFolder, vFiles);
    int32_t lHighest = 0;
    for (const std::string& strName : vFiles)
        lHighest = std::max(lHighest, SaveFileId(strName));
    return lHighest;
}

void CUserMgr::UnloadUserSave()
{
    // The deleted user's save name would otherwise stay, and the next save bring the file back.
    if (m_pUserData)
        m_pUserData->Reset();
    g_GlobalSetting.m_bUserLoaded = 0;
}

bool CUserMgr::DeleteUserFile(const char* szPath)
{
    // A file that is not there is as good as deleted.
    Fun_DeleteFile(szPath);
    return true;
}
