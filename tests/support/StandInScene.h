// The scene the world's and the combat's tests play in, in the place of the game's scene
// manager (which sits above them): the record of the sample scene 201 (Battle01, base
// (96, 95), chapter 1), its map loaded as the scene manager loads it, the thing registry with
// its sweep and the battle's questions the scene answers (IThingSceneHost), and a blank
// profile's saved data (IHeroDataHost). Header-only, so the support library needs no game code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "engine/CallbackObj.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "platform/win/WinTypes.h"
#include "world/Creature.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/MapThing.h"
#include "world/ThingSceneHost.h"
#include "world/ThingWalks.h"

namespace test {

// What the world and combat read of the scene's record, as the scene table gives it for 201.
struct WorldScene {
    int32_t m_lId = 201;
    int32_t m_lChapter = 1;  // the monster level row
    const char* m_szMapFile = "Battle01.map";
    const char* m_szMapData = "Battle01.mai";
    POINT m_ptBase{96, 95};
    RECT m_rcBattle{87, 91, 105, 99};  // 9 tiles either side of the base, 4 above and below
    int32_t m_lBaseColumn = 107;
    int32_t m_lMusic = 2;
    int32_t m_bPlain = 0;
};

class StandInScene : public IThingSceneHost, public IHeroDataHost, public ITimerHandler {
public:
    static constexpr int TIMER_SWEEP = 0;
    static constexpr int SWEEP_MS = 1000;
    static constexpr int32_t HEROES = 4;
    static constexpr int32_t EQUIP_SIZE = 8;
    static constexpr int32_t BAG_LOCATIONS = 165;
    static constexpr int32_t USER_VALUES = 4;

    StandInScene() = default;
    StandInScene(const StandInScene&) = delete;
    StandInScene& operator=(const StandInScene&) = delete;
    ~StandInScene() { Uninstall(); }

    // The hosts point here until Uninstall; a blank profile's containers.
    void Install()
    {
        m_pOldThingHost = g_pThingSceneHost;
        m_pOldHeroData = g_pHeroDataHost;
        g_pThingSceneHost = this;
        g_pHeroDataHost = this;
        for (int32_t i = 0; i <= CONTAINER_BAG; ++i) {
            m_aContainers[i] = std::make_unique<CContainer>();
            const bool bBag = i == CONTAINER_BAG;
            m_aContainers[i]->Init(bBag ? BAG_LOCATIONS : EQUIP_SIZE, bBag ? ContainerType::Bag : ContainerType::Equip, i);
        }
        m_bInstalled = true;
    }

    // What the scene leaves (goods) belongs to containers that are not here; the hosts as they were.
    void Uninstall()
    {
        if (!m_bInstalled)
            return;
        Close();
        while (!m_Things.empty())
            IMapThing::Destroy(m_Things.begin()->second);
        for (auto& pContainer : m_aContainers)
            pContainer.reset();
        if (g_pThingSceneHost == this)
            g_pThingSceneHost = m_pOldThingHost;
        if (g_pHeroDataHost == this)
            g_pHeroDataHost = m_pOldHeroData;
        m_bInstalled = false;
    }

    // As the scene manager loads a scene: the last one closed, the map, the music, the scene's
    // things gone, the sweep started and the lines placed about the base.
    bool Load()
    {
        Close();
        SMapLoadInfo info{m_Info.m_szMapFile, m_Info.m_szMapData, 0, RECT{0, 0, 1024, 600}};
        if (!g_pMapMgr->LoadMap(info))
            return false;
        m_bLoaded = true;
        Fun_PlayMusic(m_Info.m_lMusic, 1);
        DeleteSceneThings();
        g_pTimeAxis->RemoveTimer(TIMER_SWEEP, this);
        g_pTimeAxis->AddTimer(TIMER_SWEEP, this, SWEEP_MS, "StandInScene::Sweep");
        return PlaceLines();
    }

    // As the scene manager closes one: its things gone, the sweep and the switches stopped, the
    // map unloaded. Nothing to do without a scene.
    void Close()
    {
        if (!m_bLoaded)
            return;
        DeleteSceneThings();
        g_pTimeAxis->RemoveTimer(TIMER_SWEEP, this);
        m_bLinesPlaced = false;
        m_bStoryPause = false;
        m_bBattleHalt = false;
        g_pMapMgr->UnloadMap();
        m_bLoaded = false;
        Fun_StopAllSound();
    }

    // The record as a test changed it is read at once; the lines stay where the load put them.
    WorldScene& Info() { return m_Info; }
    // The lines about the record's base, as a load places them; false when a line starts off
    // the map.
    bool PlaceLines()
    {
        m_bLinesPlaced = false;
        for (int32_t i = 0; i < LINES; ++i) {
            m_aLines[i] = POINT{m_Info.m_ptBase.x - 9, m_Info.m_ptBase.y - 4 + 2 * i};
            if (!g_pMapMgr->IsTileOnMap(m_aLines[i]))
                return false;
        }
        m_bLinesPlaced = true;
        return true;
    }
    void StopSweep() { g_pTimeAxis->RemoveTimer(TIMER_SWEEP, this); }
    void SetBattleHalt(bool bHalt) { m_bBattleHalt = bHalt; }
    void SetStoryPause(bool bPause) { m_bStoryPause = bPause; }
    size_t GetCount() const { return m_Things.size(); }
    // The saved level of a hero class, as the player's data keeps it.
    void SetHeroLv(int32_t lClass, int32_t lLevel)
    {
        if (lClass >= 0 && lClass < HEROES)
            m_alHeroLv[lClass] = lLevel;
    }
    int32_t GetUserValue(UserValue eValue) const { return m_alValues[static_cast<int32_t>(eValue)]; }

    // IThingSceneHost: the registry as the scene's, whose UIDs only grow over the whole run.
    bool CreateThing(IMapThing* pThing) override
    {
        if (!pThing)
            return false;
        ++s_lLastUID;
        if (m_Things.count(s_lLastUID))
            return false;
        pThing->SetUID(s_lLastUID);
        m_Things[s_lLastUID] = pThing;
        return true;
    }
    bool RemoveThing(IMapThing* pThing) override
    {
        if (!pThing)
            return false;
        auto it = m_Things.find(pThing->GetUID());
        if (it != m_Things.end() && it->second == pThing)
            m_Things.erase(it);
        return true;
    }
    IMapThing* GetThing(int32_t lUID) override
    {
        auto it = lUID == 0 ? m_Things.end() : m_Things.find(lUID);
        return it == m_Things.end() ? nullptr : it->second;
    }
    void GetThings(std::vector<IMapThing*>& vecOut) override
    {
        for (const auto& entry : m_Things)
            vecOut.push_back(entry.second);
    }
    bool HasScene() override { return m_bLoaded; }
    int32_t GetMonsterLevel() override { return m_bLoaded ? m_Info.m_lChapter : 0; }
    bool IsNoSoul() override { return m_bLoaded && m_Info.m_bPlain != 0; }
    bool IsInBattle(int32_t lTileX, int32_t lTileY) override
    {
        const RECT& rc = m_Info.m_rcBattle;
        return m_bLoaded && lTileX >= rc.left && lTileX <= rc.right && lTileY >= rc.top && lTileY <= rc.bottom;
    }
    ICreature* GetWeakestHero() override { return FindWeakestHero(m_Things); }
    RECT GetBattleRect() override { return m_bLoaded ? m_Info.m_rcBattle : RECT{0, 0, 0, 0}; }
    POINT GetBasePoint() override { return m_bLoaded ? m_Info.m_ptBase : POINT{0, 0}; }
    bool GetLineTile(int32_t lLine, POINT& ptTile) const override
    {
        if (!m_bLinesPlaced || lLine < 0 || lLine >= LINES) {
            ptTile = POINT{0, 0};
            return false;
        }
        ptTile = m_aLines[lLine];
        return true;
    }
    bool IsBattleHalt() override { return m_bBattleHalt; }
    bool IsStoryPause() override { return m_bStoryPause; }

    // IHeroDataHost: a blank profile; no drop table, so boxes make no goods.
    int32_t GetHeroLv(int32_t lClass) override { return lClass >= 0 && lClass < HEROES ? m_alHeroLv[lClass] : 0; }
    CContainer* GetContainer(int32_t lIndex) override
    {
        return lIndex >= 0 && lIndex <= CONTAINER_BAG ? m_aContainers[lIndex].get() : nullptr;
    }
    void AddUserValue(int32_t lIndex, int32_t lAmount) override
    {
        if (lIndex >= 0 && lIndex < USER_VALUES)
            m_alValues[lIndex] += lAmount;
    }
    int32_t MakeDropGoodsId(int32_t) override { return 0; }

    void OnTimer(int nTimerId) override
    {
        if (nTimerId == TIMER_SWEEP)
            Sweep();
    }

private:
    static constexpr int32_t LINES = 5;

    std::vector<int32_t> UIDs() const
    {
        std::vector<int32_t> uids;
        for (const auto& entry : m_Things)
            uids.push_back(entry.first);
        return uids;
    }
    void Sweep()
    {
        SweepHidden(UIDs(), [this](int32_t lUID) { return GetThing(lUID); });
    }
    void DeleteSceneThings() { DeleteSceneOwned(m_Things, [](int32_t) {}); }

    inline static int32_t s_lLastUID = 0;
    WorldScene m_Info;
    std::map<int32_t, IMapThing*> m_Things;
    POINT m_aLines[LINES]{};
    bool m_bLinesPlaced = false;
    bool m_bLoaded = false;
    bool m_bInstalled = false;
    bool m_bStoryPause = false;
    bool m_bBattleHalt = false;
    int32_t m_alHeroLv[HEROES] = {};
    int32_t m_alValues[USER_VALUES] = {};
    std::unique_ptr<CContainer> m_aContainers[CONTAINER_BAG + 1];
    IThingSceneHost* m_pOldThingHost = nullptr;
    IHeroDataHost* m_pOldHeroData = nullptr;
};

}  // namespace test
