// What things, skills and effects ask of the scene they live in: the scene's thing registry and
// what they read of the scene's record (level, souls, battle area, base, lines, the battle halt
// and the story pause). The scene manager implements it and registers itself in
// g_pThingSceneHost when it is created; things and combat sit below the scene and cannot see it
// otherwise. Without a host no thing can register, a row holds nobody, the battle area has no
// left edge zone, no story holds it and the map skills find no place to act.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

class ICreature;
class IMapThing;

class IThingSceneHost {
public:
    // Gives the thing the next UID and files it; false for null or a UID already taken.
    virtual bool CreateThing(IMapThing* pThing) = 0;
    // False for null.
    virtual bool RemoveThing(IMapThing* pThing) = 0;
    // Null for UID 0 and for UIDs not filed.
    virtual IMapThing* GetThing(int32_t lUID) = 0;
    // The registry's things by UID, so those who walk them do so in a fixed order.
    virtual void GetThings(std::vector<IMapThing*>& vecOut) = 0;

    // False while no scene is loaded; the rest answer for the loaded scene.
    virtual bool HasScene() = 0;
    // The monster level, the row of the monster level table.
    virtual int32_t GetMonsterLevel() = 0;
    // Dying monsters leave no souls.
    virtual bool IsNoSoul() = 0;
    // All four edges included.
    virtual bool IsInBattle(int32_t lTileX, int32_t lTileY) = 0;
    // The hero with the lowest HP per mille of its maximum among those below full; null when
    // every hero is at full HP or there is none.
    virtual ICreature* GetWeakestHero() = 0;
    // Columns and rows, all edges included.
    virtual RECT GetBattleRect() = 0;
    // The tile the player's map strikes aim round.
    virtual POINT GetBasePoint() = 0;
    // The start tile of battle line 0..4; false and (0, 0) for another line or no scene.
    virtual bool GetLineTile(int32_t lLine, POINT& ptTile) const = 0;
    // Set when the battle is won and by stories.
    virtual bool IsBattleHalt() = 0;
    // True while a scene story holds a scripted step.
    virtual bool IsStoryPause() = 0;

protected:
    ~IThingSceneHost() = default;
};

// Never null: a do-nothing host until the scene manager registers, and again once it goes.
extern IThingSceneHost* g_pThingSceneHost;
IThingSceneHost* GetNullThingSceneHost();
