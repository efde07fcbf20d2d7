// What the hero view and action state tests share: look types with their per-action tables
// (periods, hit and sound frames, sounds, which actions the type has), a body part holding the
// actions they play, a skill host that writes down each hit it is asked to deliver, and a hero
// view whose shown look type a test can change as a shape would.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/NullSound.h"
#include "display/ActorView.h"
#include "display/FrameSort.h"
#include "display/MapItemThing.h"
#include "display/ViewSkillHost.h"
#include "engine/Sound.h"
#include "tests/support/CreatureViewKit.h"
#include "tests/support/PlayedSounds.h"

namespace test {

// One look type: per action, 0 where not given.
struct ActorLook {
    LookType base;
    int32_t lShadow = 0;
    std::vector<int32_t> has;  // actions the type has
    std::map<int32_t, int32_t> period, hitFrame, soundFrame, sound;
};

inline std::vector<uint8_t> ActorLookBytes(const ActorLook& t)
{
    namespace O = LookTypeOffset;
    std::vector<uint8_t> r = LookTypeBytes(t.base);
    auto put = [&r](int at, int32_t v) { std::memcpy(&r[static_cast<size_t>(at)], &v, 4); };
    put(O::SHADOW, t.lShadow);
    for (int32_t a : t.has)
        r[static_cast<size_t>(O::ACTION_FLAGS + a)] = 1;
    // Each distinct period gets a column of its own; column 0 stays 0 for the rest.
    std::vector<int32_t> columns{0};
    for (const auto& [a, v] : t.period) {
        size_t c = 0;
        while (c < columns.size() && columns[c] != v)
            ++c;
        if (c == columns.size())
            columns.push_back(v);
        r[static_cast<size_t>(O::ACTION_COLUMNS + a)] = static_cast<uint8_t>(c);
    }
    EXPECT_LE(columns.size(), 9u) << "a look type has 9 period columns";
    for (size_t c = 0; c < columns.size() && c < 9; ++c)
        put(O::PERIODS + static_cast<int>(4 * c), columns[c]);
    for (const auto& [a, v] : t.hitFrame)
        r[static_cast<size_t>(O::ACTION_HIT_FRAME + a)] = static_cast<uint8_t>(v);
    for (const auto& [a, v] : t.soundFrame)
        r[static_cast<size_t>(O::ACTION_SOUND_FRAME + a)] = static_cast<uint8_t>(v);
    for (const auto& [a, v] : t.sound)
        put(O::ACTION_SOUNDS + 4 * a, v);
    return r;
}

// Delivers nothing but writes down the view's frame at each hit.
class HitRecorder : public IViewSkillHost {
public:
    int32_t GetSkillParam(CSkill*, int32_t, const SActHitData*) override { return 0; }
    const SActSkillData* GetViewActFrame(CSkill*) override { return nullptr; }
    bool Fire(CSkill*, SActAttackData* pAttack) override
    {
        frames.push_back(m_pView ? m_pView->GetViewFrame().lFrame : -1);
        targets.push_back(pAttack->lTargetUID);
        return true;
    }
    CCreatureView* m_pView = nullptr;
    std::vector<int32_t> frames;
    std::vector<int32_t> targets;
};

class HeroView : public CActorView {
public:
    // As a status's shape does: the shown look type changes and the tables are read again.
    void ShowLookType(int32_t lType)
    {
        m_Frame.lLookType = lType;
        m_bShapeChanged = lType != m_lBaseLookType ? TRUE : FALSE;
        InitRes();
    }
    int32_t PartPal(int32_t lPart) const { return m_byPartPal[lPart]; }
    int32_t PartAlpha(int32_t lPart) const { return m_byPartAlpha[lPart]; }
    void SetFlying() { m_bFlying = TRUE; }
    void SetStatusAlpha(uint8_t byAlpha) { m_byAlpha = byAlpha; }
    void AttachForTest(IAttachObj* pObj) { m_AttachList.push_back(pObj); }
    void SetTurning(int32_t lAction, int32_t lFrame, int32_t lDir)
    {
        m_bTurning = TRUE;
        m_lTurnAction = lAction;
        m_lTurnFrame = lFrame;
        m_lTurnDir = lDir;
    }
};

class ActorViewTest : public CreatureViewTest {
protected:
    static constexpr int32_t HERO_BODY = 601;  // 4 frames an action, 8 for the attacks 8 and 9
    static constexpr int32_t SMALL_BODY = 602;  // one 6 x 10 frame of actions 0 and 3
    static constexpr int32_t CAPE = 603;        // like the small body in colour 20
    static constexpr int32_t ATTACK_FRAMES = 8;
    static constexpr int32_t FRAMES = 4;
    static constexpr int32_t SOUND_LOOP = 7001, SOUND_LOOP_FRAME2 = 7002, SOUND_HOLD = 7003, SOUND_WALK = 7004;

    void SetUp() override
    {
        CreatureViewTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Hits.m_pView = nullptr;
        m_pOldSkillHost = g_pViewSkillHost;
        g_pViewSkillHost = &m_Hits;
        g_pSound = &m_Sound;
    }

    void TearDown() override
    {
        g_pSound = GetNullSound();
        g_pViewSkillHost = m_pOldSkillHost;
        CreatureViewTest::TearDown();
    }

    // A part holding the actions, each group f frames of w x h in colour index nColour + frame.
    void AddActionPart(int32_t lId, const std::vector<std::pair<int, int>>& actions, int w, int h, int nColour = 2)
    {
        std::vector<uint8_t> rec(CREATURE_ACTIONS, 0);
        std::vector<std::vector<tools::SpriteFrame>> groups;
        for (const auto& action : actions)
            rec[static_cast<size_t>(action.first)] = 1;
        // Groups go in action order, 8 directions each.
        for (int a = 0; a < CREATURE_ACTIONS; ++a) {
            if (!rec[static_cast<size_t>(a)])
                continue;
            int nFrames = 0;
            for (const auto& [b, n] : actions)
                if (b == a)
                    nFrames = n;
            for (int d = 0; d < 8; ++d) {
                groups.emplace_back();
                for (int f = 0; f < nFrames; ++f)
                    groups.back().push_back(MakeFrame(w, h, static_cast<uint8_t>(nColour + f), 0, 0));
            }
        }
        m_PartRecs.push_back({static_cast<uint32_t>(lId), rec, {}});
        const std::vector<uint16_t> pal = MakePalette(64);
        m_ThingFs.Add(std::to_string(lId) + ".msp", tools::WriteAniGroupFile(groups, pal.data(), 64));
    }

    // Look type 0: the hero's own; 1: a shape with only 0, 1 and 4; 2: like 0 with the death
    // action's sound on its last frame and ground shadow 2. Every type draws its 22 parts in order.
    bool LoadActorData()
    {
        ActorLook hero;
        hero.has = {0, 2, 3, 4, 6, 7, 8, 9, 10};
        hero.period = {{0, 10}, {1, 10}, {2, 0}, {3, 10}, {6, 10}, {8, 40}, {9, 40}, {10, 0}};
        hero.hitFrame = {{8, 5}, {9, 5}};
        hero.soundFrame = {{0, 1}, {1, 3}, {3, 1}, {4, 1}};
        hero.sound = {{0, SOUND_LOOP}, {1, SOUND_LOOP_FRAME2}, {3, SOUND_HOLD}, {4, SOUND_WALK}};
        ActorLook shape;
        shape.has = {0, 1, 4};
        shape.period = {{0, 20}, {1, 20}, {8, 70}, {9, 70}};
        ActorLook held = hero;
        held.soundFrame[3] = FRAMES;
        held.lShadow = 2;
        m_Looks = {hero, shape, held};
        return LoadLooks();
    }

    bool LoadLooks()
    {
        AddActionPart(HERO_BODY,
                      {{0, FRAMES}, {1, FRAMES}, {2, FRAMES}, {3, FRAMES}, {4, FRAMES}, {6, FRAMES}, {7, FRAMES},
                       {8, ATTACK_FRAMES}, {9, ATTACK_FRAMES}, {10, FRAMES}},
                      8, 12);
        AddActionPart(SMALL_BODY, {{0, 1}, {3, 1}}, 6, 10);
        AddActionPart(CAPE, {{0, 1}, {3, 1}}, 6, 10, 20);
        if (!WriteData())
            return false;
        std::vector<kx::SResTableItem> types;
        std::vector<SFrameSortEntry> sorts;
        for (const ActorLook& t : m_Looks) {
            types.push_back({static_cast<uint32_t>(types.size()), ActorLookBytes(t), {}});
            SFrameSortEntry e;
            e.byActions = CREATURE_ACTIONS;
            e.byDirections = 8;
            e.byFrames = 1;
            sorts.push_back(e);
        }
        for (const auto& [lType, order] : m_Orders) {
            SFrameSortEntry& e = sorts[static_cast<size_t>(lType)];
            e.byParts = static_cast<uint8_t>(order.size());
            e.byRows = 1;
            e.rows = order;
            e.rowNumbers.assign(static_cast<size_t>(e.byActions) * e.byDirections * e.byFrames, 0);
        }
        m_ScriptFs.Add("FrameSort.Dat", WriteFrameSortFile(sorts));
        std::vector<kx::SResTableItem> creatures{{0, {}, {{0, {}, types}}}};
        creatures.insert(creatures.end(), CreatureViewTest::m_Looks.begin(), CreatureViewTest::m_Looks.end());
        m_dir.Write("Script/Creature.rcf", Str(kx::WriteResTable(creatures)));
        m_dir.Write("Script/BodyPart.rcf", Str(kx::WriteResTable(m_PartRecs)));
        return g_ResLoader.LoadAllData();
    }

    // A look a shape can take: its look type, then part 3's sprite group.
    void AddShapeLook(int32_t lLook, int32_t lType, int32_t lPart3)
    {
        CreatureViewTest::m_Looks.push_back(
            {static_cast<uint32_t>(lLook), Ints({lType}), {{0, {3}, {{0, Ints({lPart3}), {}}}}}});
    }

    // A StatusView.res node; strProps holds "key = value" lines.
    void AddStatusView(int32_t lId, const std::string& strProps)
    {
        const std::string strId = std::to_string(lId);
        m_strStatusViewRes += "S" + strId + " #" + strId + " {\n" + strProps + "\n}\n";
    }

    // A hero of look type 0 wearing the body as part 3, on the map at (10, 10), its hits
    // written down.
    HeroView* NewHero(int32_t lBody = HERO_BODY, int32_t lType = 0)
    {
        HeroView* pView = new HeroView;
        const int32_t lData = lType;
        EXPECT_TRUE(pView->OnCreateItem(&lData, sizeof(lData)));
        pView->OnCommand(ViewCmd::SetBodyPart, 3, lBody);
        pView->AddToMap(POINT{10, 10});
        pView->SetThing(reinterpret_cast<IMapItemThing*>(&m_Hits));
        m_Hits.m_pView = pView;
        return pView;
    }

    // An attack record of n hits; mode 1 when frames are given.
    static SActParam Attack(int32_t lHits, const SActSkillData* pFrames = nullptr)
    {
        SActParam p = MakeActParam();
        p.lHits = lHits;
        p.AttackData.pSkill = reinterpret_cast<CSkill*>(&p);  // any skill: the host only records
        p.AttackData.lTargetUID = 42;
        if (pFrames)
            p.SkillData = *pFrames;
        return p;
    }

    HitRecorder m_Hits;
    IViewSkillHost* m_pOldSkillHost = nullptr;
    PlayedSounds m_Sound;
    std::vector<ActorLook> m_Looks;
    std::map<int32_t, std::vector<uint8_t>> m_Orders;  // drawing order rows by look type
};

}  // namespace test
