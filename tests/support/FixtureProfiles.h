// The profiles the play-through's later stretches start from, as tests/data/play/fixtures.txt
// describes them: one block per fixture, named by the level the player arrives at. The build
// writes each through the game's own save writer into FixtureFolder(scene) (make_fixtures).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct SFixtureHero {
    int32_t lLevel = 0;  // 0: not unlocked yet
    int32_t lExp = 0;
};

struct SFixtureSkill {
    int32_t lId = 0;
    int32_t lLevel = 0;
    int32_t lSouls = 0;  // trained towards the next level
};

struct SFixtureGoods {
    int32_t lContainer = 0;  // 0..3 a hero's equipment, 4 the bag
    int32_t lLocation = 0;
    int32_t lGoodsId = 0;
    int32_t alAttr[3] = {};  // attack, defence, max HP
};

// A hero of the battle layout a won level kept, placed as the scene table places its heroes.
struct SFixturePlace {
    int32_t lClass = 0;   // 0..3
    int32_t lColumn = 0;  // 1..9 from the battle's right edge
    int32_t lRow = 0;     // 1..5 from the top
    std::vector<int32_t> vSkills;  // skill ids, at most four
};

struct SFixtureProfile {
    int32_t lScene = 0;
    std::string strUser;
    int32_t lFurthest = 0;  // user value 1
    int32_t lSouls = 0;     // user value 0
    int32_t lFlag2 = 0;     // user value 2: the main bar shows its skill page button
    int32_t lFlag3 = 0;     // user value 3: and its bag button
    SFixtureHero aHeroes[4];
    std::vector<SFixtureSkill> vSkills;
    std::vector<SFixtureGoods> vGoods;
    int32_t lLayoutScene = 0;  // 0: no layout kept
    int32_t lLayoutEnergy = 0;
    std::vector<SFixturePlace> vLayout;
};

// The blocks of the description; false with the line and the reason for a line that does not
// read, or a block without its user or furthest scene.
bool ReadFixtureProfiles(const std::string& strPath, std::vector<SFixtureProfile>& out, std::string& strError);

// The checked-in description.
std::string FixtureDescription();
// Where the build wrote the fixture's UserData folder (Users.dat and the user's save).
std::string FixtureFolder(int32_t lScene);

}  // namespace test
