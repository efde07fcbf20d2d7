// An enhancement record: one level of a passive skill's change to other skills. A hero's skill
// slot carries the records that name its skill, and every parameter read through the slot
// passes through them in the slot's order, each working on the result of the one before.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// Change types of a record; any other value changes nothing.
constexpr int32_t ENHANCE_ADD = 1;
constexpr int32_t ENHANCE_SUB = 2;
constexpr int32_t ENHANCE_SET = 3;

class CSkillEnhance {
public:
    // 16 kinds for skill records, 14 for skill-object records (SkillParam.h).
    explicit CSkillEnhance(int32_t lKindNum);
    virtual ~CSkillEnhance() = default;
    CSkillEnhance(const CSkillEnhance&) = delete;
    CSkillEnhance& operator=(const CSkillEnhance&) = delete;

    // The record applies to the levels of this skill id.
    bool HasSkill(int32_t lSkillID) const;
    // Changes an integer parameter of the given kind; nothing when the kind is not covered.
    void Apply(int32_t lKind, int32_t& lValue) const;
    // Changes a list parameter of the given kind; the per-mille flag plays no part.
    void ApplyVec(int32_t lKind, std::vector<int32_t>& vec) const;

    // Filled once by the script reader.
    void SetChangeSkill(std::vector<int32_t> vec) { m_vecChangeSkill = std::move(vec); }
    void SetChangeType(int32_t lType) { m_lChangeType = lType; }
    void SetChangeProType(int32_t lProType) { m_lChangeProType = lProType; }
    // The values under a kind's key; an empty list leaves the kind uncovered. Kinds outside
    // the record are ignored.
    void SetKindValue(int32_t lKind, std::vector<int32_t> vec);

    int32_t GetKindNum() const { return m_lKindNum; }
    bool IsCovered(int32_t lKind) const;

private:
    std::vector<int32_t> m_vecChangeSkill;
    int32_t m_lChangeType = ENHANCE_ADD;
    int32_t m_lChangeProType = 0;  // non-zero: the values are per mille of the current value
    int32_t m_lKindNum;
    std::vector<std::vector<int32_t>> m_vecKindValue;  // per kind; empty: not covered
};
