// The definitions read from Effect.res and Status.res: one record per full id (main id × 1000 +
// level), owned by the status script and shared read-only by every instance.
#pragma once
#include <cstdint>
#include <vector>

constexpr int32_t STATUS_ID_SCALE = 1000;

constexpr int32_t StatusMainOf(int32_t lID)
{
    return lID / STATUS_ID_SCALE;
}

constexpr int32_t StatusLevelOf(int32_t lID)
{
    return lID % STATUS_ID_SCALE;
}

struct ST_EffectInfo {
    int32_t lID = 0;
    int32_t lMainID = 0;
    int32_t lLevel = 0;
    int32_t lEffectEndStatus = 0;  // kept from the file; no effect reads it
    int32_t lTypeID = 0;
    std::vector<int32_t> vecParams;
};

struct ST_StatusInfo {
    int32_t lID = 0;
    int32_t lMainID = 0;
    int32_t lLevel = 0;
    int32_t lFlags = 0;  // bit n-1 for flag number n
    int32_t lReplaceExistNum = 1;
    int32_t lReplaceType = 1;
    int32_t lShowHideStatus = 0;  // 1 follow-ups when the time runs out, 2 on any stop
    int32_t lLightEffect = 0;
    int32_t lAddRand = 0;  // per mille; 0 or less always
    int32_t lTime = 0;     // ms; negative lasts until removed
    int32_t lTimeDown = 0;
    int32_t lEffDown = 0;
    std::vector<int32_t> vecEffect;
    std::vector<int32_t> vecHideStatus;
};
