// The user manager: the five profiles and the current user's save.
#pragma once
#include <cstdint>

#include "world/Goods.h"
#include "world/HeroDataHost.h"

class CUserMgr : public IHeroDataHost {
public:
    CUserMgr();
    ~CUserMgr();
    CUserMgr(const CUserMgr&) = delete;
    CUserMgr& operator=(const CUserMgr&) = delete;

    bool Init();
    // 1 when the save of that user was loaded.
    int LoadUserSave(int nUserId);
    // Does nothing once the game is quitting.
    int SaveUserData();

    // 0 outside classes 0..3.
    int32_t GetHeroLv(int32_t lClass) override;
    // Until saves are read every hero stands at level 1 unless set here; other classes are ignored.
    void SetHeroLv(int32_t lClass, int32_t lLevel);
    // The equipment of hero classes 0..3 and the bag; null for the rest.
    CContainer* GetContainer(int32_t lIndex) override;

    // A value outside the list is refused.
    void AddUserValue(UserValue eValue, int32_t lAmount) override;
    int32_t GetUserValue(UserValue eValue) const;
    // A random class and type at that grade; the balancing of drops comes with the saves.
    int32_t MakeDropGoodsId(int32_t lDropLevel) override;

private:
    static constexpr int32_t HERO_CLASS_COUNT = 4;
    static constexpr int32_t USER_VALUE_COUNT = static_cast<int32_t>(UserValue::Count);
    static constexpr int32_t BAG_LOCATIONS = 165;

    IHeroDataHost* m_pPrevHeroHost = nullptr;
    int32_t m_lHeroLv[HERO_CLASS_COUNT] = {1, 1, 1, 1};
    CContainer m_Equip[HERO_CLASS_COUNT] = {CContainer(EQUIP_LOCATIONS), CContainer(EQUIP_LOCATIONS),
                                            CContainer(EQUIP_LOCATIONS), CContainer(EQUIP_LOCATIONS)};
    CContainer m_Bag{BAG_LOCATIONS};
    int32_t m_lUserValue[USER_VALUE_COUNT] = {};
};

extern CUserMgr* g_pUserMgr;
