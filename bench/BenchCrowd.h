// The crowd of the battle benchmarks: 20 heroes on the cells nearest the gates and 80 monsters
// walking in down the five lines of the scene loaded, the dead put back so a hundred always fight,
// the boxes they drop taken away.
// The sweep sizes it: heroes and monsters per line given, monsters two to a tile over the first
// half of the line, more sharing a tile as the crowd grows.
#pragma once
#include <cstdint>
#include <iterator>
#include <vector>

#include "scene/SceneMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MapThing.h"
#include "world/ResCreateMgr.h"

namespace bench {

constexpr int HEROES_PER_LINE = 4;
constexpr int MONSTERS_PER_LINE = 16;
constexpr int32_t MONSTER_KINDS[] = {101, 102, 103};
// A line's cells: no more heroes than these stand on it.
constexpr int MAX_HEROES_PER_LINE = 9;
constexpr int MONSTER_SPREAD = 8;

// Who stands where, and who is standing there now.
struct Slot {
    bool bHero;
    int32_t lId;   // class or monster id
    POINT ptTile;  // a hero's cell, a monster's line start
    int32_t lUID = 0;
};

struct SCrowd {
    // The heroes on the cells nearest the gates, four columns of them on every line; the
    // monsters spread over the first half of every line, as a wave would have walked in.
    void Populate(int lHeroesPerLine = HEROES_PER_LINE, int lMonstersPerLine = MONSTERS_PER_LINE)
    {
        const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
        for (int32_t lLine = 0; lLine < BATTLE_LINE_NUM; ++lLine) {
            POINT ptStart{0, 0};
            g_pSceneMgr->GetLineTile(lLine, ptStart);
            for (int a = 1; a <= lHeroesPerLine && a <= MAX_HEROES_PER_LINE; ++a)
                slots.push_back({true, (lLine + a) % 4, POINT{scene.m_rcBattle.right - (2 * a - 2), ptStart.y}});
            for (int m = 0; m < lMonstersPerLine; ++m) {
                const int32_t lKind = MONSTER_KINDS[(lLine + m) % std::size(MONSTER_KINDS)];
                slots.push_back({false, lKind, POINT{ptStart.x + (m / 2) % MONSTER_SPREAD, ptStart.y}});
            }
        }
        for (Slot& s : slots)
            Fill(s);
        POINT ptFirst{0, 0};
        g_pSceneMgr->GetLineTile(0, ptFirst);
        for (Slot& s : slots)  // after the first wave, monsters come back from the line's start
            if (!s.bHero)
                s.ptTile.x = ptFirst.x;
    }

    void Fill(Slot& s)
    {
        ICreature* pCrt = nullptr;
        if (s.bHero) {
            CActorCreateInfo info;
            info.lClass = s.lId;
            info.ptTile = s.ptTile;
            pCrt = g_pResCreateMgr->CreateActor(info);
        } else {
            CMonsterCreateInfo info;
            info.lMonsterId = s.lId;
            info.ptTile = s.ptTile;
            info.lDir = 3;
            pCrt = g_pResCreateMgr->CreateMonster(info);
        }
        s.lUID = pCrt ? pCrt->GetUID() : 0;
    }

    // The dead are put back; true when every slot is filled.
    bool Refill()
    {
        bool bAll = true;
        for (Slot& s : slots) {
            if (s.lUID && Fun_GetCreature(s.lUID))
                continue;
            Fill(s);
            bAll = bAll && s.lUID;
        }
        return bAll;
    }

    // The boxes the dead dropped, taken away as a player's cursor would open them: left, they
    // pile up with game time and the scene grows. How many went.
    int64_t TakeBoxes()
    {
        std::vector<IMapThing*> vBoxes;
        for (const auto& entry : g_pSceneMgr->GetThingRegistry().GetThings())
            if (entry.second->GetKind() == ThingKind::Box)
                vBoxes.push_back(entry.second);
        for (IMapThing* pBox : vBoxes)
            IMapThing::Destroy(pBox);
        return static_cast<int64_t>(vBoxes.size());
    }

    bool AnyBox() const
    {
        for (const auto& entry : g_pSceneMgr->GetThingRegistry().GetThings())
            if (entry.second->GetKind() == ThingKind::Box)
                return true;
        return false;
    }

    std::vector<Slot> slots;
};

}  // namespace bench
