// The text of a .res table written from rows, so a test names only the records it asserts on:
// each row is `Name : kind #id { Key = value ... }` with its levels inside it.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

using ResFields = std::vector<std::pair<std::string, std::string>>;

struct ResRow {
    std::string strName;
    std::string strKind;  // "effect", "status" or "level"
    int32_t lId = 0;
    ResFields vFields;
    std::vector<ResRow> vLevels;
};

inline void AppendResRow(std::string& str, const ResRow& row, const std::string& strIndent)
{
    str += strIndent + row.strName + " : " + row.strKind + " #" + std::to_string(row.lId) + " {\n";
    for (const auto& [strKey, strValue] : row.vFields)
        str += strIndent + "    " + strKey + " = " + strValue + "\n";
    for (const ResRow& level : row.vLevels)
        AppendResRow(str, level, strIndent + "    ");
    str += strIndent + "}\n";
}

inline std::string ResText(const std::vector<ResRow>& vRows)
{
    std::string str;
    for (const ResRow& row : vRows)
        AppendResRow(str, row, "");
    return str;
}

inline ResRow LevelRow(std::string strName, int32_t lId, ResFields vFields)
{
    return {std::move(strName), "level", lId, std::move(vFields), {}};
}

inline ResRow ParamsLevelRow(std::string strName, int32_t lId, std::string strParams)
{
    return LevelRow(std::move(strName), lId, {{"Params", std::move(strParams)}});
}

// An effect of a type, with its params when it has them; its levels carry their own.
inline ResRow EffectRow(std::string strName, int32_t lId, int32_t lTypeId, std::string strParams = "",
                        std::vector<ResRow> vLevels = {})
{
    ResFields vFields{{"TypeID", std::to_string(lTypeId)}};
    if (!strParams.empty())
        vFields.emplace_back("Params", std::move(strParams));
    return {std::move(strName), "effect", lId, std::move(vFields), std::move(vLevels)};
}

inline ResRow StatusRow(std::string strName, int32_t lId, ResFields vFields, std::vector<ResRow> vLevels = {})
{
    return {std::move(strName), "status", lId, std::move(vFields), std::move(vLevels)};
}

// A status of that time (-1 lasts until taken off), then the fields after it.
inline ResRow TimedStatusRow(std::string strName, int32_t lId, std::string strTime, ResFields vAfter = {})
{
    ResFields vFields{{"Time", std::move(strTime)}};
    vFields.insert(vFields.end(), vAfter.begin(), vAfter.end());
    return StatusRow(std::move(strName), lId, std::move(vFields));
}

inline ResRow LastingStatusRow(std::string strName, int32_t lId, ResFields vAfter = {})
{
    return TimedStatusRow(std::move(strName), lId, "-1", std::move(vAfter));
}

// A status that puts up the hide statuses as it goes: show 1 when its time runs out, 2 at any
// stop.
inline ResRow FollowedStatusRow(std::string strName, int32_t lId, int32_t lShow, std::string strTime,
                                std::string strHide, std::string strEffect = "")
{
    ResFields vFields{{"ShowHideStatus", std::to_string(lShow)}, {"Time", std::move(strTime)}};
    if (!strEffect.empty())
        vFields.emplace_back("Effect", std::move(strEffect));
    vFields.emplace_back("HideStatus", std::move(strHide));
    return StatusRow(std::move(strName), lId, std::move(vFields));
}

// A status of lasting levels named L and the level's last digit, by default any number of them
// held at once.
inline ResRow LevelledStatusRow(std::string strName, int32_t lId, const std::vector<int32_t>& vLevelIds,
                                ResFields vFields = {{"ReplaceExistNum", "0"}})
{
    std::vector<ResRow> vLevels;
    for (int32_t lLevel : vLevelIds)
        vLevels.push_back(LevelRow("L" + std::to_string(lLevel % 10), lLevel, {{"Time", "-1"}}));
    return StatusRow(std::move(strName), lId, std::move(vFields), std::move(vLevels));
}

// The flagged statuses the flag clearing is tried on: flags 1 and 3, and flag 1 alone.
inline ResRow BothFlagsStatusRow(int32_t lId)
{
    return StatusRow("Both", lId, {{"Flags", "1, 3"}, {"ReplaceExistNum", "0"}, {"Time", "-1"}});
}

inline ResRow OneFlagStatusRow(int32_t lId)
{
    return StatusRow("One", lId, {{"Flags", "1"}, {"ReplaceExistNum", "0"}, {"Time", "-1"}});
}

}  // namespace test
