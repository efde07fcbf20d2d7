// What the control module sets down on the field: the intro's preview monsters, the ready
// battle's heroes with their skills, the monsters 98 and the gates, and the layout a won level
// keeps for the next one.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillPart.h"
#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/ViewProxy.h"
#include "engine/Log.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrControl.h"
#include "scene/SceneMgrThing.h"
#include "scene/UserMgr.h"
#include "world/CreateInfo.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/MapThing.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"

namespace {

// Sets creatures down on the battlefield from three sources: the scene record, its wave record and
// the layout blob kept in the user profile. Heroes are made first and handed their skills one at a
// time through a helper that finds the hero again by UID, so no creature pointer is held across a
// skill's effects. Storing a layout turns tiles into byte offsets from the base point, and placing
// it undoes that against the current scene's base. Scene data out of range aborts the program,
// while profile data that does not fit is logged and skipped. The scene record must be current
// before any of these steps run.
constexpr int32_t SKILL_KEY_STEP = 1000;  // key = id x 1000 + level
constexpr int32_t PREVIEW_SIDE = 13;      // the preview positions are 13 x 13 tiles
// By the formula in ShowMonster this is six tiles up in x from the view point and level with it in
// y.
constexpr int32_t END_MONSTER_POSITION = 7;
// Row 4 is row 3 without 4, 7 and 10, so position 7 stays free for the end monster.
constexpr int32_t END_MONSTER_ROW = 4;
// Preview rows by the waves' total time: below 180, 250 and 310 seconds, then the rest.
constexpr int32_t PREVIEW_TIME_LIMITS[] = {180, 250, 310};
// Two tiles apart from the rectangle's top, the gates stand at the same heights as hero rows 1 to
// 5.
constexpr int32_t GATES = 5;
constexpr int32_t HERO_GROUP_HEAD = 3;  // class, column, row

// For scene data that the table's reader should already have held to its ranges. Being noreturn,
// it lets the code after a failed check rely on the value.
[[noreturn]] void Fatal()
{
    std::abort();
}

// Null for a null hero, and also when the hero has no skill part or one of another type, so
// callers test a single result.
ISkillPartActor* SkillPartOf(ICreature* pHero)
{
    return pHero ? dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill)) : nullptr;
}

// The kind is tested before the static_cast, which checks nothing itself. Null means the UID is
// gone or belongs to something other than a hero.
ICreature* HeroOf(int32_t lUID)
{
    IMapThing* pThing = g_pSceneMgrThing->GetThing(lUID);
    return pThing && pThing->GetKind() == ThingKind::Actor ? static_cast<ICreature*>(pThing) : nullptr;
}

// A player skill from a file: a sixth holder, or one the hero manager does not keep, would
// end the program.
bool MayHold(CSkill* pSkill)
{
    // Skills of other program types pass without asking the hero manager; the order of the test
    // matters only to them.
    return pSkill->GetParam(SkillParam::ProgramType) != SKILL_PROGRAM_PLAYER ||
        g_pHeroMgr->CanHoldPlayerSkill(pSkill->GetID());
}

// Copies UIDs instead of walking the live map, so a caller may change the field while looping.
// Each UID has to be looked up again through HeroOf.
std::vector<int32_t> HeroUIDs()
{
    std::vector<int32_t> vecUIDs;
    for (const auto& [lUID, pThing] : g_pSceneMgrThing->GetThings())
        if (pThing->GetKind() == ThingKind::Actor)
            vecUIDs.push_back(lUID);
    return vecUIDs;
}

// Four ids fit a record: the skill in the basic attack's place goes first, since without it the
// hero comes back with a plain swing, then the others in the order the hero learned them.
void PickLayoutSkills(ICreature* pHero, HeroLayoutRecord& rec)
{
    ISkillPartActor* pPart = SkillPartOf(pHero);
    if (!pPart)
        return;
    std::vector<int32_t> vecIds;
    auto take = [&vecIds](CSkill* pSkill) {
        // This is the id without its level; the level is chosen again from the profile when the
        // layout is placed. Ids outside 1 to 65535 are passed over, since the record holds 16 bits
        // and a 0 ends its list on reading.
        const int32_t lId = pSkill->GetID();
        if (lId > 0 && lId <= UINT16_MAX && vecIds.size() < LAYOUT_SKILLS &&
            std::find(vecIds.begin(), vecIds.end(), lId) == vecIds.end())
            vecIds.push_back(lId);
    };
    // Two passes over the same list: the second meets the basic skill again, and the duplicate
    // test in take drops it. Learned A, B, C, D and then basic E, the hero keeps E, A, B, C.
    const std::vector<CSkill*>& vecSkills = pPart->GetSkills();
    for (CSkill* pSkill : vecSkills)
        if (pSkill && pSkill->GetParam(SkillParam::ProgramType) == SKILL_PROGRAM_ACTIVE_BASIC)
            take(pSkill);
    for (CSkill* pSkill : vecSkills)
        if (pSkill)
            take(pSkill);
    for (size_t i = 0; i < vecIds.size(); ++i)
        rec.wSkills[i] = static_cast<uint16_t>(vecIds[i]);
}

// What is added may start effects on the hero: it is looked up again for each skill.
void GiveSkill(int32_t lUID, CSkill* pSkill, int32_t lKey, const char* szWho)
{
    // A missing skill, a hero that has gone or a refused player skill costs only this one skill;
    // the caller goes on with the next. The key and the caller's name serve the log line alone.
    ISkillPartActor* pPart = SkillPartOf(HeroOf(lUID));
    if (!pSkill || !pPart || !MayHold(pSkill)) {
        KX_ERROR("CSceneMgrControl::%s, skill %d not given to hero %d", szWho, lKey, lUID);
        return;
    }
    pPart->AddSkill(pSkill);
}

}  // namespace

// Unwritten places in a row are filled with 0, which ends it. The longest row has 19 positions, so
// a terminator is there; a row filled to all 30 would have none.
const int32_t CSceneMgrControl::PreviewPatterns[PREVIEW_ROWS][PREVIEW_ROW_SIZE] = {
    {44, 48, 82, 85, 88},
    {44, 48, 82, 85, 88, 122, 126},
    {41, 44, 48, 51, 79, 82, 85, 88, 91, 119, 122, 126, 129},
    {4, 7, 10, 41, 44, 48, 51, 79, 82, 85, 88, 91, 119, 122, 126, 129, 160, 163, 166},
    {41, 44, 48, 51, 79, 82, 85, 88, 91, 119, 122, 126, 129, 160, 163, 166},
};

// Walks the level form of the list with one state: 0 in lCurrent means the next value is a
// monster, otherwise it is a position. For 501, 44, 48, 0, 502, 85 it shows 501 twice and 502
// once. The title scene's list has ticks and lines instead and cannot be read this way.
void CSceneMgrControl::ShowListedMonsters()
{
    int32_t lCurrent = 0;
    for (int32_t lValue : g_pSceneMgr->GetSceneInfo().m_vPreview) {
        if (lCurrent == 0)
            lCurrent = lValue;
        else if (lValue == 0)
            lCurrent = 0;
        else
            ShowMonster(lCurrent, lValue);
    }
}

void CSceneMgrControl::ShowCageMonsters()
{
    const CageInfo* pCage = g_pSceneMgr->GetSceneInfo().m_pCage;
    if (!pCage)
        return;
    int32_t lRow = 0;
    // An end monster fixes the row whatever the time, and is shown even when the wave list is
    // empty.
    if (pCage->m_lEndMonster > 0) {
        ShowMonster(pCage->m_lEndMonster, END_MONSTER_POSITION);
        lRow = END_MONSTER_ROW;
    } else {
        // Counts the limits reached: a time of 179 gives row 0, 180 gives row 1, and 310 or more
        // stops at row 3. The size test comes first so the limits are not read past their end.
        while (lRow < static_cast<int32_t>(std::size(PREVIEW_TIME_LIMITS)) &&
               pCage->m_lTotalTime >= PREVIEW_TIME_LIMITS[lRow])
            ++lRow;
    }
    if (pCage->m_vMonsters.empty())
        return;
    // Every kind once before any twice.
    std::vector<int32_t> vecLeft;
    for (int32_t lPosition : PreviewPatterns[lRow]) {
        if (lPosition == 0)
            break;
        // Refilled only when used up: three entries over five positions give each one once, then
        // two of them again.
        if (vecLeft.empty())
            vecLeft = pCage->m_vMonsters;
        const size_t n = Fun_Random(static_cast<uint32_t>(vecLeft.size()));
        ShowMonster(vecLeft[n], lPosition);
        vecLeft.erase(vecLeft.begin() + static_cast<std::ptrdiff_t>(n));
    }
}

void CSceneMgrControl::ShowMonster(int32_t lMonsterId, int32_t lPosition)
{
    if (lMonsterId < 1 || lPosition < 1 || lPosition > SCENE_PREVIEW_POSITIONS) {
        KX_ERROR("CSceneMgrControl::ShowMonster, monster %d at position %d", lMonsterId, lPosition);
        Fatal();
    }
    const POINT ptView = g_pSceneMgr->GetSceneInfo().m_ptView;
    CMonsterCreateInfo info;
    info.lMonsterId = lMonsterId;
    // Positions run along y first, then step down in x. Position 1 is (x + 6, y - 6), 85 is the
    // view point itself (84 / 13 = 6, 84 % 13 = 6), and 169 is (x - 6, y + 6).
    info.ptTile = POINT{ptView.x - (lPosition - 1) / PREVIEW_SIDE + 6, ptView.y - 6 + (lPosition - 1) % PREVIEW_SIDE};
    info.bAppear = 1;
    if (!g_pResCreateMgr->CreateMonster(info))
        KX_ERROR("CSceneMgrControl::ShowMonster, monster %d not made at (%d, %d)", lMonsterId,
                 static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
}

void CSceneMgrControl::PlaceListedHeroes()
{
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    const std::vector<int32_t>& v = scene.m_vHeroes;
    size_t i = 0;
    while (i < v.size()) {
        // The table's reader holds the groups to these ranges.
        if (i + HERO_GROUP_HEAD > v.size() || v[i] < 1 || v[i] > HERO_CLASSES || v[i + 1] < 1 ||
            v[i + 1] > SCENE_HERO_COLUMNS || v[i + 2] < 1 || v[i + 2] > BATTLE_LINE_NUM) {
            KX_ERROR("CSceneMgrControl::PlaceListedHeroes, scene %d, hero at number %zu out of range", scene.m_lId,
                     i + 1);
            Fatal();
        }
        CActorCreateInfo info;
        info.lClass = v[i] - 1;
        // Columns count leftwards from the right edge and rows down from the top, both in steps of
        // two tiles. Column 1, row 1 is the top right corner; column 3, row 5 is (right - 4, top +
        // 8).
        info.ptTile = POINT{scene.m_rcBattle.right - (2 * v[i + 1] - 2), scene.m_rcBattle.top - 2 + 2 * v[i + 2]};
        i += HERO_GROUP_HEAD;
        ICreature* pHero = g_pResCreateMgr->CreateHero(info);
        // Kept as a UID because a skill given below may act on the hero; 0 marks a hero that was
        // not made.
        const int32_t lUID = pHero ? pHero->GetUID() : 0;
        if (!pHero)
            KX_ERROR("CSceneMgrControl::PlaceListedHeroes, hero of class %d not made at (%d, %d)", info.lClass,
                     static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
        // Runs through the keys even for a missing hero, so that i still reaches the group's end
        // and the next group starts at its class.
        for (; i < v.size() && v[i] > 0; ++i) {
            // A hero that is not there has nothing to learn.
            if (lUID == 0)
                continue;
            CSkill* pSkill = g_pSkillMgr->GetSkill(v[i]);
            if (!pSkill) {
                KX_ERROR("CSceneMgrControl::PlaceListedHeroes, scene %d, no skill %d", scene.m_lId, v[i]);
                Fatal();
            }
            GiveSkill(lUID, pSkill, v[i], "PlaceListedHeroes");
        }
        ++i;  // the group's end
    }
    g_pHeroMgr->AddEnergy(scene.m_lStartEnergy);
    PlaceExtraMonsters(scene.m_lExtraMonsters);
}

// Stands the gates in one column beyond the right edge of the battle rectangle. One that cannot be
// made is logged and the others are still tried.
void CSceneMgrControl::PlaceGates()
{
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    for (int32_t i = 0; i < GATES; ++i) {
        CMonsterCreateInfo info;
        info.lMonsterId = ToInt(MonsterId::Gate);
        info.ptTile = POINT{scene.m_lBaseColumn, scene.m_rcBattle.top + 2 * i};
        if (!g_pResCreateMgr->CreateMonster(info))
            KX_ERROR("CSceneMgrControl::PlaceGates, gate %d not made at (%d, %d)", i, static_cast<int>(info.ptTile.x),
                     static_cast<int>(info.ptTile.y));
    }
}

void CSceneMgrControl::StoreLayout()
{
    HeroLayout layout;
    const int32_t lEnergy = g_pHeroMgr->GetEnergy();
    // Clamped before narrowing: 70000 is kept as 65535, where a bare cast would keep 4464.
    layout.wEnergy = static_cast<uint16_t>(std::clamp<int32_t>(lEnergy, 0, UINT16_MAX));
    layout.byExtraMonsters = static_cast<uint8_t>(
        std::clamp<int32_t>(g_pSceneMgrThing->CountMonster(ToInt(MonsterId::FifthSummon)), 0, UINT8_MAX));
    // Tiles are kept relative to the base, so the next level can place the heroes around its own
    // base. LAYOUT_OFFSET shifts the differences so that tiles on the lower side of the base also
    // fit an unsigned byte; PlaceLayoutHero takes it off again.
    const POINT ptBase = g_pSceneMgr->GetBasePoint();
    for (int32_t lUID : HeroUIDs()) {
        ICreature* pHero = HeroOf(lUID);
        const int32_t lClass = pHero->GetCrtPropNum(CrtProp::Class);
        const POINT ptTile = TileOf(pHero);
        const int32_t lX = ptTile.x - ptBase.x + LAYOUT_OFFSET;
        const int32_t lY = ptTile.y - ptBase.y + LAYOUT_OFFSET;
        // A byte that wrapped would set the hero down somewhere else, a bad class would lose the
        // whole layout: such a hero stays behind.
        if (lClass < 0 || lClass > LAYOUT_MAX_CLASS || lX < 0 || lX > UINT8_MAX || lY < 0 || lY > UINT8_MAX) {
            KX_ERROR("CSceneMgrControl::StoreLayout, hero %d of class %d at (%d, %d) left out", lUID, lClass,
                     static_cast<int>(ptTile.x), static_cast<int>(ptTile.y));
            continue;
        }
        if (layout.vecHeroes.size() == UINT8_MAX) {
            KX_ERROR("CSceneMgrControl::StoreLayout, more than %d heroes, hero %d left out", UINT8_MAX, lUID);
            continue;
        }
        HeroLayoutRecord rec;
        rec.byClass = static_cast<uint8_t>(lClass);
        rec.byX = static_cast<uint8_t>(lX);
        rec.byY = static_cast<uint8_t>(lY);
        PickLayoutSkills(pHero, rec);
        layout.vecHeroes.push_back(rec);
    }
    const std::vector<uint8_t> bytes = WriteHeroLayout(layout);
    g_pUserMgr->SetLayoutBlob(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void CSceneMgrControl::PlaceStoredLayout()
{
    int32_t lLen = 0;
    const uint8_t* pBlob = g_pUserMgr->GetLayoutBlob(lLen);
    if (!pBlob || lLen <= 0)
        return;
    HeroLayout layout;
    // Read in full before anything is set down, so a layout that fails adds no energy and no
    // creatures.
    if (!ReadHeroLayout(ByteSpan(pBlob, static_cast<size_t>(lLen)), layout)) {
        KX_ERROR("CSceneMgrControl::PlaceStoredLayout, the stored layout of %d bytes is ignored", lLen);
        return;
    }
    g_pHeroMgr->AddEnergy(layout.wEnergy);
    PlaceExtraMonsters(layout.byExtraMonsters);
    for (const HeroLayoutRecord& rec : layout.vecHeroes)
        PlaceLayoutHero(rec);
    // Goes over every hero on the field, not just those from the layout, and after all skills are
    // given, so MaxHP is read with them in place.
    for (int32_t lUID : HeroUIDs()) {
        if (ICreature* pHero = HeroOf(lUID)) {
            pHero->AddCrtPropNum(CrtProp::HP, pHero->GetCrtPropNum(CrtProp::MaxHP));
            CViewProxy(pHero->GetView()).HideHP();
        }
    }
}

void CSceneMgrControl::PlaceExtraMonsters(int32_t lCount)
{
    for (int32_t i = 0; i < lCount; ++i) {
        CMonsterCreateInfo info;
        info.lMonsterId = ToInt(MonsterId::FifthSummon);
        // Asked anew for each monster, after the one before has been made. When no tile is left
        // the rest are given up with one line: for a count of 3 and room for 2, it reports 1.
        if (!g_pSceneMgr->GetRandFreeHeroTile(info.ptTile)) {
            KX_ERROR("CSceneMgrControl::PlaceExtraMonsters, no free hero tile for %d monsters %d", lCount - i,
                     ToInt(MonsterId::FifthSummon));
            return;
        }
        if (!g_pResCreateMgr->CreateMonster(info))
            KX_ERROR("CSceneMgrControl::PlaceExtraMonsters, monster %d not made at (%d, %d)",
                     ToInt(MonsterId::FifthSummon), static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
    }
}

void CSceneMgrControl::PlaceLayoutHero(const HeroLayoutRecord& rec)
{
    const POINT ptBase = g_pSceneMgr->GetBasePoint();
    CActorCreateInfo info;
    info.lClass = rec.byClass;
    info.ptTile = POINT{ptBase.x + rec.byX - LAYOUT_OFFSET, ptBase.y + rec.byY - LAYOUT_OFFSET};
    // Tested after the offset is undone against this scene's base, before a hero is made.
    if (!g_pSceneMgr->IsInBattleRect(info.ptTile.x, info.ptTile.y)) {
        KX_ERROR("CSceneMgrControl::PlaceStoredLayout, hero of class %d at (%d, %d) is off the battle", info.lClass,
                 static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
        return;
    }
    ICreature* pHero = g_pResCreateMgr->CreateHero(info);
    if (!pHero) {
        KX_ERROR("CSceneMgrControl::PlaceStoredLayout, hero of class %d not made at (%d, %d)", info.lClass,
                 static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
        return;
    }
    const int32_t lUID = pHero->GetUID();
    // Skills fill the record from the front, so the first 0 ends them.
    for (uint16_t wSkill : rec.wSkills) {
        if (wSkill == 0)
            break;
        // A skill the profile never trained is still the hero's at its first level.
        const int32_t lLevel = std::max(1, g_pUserMgr->GetSkillLv(wSkill));
        // Skill 12 at level 3 becomes key 12003, and untrained it becomes 12001. The largest
        // 16-bit id gives about 65.5 million, well inside 32 bits.
        const int32_t lKey = wSkill * SKILL_KEY_STEP + lLevel;
        GiveSkill(lUID, g_pSkillMgr->GetSkill(lKey), lKey, "PlaceStoredLayout");
    }
}
