// The progress of the current profile: the user values, the heroes' levels and experience, the
// learned skills, the five goods containers, the drop balancer's counters and the stored battle
// layout. The user manager owns the one object and is its only caller; it tells the windows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "scene/UserDataFile.h"
#include "scene/UserGoodsDrop.h"
#include "world/HeroDataHost.h"

class CContainer;

constexpr int32_t USER_HEROES = 4;
constexpr int32_t USER_CONTAINERS = 5;  // the four heroes' equipment, then the bag
constexpr int32_t USER_BAG = 4;
constexpr int32_t USER_BAG_LOCATIONS = 165;
constexpr int32_t DROP_CLASSES = 4;
constexpr int32_t DROP_TYPES = 7;
constexpr int32_t DROP_PAIRS = DROP_CLASSES * DROP_TYPES;

// The four user values as the save holds them.
#pragma pack(push, 1)
struct UserBlock {
    uint32_t dwVersion = 1;  // written, never examined
    int32_t lSouls = 0;
    uint8_t byFlag2 = 0;
    uint8_t byFlag3 = 0;
    int32_t lMaxScene = 0;  // 0 for a new profile
};
#pragma pack(pop)
static_assert(sizeof(UserBlock) == 14);
static_assert(offsetof(UserBlock, byFlag2) == 8 && offsetof(UserBlock, lMaxScene) == 10);

// A hero class's level (0: not unlocked yet) and experience; five bytes each in the save.
struct HeroBlock {
    uint8_t byLevel = 0;
    int32_t lExp = 0;
};

// A learned skill: its level and the souls invested in it; six bytes with its key in the save.
struct SkillRecord {
    uint8_t byLevel = 0;
    int32_t lSouls = 0;
};

class CUserData {
public:
    CUserData();
    ~CUserData();
    CUserData(const CUserData&) = delete;
    CUserData& operator=(const CUserData&) = delete;

    // The four equipment containers and the bag, from the container manager; kept for good.
    bool CreateContainers();
    // A blank profile without a save name; the containers are emptied.
    void Reset();

    // Types are UserValue numbers; another type is logged and reads 0.
    int32_t GetUserValue(int32_t lType) const;
    void SetUserValue(int32_t lType, int32_t lValue);
    static bool IsUserValue(int32_t lType) { return lType >= 0 && lType <= static_cast<int32_t>(UserValue::Flag3); }
    // Play goes on from lPlay while the save keeps the furthest scene it holds, until play moves
    // it on: a scene row that is mended later finds the progress again.
    void CorrectMaxScene(int32_t lPlay);
    // The furthest scene as a save writes it.
    int32_t StoredMaxScene() const;

    // Heroes outside 0..3 read 0 and take nothing.
    int32_t GetHeroLv(int32_t lHero) const;
    int32_t GetHeroExp(int32_t lHero) const;
    void SetHeroLv(int32_t lHero, int32_t lLevel);
    void SetHeroExp(int32_t lHero, int32_t lExp);

    // Skills are kept by the low byte of their id; a missing one reads 0, as does the level of
    // an id of 0 or below. Setting one field makes the entry with the other at 0.
    int32_t GetSkillLv(int32_t lSkillId) const;
    int32_t GetSkillExp(int32_t lSkillId) const;
    void SetSkillLv(int32_t lSkillId, int32_t lLevel);
    void SetSkillExp(int32_t lSkillId, int32_t lSouls);
    static uint8_t SkillKey(int32_t lSkillId) { return static_cast<uint8_t>(lSkillId & 0xFF); }

    // 0..3 the heroes' equipment, 4 the bag; null outside.
    CContainer* GetContainer(int32_t lIndex) const;
    // The stored battle layout; null and 0 when there is none.
    const uint8_t* GetLayoutBlob(int32_t& lLen) const;
    // A copy of lLen bytes replaces the old one; 0 bytes (or none) removes it.
    void SetLayoutBlob(const void* pData, int32_t lLen);

    // How many goods of the class and type dropped for this profile.
    uint32_t GetDropCount(int32_t lClass, int32_t lType) const;
    int32_t MakeDropGoodsId(int32_t lLevel) { return m_Drop.MakeDropGoodsId(lLevel); }
    const CUserGoodsDrop& GetDrop() const { return m_Drop; }
    CUserGoodsDrop& GetDrop() { return m_Drop; }

    // A fresh profile under the name, hero 2 unlocked, saved at once.
    bool NewUserData(const char* szName);
    // Resets, then reads the save of that name; on failure the name stays set.
    bool LoadUserData(const char* szName);
    // True without writing once the game is quitting; false without a save name, after the
    // write box when the current user's loaded profile lacks one.
    bool Save();

    CUserDataFile& GetFile() { return m_File; }

private:
    friend class CUserDataFile;
    friend class CUserGoodsDrop;

    static int32_t DropIndex(int32_t lClass, int32_t lType) { return lClass * DROP_TYPES + lType; }
    static bool IsHero(int32_t lHero) { return lHero >= 0 && lHero < USER_HEROES; }

    CUserDataFile m_File;
    CUserGoodsDrop m_Drop;
    UserBlock m_User;
    HeroBlock m_Heroes[USER_HEROES];
    std::map<uint8_t, SkillRecord> m_Skills;
    // Class-major: class x 7 + type.
    uint32_t m_adwDrops[DROP_PAIRS] = {};
    CContainer* m_pContainers[USER_CONTAINERS] = {};
    std::vector<uint8_t> m_vLayout;
    // The furthest scene as read and the one play was given for it; unset without a correction.
    bool m_bMaxSceneCorrected = false;
    int32_t m_lReadMaxScene = 0;
    int32_t m_lPlayMaxScene = 0;
};
