// What things ask of the player's saved data: a hero's level and equipment, the bag, the souls,
// the goods a box drops. The user manager implements it and registers itself in g_pHeroDataHost
// when it is created; the world sits below the scene and cannot see it otherwise. Without a host
// no hero can be built.
#pragma once
#include <cstdint>

class CContainer;

// The containers by index: 0..3 the equipment of hero classes 0..3, then the bag.
constexpr int32_t CONTAINER_BAG = 4;

// The values of the current user, by the number the game gives them.
enum class UserValue : int32_t {
    Souls = 0,     // the currency earned in battle and spent on skills
    MaxScene = 1,  // the furthest scene reached
    Flag2 = 2,     // two flags a level story sets for the main bar
    Flag3 = 3,
};

class IHeroDataHost {
public:
    // The saved level of a hero class; 0 for a hero never raised.
    virtual int32_t GetHeroLv(int32_t lClass) = 0;
    // Null for an index without a container.
    virtual CContainer* GetContainer(int32_t lIndex) = 0;
    // Adds to a value of the current user (a UserValue) and tells whoever waits for it.
    virtual void AddUserValue(int32_t lIndex, int32_t lAmount) = 0;
    void AddUserValue(UserValue eValue, int32_t lAmount) { AddUserValue(static_cast<int32_t>(eValue), lAmount); }
    // A goods id for a box of drop level 1..5; 0 when no goods can be made.
    virtual int32_t MakeDropGoodsId(int32_t lDropLevel) = 0;

protected:
    ~IHeroDataHost() = default;
};

// Never null: a do-nothing host until the user manager registers, and again once it goes.
extern IHeroDataHost* g_pHeroDataHost;
IHeroDataHost* GetNullHeroDataHost();
