/*
 * Holds one profile in memory and moves it between a blank state, play and the save file. Loading
 * and creating both start from Reset, set the save name and then hand over to m_File, which reads
 * and fills this object's members directly. The containers must exist before that, since a null
 * one makes the goods block fail. The save name lives in g_GlobalSetting, not here: it picks the
 * file that is touched, and while it is empty Save writes nothing.
 */
#include "scene/UserData.h"

#include <algorithm>
#include <cstring>

#include "common/EngineGlobals.h"
#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "scene/ContainerMgr.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"

namespace {
constexpr int32_t EQUIP_SIZE = 8;
constexpr int32_t STARTING_HERO = 2;
}  // namespace

CUserData::CUserData() : m_File(this), m_Drop(this) {}

CUserData::~CUserData()
{
    for (CContainer*& pContainer : m_pContainers) {
        delete pContainer;
        pContainer = nullptr;
    }
}

bool CUserData::CreateContainers()
{
    for (int32_t i = 0; i < USER_CONTAINERS; ++i) {
        // A repeated call after a failure fills only the gaps; containers already made keep their
        // goods.
        if (m_pContainers[i])
            continue;
        const bool bBag = i == USER_BAG;
        m_pContainers[i] = g_pContainerMgr->CreateContainer(bBag ? USER_BAG_LOCATIONS : EQUIP_SIZE,
                                                            bBag ? ContainerType::Bag : ContainerType::Equip, i);
        if (!m_pContainers[i])
            return false;
    }
    return true;
}

void CUserData::Reset()
{
    g_GlobalSetting.m_szSaveName[0] = '\0';
    m_User = UserBlock{};
    std::fill(std::begin(m_Heroes), std::end(m_Heroes), HeroBlock{});
    m_Skills.clear();
    std::fill(std::begin(m_adwDrops), std::end(m_adwDrops), 0u);
    for (CContainer* pContainer : m_pContainers) {
        // Containers are emptied, not replaced, so pointers given out by GetContainer stay valid;
        // the check lets Reset run before CreateContainers.
        if (pContainer)
            pContainer->Clear();
    }
    m_Drop.Reset();
    m_vLayout.clear();
    // Clearing the flag is enough: the two remembered scenes are read only while it is set, and
    // the next correction writes both anew.
    m_bMaxSceneCorrected = false;
}

int32_t CUserData::GetUserValue(int32_t lType) const
{
    switch (static_cast<UserValue>(lType)) {
    case UserValue::Souls: return m_User.lSouls;
    case UserValue::MaxScene: return m_User.lMaxScene;
    case UserValue::Flag2: return m_User.byFlag2;
    case UserValue::Flag3: return m_User.byFlag3;
    }
    KX_ERROR("CUserData::GetUserValue, user value %d is unknown!", lType);
    return 0;
}

void CUserData::SetUserValue(int32_t lType, int32_t lValue)
{
    switch (static_cast<UserValue>(lType)) {
    case UserValue::Souls: m_User.lSouls = lValue; return;
    case UserValue::MaxScene: m_User.lMaxScene = lValue; return;
    // Only the low byte is kept, so 256 is stored as 0.
    case UserValue::Flag2: m_User.byFlag2 = static_cast<uint8_t>(lValue); return;
    case UserValue::Flag3: m_User.byFlag3 = static_cast<uint8_t>(lValue); return;
    }
    KX_ERROR("CUserData::SetUserValue, user value %d is unknown!", lType);
}

void CUserData::CorrectMaxScene(int32_t lPlay)
{
    // Only the first correction remembers the scene as read. With 40 read, then corrections to 30
    // and 25, 40 stays remembered; without this test the second would replace it with 30.
    // StoredMaxScene then gives 40 while the value is 25, and 26 once play sets that.
    if (!m_bMaxSceneCorrected)
        m_lReadMaxScene = m_User.lMaxScene;
    m_bMaxSceneCorrected = true;
    m_lPlayMaxScene = lPlay;
    m_User.lMaxScene = lPlay;
}

int32_t CUserData::StoredMaxScene() const
{
    if (!m_bMaxSceneCorrected)
        return m_User.lMaxScene;
    // Once play moves it on, play's own is written.
    return m_User.lMaxScene == m_lPlayMaxScene ? m_lReadMaxScene : m_User.lMaxScene;
}

int32_t CUserData::GetHeroLv(int32_t lHero) const
{
    return IsHero(lHero) ? m_Heroes[lHero].byLevel : 0;
}

int32_t CUserData::GetHeroExp(int32_t lHero) const
{
    return IsHero(lHero) ? m_Heroes[lHero].lExp : 0;
}

void CUserData::SetHeroLv(int32_t lHero, int32_t lLevel)
{
    if (IsHero(lHero))
        m_Heroes[lHero].byLevel = static_cast<uint8_t>(lLevel);
}

void CUserData::SetHeroExp(int32_t lHero, int32_t lExp)
{
    if (IsHero(lHero))
        m_Heroes[lHero].lExp = lExp;
}

int32_t CUserData::GetSkillLv(int32_t lSkillId) const
{
    // Without this test an id of -1 would read the entry under key 255.
    if (lSkillId <= 0)
        return 0;
    // Ids that differ by a multiple of 256 share an entry: 1 and 257 both use key 1.
    const auto it = m_Skills.find(SkillKey(lSkillId));
    return it != m_Skills.end() ? it->second.byLevel : 0;
}

int32_t CUserData::GetSkillExp(int32_t lSkillId) const
{
    const auto it = m_Skills.find(SkillKey(lSkillId));
    return it != m_Skills.end() ? it->second.lSouls : 0;
}

void CUserData::SetSkillLv(int32_t lSkillId, int32_t lLevel)
{
    // Setting level 0 still creates an entry, which then takes its six bytes in the save.
    m_Skills[SkillKey(lSkillId)].byLevel = static_cast<uint8_t>(lLevel);
}

void CUserData::SetSkillExp(int32_t lSkillId, int32_t lSouls)
{
    m_Skills[SkillKey(lSkillId)].lSouls = lSouls;
}

CContainer* CUserData::GetContainer(int32_t lIndex) const
{
    return lIndex >= 0 && lIndex < USER_CONTAINERS ? m_pContainers[lIndex] : nullptr;
}

const uint8_t* CUserData::GetLayoutBlob(int32_t& lLen) const
{
    lLen = static_cast<int32_t>(m_vLayout.size());
    // The pointer is into the vector itself, so it holds only until the next SetLayoutBlob, Reset
    // or load.
    return m_vLayout.empty() ? nullptr : m_vLayout.data();
}

void CUserData::SetLayoutBlob(const void* pData, int32_t lLen)
{
    // The old bytes go before the copy, so pData must not point into the stored layout.
    m_vLayout.clear();
    if (pData && lLen > 0) {
        const auto* p = static_cast<const uint8_t*>(pData);
        m_vLayout.assign(p, p + lLen);
    }
}

uint32_t CUserData::GetDropCount(int32_t lClass, int32_t lType) const
{
    // Both indexes need their own check: class 0 with type 7 would otherwise read class 1, type 0.
    // Class 2, type 3 is counter 2 x 7 + 3 = 17.
    if (lClass < 0 || lClass >= DROP_CLASSES || lType < 0 || lType >= DROP_TYPES)
        return 0;
    return m_adwDrops[DropIndex(lClass, lType)];
}

bool CUserData::NewUserData(const char* szName)
{
    // The name may be the current save name itself, which the reset empties.
    char szCopy[sizeof(g_GlobalSetting.m_szSaveName)];
    Fun_StrCopy(szCopy, szName, sizeof(szCopy));
    Reset();
    m_Heroes[STARTING_HERO].byLevel = 1;
    Fun_StrCopy(g_GlobalSetting.m_szSaveName, szCopy, sizeof(g_GlobalSetting.m_szSaveName));
    return Save();
}

bool CUserData::LoadUserData(const char* szName)
{
    char szCopy[sizeof(g_GlobalSetting.m_szSaveName)];
    Fun_StrCopy(szCopy, szName, sizeof(szCopy));
    Reset();
    Fun_StrCopy(g_GlobalSetting.m_szSaveName, szCopy, sizeof(g_GlobalSetting.m_szSaveName));
    // Fresh and Held both fail here, and in both cases nothing was taken from a file, so the
    // profile stays as Reset left it. Loaded also covers a fallback to the previous save.
    if (m_File.Read() != CUserDataFile::ReadResult::Loaded) {
        Fun_ErrorBox("LoadUserData fail");
        KX_ERROR("LoadUserData fail %s", szCopy);
        return false;
    }
    m_Drop.Refresh();
    return true;
}

bool CUserData::Save()
{
    if (g_GlobalSetting.m_bQuitting)
        return true;
    // A write that fails shows its own box.
    if (g_GlobalSetting.m_szSaveName[0] != '\0')
        return m_File.Write();
    // No user, or the current user's save not loaded yet (the windows made at start close
    // before it is): nothing to save, and no box.
    const ST_UserSlot& user = g_GlobalSetting.m_CurUser;
    // This false comes without a message, so a caller can't assume the player was told.
    if (user.IsEmpty() || !g_GlobalSetting.m_bUserLoaded)
        return false;
    // A loaded profile always has a save name; should one ever lack it, the player hears of it
    // as of any save that did not reach the disk. The line keeps the name of the manager's
    // save, the one way the game saves a profile.
    KX_ERROR("CUserMgr::SaveUserData, %s has no save name", user.m_szName);
    Fun_ErrorBox("Save Fail:Write File Fail %s", SaveName(user.m_wUserId).sz);
    return false;
}
