/*
 * Turns the text description into profiles, one line at a time, and stops at the first bad line
 * with its number and reason. A "fixture" line checks the block before it and appends a new one;
 * the other keys fill the last profile in the output, so their order in the file matters. The end
 * of the file checks the last block. On a bad line the output keeps the blocks read so far, so a
 * caller must look at the result first.
 */
#include "tests/support/FixtureProfiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/TestEnv.h"

namespace test {

namespace {

constexpr int32_t HEROES = 4;
constexpr int32_t CONTAINERS = 5;
constexpr int32_t PLACE_SKILLS = 4;

// The result is false in every case, so a caller sets the reason and fails in one return.
bool Refuse(std::string& strError, int nLine, const std::string& strWhy)
{
    strError = "line " + std::to_string(nLine) + ": " + strWhy;
    return false;
}

// Exactly n integers left on the line.
bool ReadInts(std::istringstream& in, int32_t* pOut, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(in >> pOut[i]))
            return false;
    // A further word means too many values, so "souls 5 x" is refused; so is "souls 5.5", where
    // ".5" is left over.
    std::string strRest;
    return !(in >> strRest);
}

// Needs the whole block, so it runs when the next one starts or the file ends, and the line
// reported is that one, not the block's first.
bool Finish(const SFixtureProfile& p, std::string& strError, int nLine)
{
    if (p.strUser.empty() || p.lFurthest <= 0)
        return Refuse(strError, nLine, "fixture " + std::to_string(p.lScene) + " lacks its user or furthest scene");
    return true;
}

}  // namespace

bool ReadFixtureProfiles(const std::string& strPath, std::vector<SFixtureProfile>& out, std::string& strError)
{
    std::ifstream file(strPath);
    // Returns before the clear, so a missing file leaves the caller's list as it was.
    if (!file)
        return Refuse(strError, 0, "no file " + strPath);
    out.clear();
    std::string strLine;
    int nLine = 0;
    while (std::getline(file, strLine)) {
        ++nLine;
        // A # cuts the line wherever it stands, even inside a name; a line left blank is skipped
        // but still counted.
        if (const size_t nHash = strLine.find('#'); nHash != std::string::npos)
            strLine.erase(nHash);
        std::istringstream in(strLine);
        std::string strKey;
        if (!(in >> strKey))
            continue;
        if (strKey == "fixture") {
            if (!out.empty() && !Finish(out.back(), strError, nLine))
                return false;
            SFixtureProfile p;
            if (!ReadInts(in, &p.lScene, 1) || p.lScene <= 0)
                return Refuse(strError, nLine, "fixture <scene>");
            out.push_back(p);
            continue;
        }
        if (out.empty())
            return Refuse(strError, nLine, "\"" + strKey + "\" before the first fixture");
        // Taken anew for each line, because appending a fixture can move the profiles in memory.
        SFixtureProfile& p = out.back();
        int32_t al[6] = {};
        if (strKey == "user") {
            if (!(in >> p.strUser) || p.strUser.size() > 12)
                return Refuse(strError, nLine, "user <name of at most 12 characters>");
        } else if (strKey == "furthest") {
            // Zero or less passes here and is refused when the block ends.
            if (!ReadInts(in, &p.lFurthest, 1))
                return Refuse(strError, nLine, "furthest <scene>");
        } else if (strKey == "souls") {
            if (!ReadInts(in, &p.lSouls, 1) || p.lSouls < 0)
                return Refuse(strError, nLine, "souls <count>");
        } else if (strKey == "flags") {
            if (!ReadInts(in, al, 2) || al[0] < 0 || al[0] > 255 || al[1] < 0 || al[1] > 255)
                return Refuse(strError, nLine, "flags <user value 2> <user value 3>, each 0..255");
            p.lFlag2 = al[0];
            p.lFlag3 = al[1];
        } else if (strKey == "hero") {
            if (!ReadInts(in, al, 3) || al[0] < 0 || al[0] >= HEROES || al[1] < 0 || al[1] > 255)
                return Refuse(strError, nLine, "hero <class 0..3> <level 0..255> <experience>");
            // A second line for the same class replaces the first, while skills and goods are
            // appended, repeats included.
            p.aHeroes[al[0]] = SFixtureHero{al[1], al[2]};
        } else if (strKey == "skill") {
            if (!ReadInts(in, al, 3) || al[0] <= 0 || al[1] < 1 || al[1] > 255)
                return Refuse(strError, nLine, "skill <id> <level 1..255> <souls>");
            p.vSkills.push_back(SFixtureSkill{al[0], al[1], al[2]});
        } else if (strKey == "goods") {
            if (!ReadInts(in, al, 6) || al[0] < 0 || al[0] >= CONTAINERS || al[1] < 0 || al[2] <= 0 || al[2] > 65535)
                return Refuse(strError, nLine, "goods <container 0..4> <location> <id> <attack> <defence> <hp>");
            SFixtureGoods g{al[0], al[1], al[2], {al[3], al[4], al[5]}};
            for (int32_t v : g.alAttr)
                if (v < 0 || v > 65535)
                    return Refuse(strError, nLine, "a goods attribute is 0..65535");
            p.vGoods.push_back(g);
        } else if (strKey == "layout") {
            if (!ReadInts(in, al, 2) || al[0] <= 0 || al[1] < 0 || al[1] > 65535)
                return Refuse(strError, nLine, "layout <scene> <energy 0..65535>");
            p.lLayoutScene = al[0];
            p.lLayoutEnergy = al[1];
        } else if (strKey == "place") {
            SFixturePlace place;
            // A layout line takes only scenes above zero, so zero here means none has come yet.
            if (p.lLayoutScene == 0)
                return Refuse(strError, nLine, "\"place\" before its \"layout\"");
            if (!(in >> place.lClass >> place.lColumn >> place.lRow) || place.lClass < 0 || place.lClass >= HEROES ||
                place.lColumn < 1 || place.lColumn > 9 || place.lRow < 1 || place.lRow > 5)
                return Refuse(strError, nLine, "place <class 0..3> <column 1..9> <row 1..5> <skill id>...");
            for (int32_t lSkill; in >> lSkill;)
                place.vSkills.push_back(lSkill);
            // The loop above stops at the line's end or at a word that is no number, and eof tells
            // which: "place 0 3 2 304 x" stops at x and is refused. No skill ids at all is
            // accepted.
            if (!in.eof() || place.vSkills.size() > PLACE_SKILLS ||
                std::any_of(place.vSkills.begin(), place.vSkills.end(), [](int32_t l) { return l <= 0 || l > 65535; }))
                return Refuse(strError, nLine, "place: at most four skill ids, each 1..65535");
            p.vLayout.push_back(place);
        } else {
            return Refuse(strError, nLine, "unknown key \"" + strKey + "\"");
        }
    }
    // A file of blank lines and comments fails here, which also keeps back() below off an empty
    // list.
    if (out.empty())
        return Refuse(strError, nLine, "no fixture");
    return Finish(out.back(), strError, nLine);
}

std::string FixtureDescription()
{
    return std::string(SourceFolder()) + "/tests/data/play/fixtures.txt";
}

std::string FixtureFolder(int32_t lScene)
{
    // The scene number names the subfolder, so scene 7 ends in "/7/UserData".
    return std::string(CORVANE_TEST_FIXTURE_DIR) + "/" + std::to_string(lScene) + "/UserData";
}

}  // namespace test
