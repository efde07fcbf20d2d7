// The records of the scene table (the title scene and every level) and of the wave tables (the
// waves of one level). The script module reads them at start-up and owns them; every other part
// of the game reads them and none changes them.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "platform/win/WinTypes.h"

constexpr int32_t BATTLE_LINE_NUM = 5;
constexpr int32_t SCENE_TEXT_SIZE = 32;  // names with their ending, ".map" or ".mai" included
constexpr int32_t SCENE_HAND_HINTS_MAX = 50;
constexpr int32_t SCENE_HEROES_MAX = 200;
constexpr int32_t SCENE_PREVIEW_MAX = 50;
constexpr int32_t SCENE_PREVIEW_POSITIONS = 169;  // 13 x 13 around the view point
constexpr int32_t SCENE_HERO_COLUMNS = 9;
constexpr int32_t HERO_CLASS_SPECIAL = 4;  // the fifth head, which is no hero class

// By a formation's largest row count (1..5): the centre lines 0..4 it may be sent on, so that
// every row stays on the field. A row count outside 1..5 closes no line.
constexpr int32_t FormationLines[BATTLE_LINE_NUM + 1][BATTLE_LINE_NUM] = {
    {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0},
};

// One kind of monster a sub-cage sends, with how and where.
struct CageMonsterInfo {
    int32_t m_lMonsterId = 0;
    int32_t m_lDelay = 0;      // seconds before its first send
    int32_t m_lRepeatMin = 0;  // seconds between sends, drawn from min..max; both 0 or less: none
    int32_t m_lRepeatMax = 0;
    int32_t m_lLineMask[BATTLE_LINE_NUM] = {1, 1, 1, 1, 1};  // above 0: the line may be taken
    std::vector<int32_t> m_vFormation;  // row counts of formations sent together; empty: one monster
    int32_t m_lWeight = 1;              // how much a send loads its line
    int32_t m_lCount = 1;               // monsters a send makes
    int32_t m_lCost = 1;                // weight x count, paid from the sub-cage's budget
    int32_t m_lTimeCost = 0;            // interval x count, ms
};

// One wave: a stretch of battle seconds and the monsters it sends.
struct SubCageInfo {
    int32_t m_lId = 0;           // asked of the story; given to its monsters as property 7
    int32_t m_lDuration = 0;     // seconds, as written
    int32_t m_lStartSecond = 0;  // battle second it starts at, once its cage is complete
    int32_t m_lSendLimit = 0;    // seconds it may send for
    int32_t m_lInterval = 0;     // ms between spawns
    int32_t m_lMarker = 0;       // level-progress marker: 1 plain, above 1 that monster's figure
    int32_t m_bReset = 0;        // the line loads start again with it
    int32_t m_lProp10 = 0;       // given to its monsters as property 10
    int32_t m_lEndFlag = 0;      // the level's last wave; its monsters get property 5 = this
    int32_t m_bWait = 0;         // it sends only once the field is clear
    int32_t m_lMode = 0;         // -1 burst, 0 single, above 0 a group budget (times the largest cost)
    int32_t m_lRate = 0;         // budget gained per second at its start
    float m_fRateIncrease = 0;   // what the rate grows by each second
    std::vector<CageMonsterInfo> m_vMonsters;
};

// The waves of one level.
struct CageInfo {
    int32_t m_lId = 0;
    int32_t m_lStartDelay = 0;         // seconds of countdown before the first battle second
    int32_t m_lTotalTime = 0;          // seconds: the end of the end-flagged sub-cage
    int32_t m_lEndMonster = 0;         // the monster whose table marks it as a stage's end, 0 none
    std::set<int32_t> m_setMonsters;   // every other monster it sends
    std::vector<int32_t> m_vMonsters;  // the same, for the preview's random picks
    std::vector<SubCageInfo> m_vSubCages;
};

// One row of the scene table.
struct SceneInfo {
    int32_t m_lId = 0;
    int32_t m_lChapter = -1;  // the monster level row
    char m_szName[SCENE_TEXT_SIZE] = {};
    char m_szMapFile[SCENE_TEXT_SIZE] = {};  // with ".map"
    char m_szMapData[SCENE_TEXT_SIZE] = {};  // with ".mai"
    POINT m_ptView{};                        // where the camera starts
    POINT m_ptBase{};                        // the player's base, the camera's battle position
    RECT m_rcBattle{};                       // tiles, all edges included
    int32_t m_lBaseColumn = 0;               // an enemy beyond this column has broken through
    int32_t m_lMusic = 0;
    int32_t m_lStartEnergy = 0;
    int32_t m_lExtraMonsters = 0;       // monsters 98 on free hero tiles
    int32_t m_lLoadingTip = 0;          // below 0 none, 0 a random tech, above 0 that tech
    int32_t m_lLoadingMonster = 0;      // below 1 the loading window shows monster 101
    std::vector<int32_t> m_vHandHints;  // tip ids
    int32_t m_bNoGate = 0;
    int32_t m_bNoSpecialHead = 0;
    int32_t m_bNoThingInfo = 0;
    int32_t m_bPlain = 0;  // no bar decoration, no souls from dying monsters
    int32_t m_bAutoStart = 0;
    int32_t m_lShowLength = 0;
    int32_t m_bKeepLayout = 0;
    int32_t m_bTakeLayout = 0;
    int32_t m_lNewHero = -1;  // class shown at the level end, 4 the special head, -1 none
    int32_t m_lNewSkill = 0;  // skill id shown at the level end, 0 none
    int32_t m_lCageId = 0;
    const CageInfo* m_pCage = nullptr;  // none: the level has no waves
    std::vector<int32_t> m_vHeroes;     // groups of class, column, row, skill keys, 0
    std::vector<int32_t> m_vPreview;    // a monster, its positions, 0, repeated
};
