// Enhancement records: records applied one after the other to skill parameters, absolute and
// per-mille changes, list changes, uncovered kinds, and values past 32 bits. Parameters reach
// their kinds through the change-type tables, as the skill reads them.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "combat/SkillEnhance.h"
#include "combat/SkillParam.h"

namespace {

// What one enhancement record does: the operation (add, subtract or set), whether its number is
// absolute or per mille, and the values. Integer parameters use only the first value; list
// parameters use them all.
struct RecordSpec {
    int32_t lChangeType;
    int32_t lProType;
    std::vector<int32_t> vecValue;
};

// A skill record covering only the kind of one parameter.
std::unique_ptr<CSkillEnhance> MakeRecord(int32_t lKind, const RecordSpec& spec)
{
    // Sized for the skill kinds, so valid kinds run from 0 to SKILL_CG_KINDS - 1. A parameter
    // without a kind arrives here as SKILL_CG_KINDS itself, and SetKindValue then stores nothing.
    auto p = std::make_unique<CSkillEnhance>(SKILL_CG_KINDS);
    p->SetChangeType(spec.lChangeType);
    p->SetChangeProType(spec.lProType);
    p->SetKindValue(lKind, spec.vecValue);
    return p;
}

// Every record in order, each on the result of the one before.
int32_t ApplyAll(SkillParamId id, int32_t lValue, const std::vector<RecordSpec>& specs)
{
    // The table turns a parameter index into a kind. Both the record and the Apply call below use
    // that same kind, so a case fails to change its value only through the record's own rules.
    const int32_t lKind = ST_SkillChangeType_Table[id];
    for (const RecordSpec& spec : specs) {
        // Apply changes lValue in place, which is what chains the records. The temporary record
        // lives until the end of this statement, so it is still valid during the call.
        MakeRecord(lKind, spec)->Apply(lKind, lValue);
    }
    return lValue;
}

// List counterpart of ApplyAll, going through the list table and ApplyVec. The list is taken by
// value, so the case's own input stays intact.
std::vector<int32_t> ApplyAllVec(SkillListId id, std::vector<int32_t> vec, const std::vector<RecordSpec>& specs)
{
    const int32_t lKind = ST_SkillVecChangeType_Table[id];
    for (const RecordSpec& spec : specs) {
        MakeRecord(lKind, spec)->ApplyVec(lKind, vec);
    }
    return vec;
}

constexpr int32_t ABS = 0;
// The change is the current value times the number, divided by 1000, so 200 means a fifth of
// whatever earlier records left.
constexpr int32_t PERMILLE = 1;

TEST(SkillEnhance, ChangesIntegerParametersInRecordOrder)
{
    struct Case {
        const char* name;
        SkillParamId id;
        int32_t lValue;
        std::vector<RecordSpec> specs;
        int32_t lExpected;
    };
    // Order matters because per mille works on the running value: 100 + 20 + 5 gives 125, but 100
    // + 5 = 105 and 105 + 21 gives 126. Truncation shows with -3: half of it is -1.5, cut to -1,
    // and -3 - (-1) is -2; rounding down would give -1. Change types 0 and 4 match no operation
    // and leave the value as it was.
    const Case cases[] = {
        {"per mille add", SkillParam::Dam, 100, {{ENHANCE_ADD, PERMILLE, {200}}}, 120},
        {"per mille then absolute", SkillParam::Dam, 100,
         {{ENHANCE_ADD, PERMILLE, {200}}, {ENHANCE_ADD, ABS, {5}}}, 125},
        {"absolute then per mille", SkillParam::Dam, 100,
         {{ENHANCE_ADD, ABS, {5}}, {ENHANCE_ADD, PERMILLE, {200}}}, 126},
        {"per mille subtract", SkillParam::ColdTime, 3000, {{ENHANCE_SUB, PERMILLE, {500}}}, 1500},
        {"absolute subtract", SkillParam::Cure, 40, {{ENHANCE_SUB, ABS, {50}}}, -10},
        {"set ignores per mille", SkillParam::GunShotWidth, 1, {{ENHANCE_SET, PERMILLE, {2}}}, 2},
        {"only the first value counts", SkillParam::Dam, 100, {{ENHANCE_ADD, ABS, {5, 50}}}, 105},
        {"no damage stays no damage", SkillParam::Dam, -1, {{ENHANCE_ADD, PERMILLE, {500}}}, -1},
        {"per mille truncates toward zero", SkillParam::Dam, -3, {{ENHANCE_SUB, PERMILLE, {500}}}, -2},
        {"change type missing", SkillParam::Dam, 100, {{0, ABS, {50}}}, 100},
        {"unknown change type", SkillParam::Dam, 100, {{4, ABS, {50}}}, 100},
        {"empty list covers nothing", SkillParam::Dam, 100, {{ENHANCE_SET, ABS, {}}}, 100},
        {"parameter without a kind", SkillParam::AttackNum, 1, {{ENHANCE_SET, ABS, {9}}}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyAll(c.id, c.lValue, c.specs), c.lExpected) << c.name;
    }
}

TEST(SkillEnhance, LeavesKindsItDoesNotCoverAlone)
{
    // Covers the Cure kind only, with a set to 7, so a record that wrongly applied itself to Dam
    // would show up as 7 instead of 100.
    auto p = MakeRecord(ST_SkillChangeType_Table[SkillParam::Cure], {ENHANCE_SET, ABS, {7}});
    int32_t lDam = 100;
    p->Apply(ST_SkillChangeType_Table[SkillParam::Dam], lDam);
    EXPECT_EQ(lDam, 100);
    // One below the range, one past its end, and the largest index. Each must be turned away
    // before it is used to index the record's kinds.
    for (int32_t lKind : {-1, SKILL_CG_KINDS, INT_MAX}) {
        int32_t l = 100;
        p->Apply(lKind, l);
        EXPECT_EQ(l, 100) << lKind;
        std::vector<int32_t> vec{1};
        p->ApplyVec(lKind, vec);
        EXPECT_EQ(vec, std::vector<int32_t>{1}) << lKind;
    }
}

// Damage of a strong hero times a large factor does not fit 32 bits on the way.
TEST(SkillEnhance, ProductsPast32BitsKeepTheirValueOrSaturate)
{
    struct Case {
        const char* name;
        int32_t lValue;
        RecordSpec spec;
        int32_t lExpected;
    };
    // In the first case 2000000 * 2000 is 4000000000, above INT_MAX, yet dividing by 1000 gives
    // 4000000 and the sum 6000000 fits. The product therefore has to be formed in a wider type,
    // and only the final result is clamped. In the last case 0 - INT_MIN is 2147483648, one more
    // than INT_MAX, so negating the value in 32 bits would already overflow.
    const Case cases[] = {
        {"product past 32 bits, result fits", 2000000, {ENHANCE_ADD, PERMILLE, {2000}}, 6000000},
        {"negative product past 32 bits", -2000000, {ENHANCE_SUB, PERMILLE, {-2000}}, -6000000},
        {"sum past the top", INT_MAX - 10, {ENHANCE_ADD, ABS, {100}}, INT_MAX},
        {"difference past the bottom", INT_MIN + 10, {ENHANCE_SUB, ABS, {100}}, INT_MIN},
        {"per mille past the top", 1000000000, {ENHANCE_ADD, PERMILLE, {3000}}, INT_MAX},
        {"per mille past the bottom", -2000000000, {ENHANCE_ADD, PERMILLE, {1000}}, INT_MIN},
        {"subtracting the lowest value", 0, {ENHANCE_SUB, ABS, {INT_MIN}}, INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyAll(SkillParam::Dam, c.lValue, {c.spec}), c.lExpected) << c.name;
    }
}

TEST(SkillEnhance, ChangesListParameters)
{
    using Vec = std::vector<int32_t>;
    struct Case {
        const char* name;
        SkillListId id;
        Vec vec;
        std::vector<RecordSpec> specs;
        Vec expected;
    };
    // Subtract takes one entry per value, searching from the front: {7001, 7002, 7001} less 7001
    // leaves {7002, 7001}, and a second 7001 leaves {7002}. The order of the remaining entries is
    // kept.
    const Case cases[] = {
        {"add appends in order", SkillList::StatusIDBad, {7001}, {{ENHANCE_ADD, ABS, {2001, 3001}}},
         {7001, 2001, 3001}},
        {"subtract removes the first equal entry", SkillList::StatusIDBad, {7001, 7002, 7001},
         {{ENHANCE_SUB, ABS, {7001}}}, {7002, 7001}},
        {"each value removes one entry", SkillList::StatusIDBad, {7001, 7002, 7001},
         {{ENHANCE_SUB, ABS, {7001, 7001}}}, {7002}},
        {"a value without an entry removes nothing", SkillList::StatusIDHelp, {7001}, {{ENHANCE_SUB, ABS, {9}}},
         {7001}},
        {"set copies and ignores per mille", SkillList::SelfStatusID, {1, 2}, {{ENHANCE_SET, PERMILLE, {10001}}},
         {10001}},
        {"records in order", SkillList::StatusIDBad, {7001},
         {{ENHANCE_SET, ABS, {1001}}, {ENHANCE_ADD, ABS, {2001}}}, {1001, 2001}},
        {"change type missing", SkillList::StatusIDBad, {7001}, {{0, ABS, {7001}}}, {7001}},
        {"empty list covers nothing", SkillList::StatusIDBad, {7001}, {{ENHANCE_SET, ABS, {}}}, {7001}},
        {"list without a kind", SkillList::SummonMst, {101}, {{ENHANCE_SET, ABS, {103}}}, {101}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyAllVec(c.id, c.vec, c.specs), c.expected) << c.name;
    }
}

TEST(SkillEnhance, NamesTheSkillsItApplies)
{
    CSkillEnhance rec(SKILL_CG_KINDS);
    // Before SetChangeSkill the record names no skill, and 0 is no exception.
    EXPECT_FALSE(rec.HasSkill(0));
    rec.SetChangeSkill({101, 102});
    EXPECT_TRUE(rec.HasSkill(101));
    EXPECT_TRUE(rec.HasSkill(102));
    EXPECT_FALSE(rec.HasSkill(103));
}

TEST(SkillEnhance, FreshRecordCoversNoKind)
{
    // The kind count comes from the constructor, so one class serves both skill records and
    // skill-object records.
    for (int32_t lKinds : {SKILL_CG_KINDS, SKILL_OBJ_CG_KINDS}) {
        CSkillEnhance rec(lKinds);
        EXPECT_EQ(rec.GetKindNum(), lKinds);
        for (int32_t k = 0; k < lKinds; ++k) {
            int32_t l = 5;
            rec.Apply(k, l);
            EXPECT_EQ(l, 5) << lKinds << " kind " << k;
        }
    }
    // Values for a kind past the record's end go nowhere.
    CSkillEnhance rec(SKILL_OBJ_CG_KINDS);
    // Kinds count from 0, so the count itself is the first index past the end. Both the setter and
    // IsCovered have to accept it without touching storage.
    rec.SetKindValue(SKILL_OBJ_CG_KINDS, {1});
    EXPECT_FALSE(rec.IsCovered(SKILL_OBJ_CG_KINDS));
}

// A parameter changes through the kind whose script key is its own name.
TEST(SkillEnhance, EveryChangeableParameterMapsToTheKindOfItsName)
{
    // Pairs an index into a change-type table with the script key expected for the kind found
    // there.
    struct Named {
        int32_t lIndex;
        const char* szKey;
    };
    const Named params[] = {
        {SkillParam::ObjCampUse, "ObjCampUse"},
        {SkillParam::ObjCampAttack, "ObjCampAttack"},
        {SkillParam::NeedTargerHPEnemy, "NeedTargerHPEnemy"},
        {SkillParam::NeedTargerHPFriend, "NeedTargerHPFriend"},
        {SkillParam::GunShotWidth, "GunShotWidth"},
        {SkillParam::GunShotMin, "GunShotMin"},
        {SkillParam::GunShotMax, "GunShotMax"},
        {SkillParam::ColdTime, "ColdTime"},
        {SkillParam::Time, "Time"},
        {SkillParam::Dam, "Dam"},
        {SkillParam::DamCoeffient, "DamCoeffient"},
        {SkillParam::Cure, "Cure"},
        {SkillParam::CureCoeffient, "CureCoeffient"},
    };
    const Named lists[] = {
        {SkillList::SelfStatusID, "SelfStatusID"},
        {SkillList::StatusIDBad, "StatusIDBad"},
        {SkillList::StatusIDHelp, "StatusIDHelp"},
    };
    // Skill-object record indexes.
    const Named objParams[] = {
        {4, "MagicIDRun"},          {5, "MagicIDExplode"},   {6, "MagicIDBeHit"},     {7, "MagicIDBeHelp"},
        {11, "Fly_PierceProEnemy"}, {12, "Fly_PierceProFriend"}, {13, "Fly_TailMagicID"},
        {14, "Fly_LeaveMagicID"},   {15, "Fly_BeginType"},   {16, "Fly_TimeTile"},    {17, "Fly_AddTime"},
        {18, "Fly_MagicDis"},       {19, "Fly_JumpDis"},     {20, "Fly_MagicFrameRand"},
    };

    // Checks a table both ways: listed indexes must lead to a kind with their own name, and the
    // remaining ones must hold lNoKind, so a new mapping fails until it is listed.
    auto check = [](const auto& named, const int32_t* pTable, int32_t lCount, const char* const* pNames,
                    int32_t lNoKind, int32_t lFirstKind, const char* szTable) {
        std::vector<bool> vecNamed(static_cast<size_t>(lCount));
        for (const Named& n : named) {
            vecNamed[static_cast<size_t>(n.lIndex)] = true;
            const int32_t lKind = pTable[n.lIndex];
            // The range is asserted before lKind indexes pNames. A failed ASSERT returns from this
            // lambda only, so the other tables are still checked.
            ASSERT_GE(lKind, lFirstKind) << szTable << " " << n.szKey;
            ASSERT_LT(lKind, lNoKind) << szTable << " " << n.szKey;
            EXPECT_STREQ(pNames[lKind], n.szKey) << szTable;
        }
        for (int32_t i = 0; i < lCount; ++i) {
            if (!vecNamed[static_cast<size_t>(i)]) {
                EXPECT_EQ(pTable[i], lNoKind) << szTable << " index " << i;
            }
        }
    };
    check(params, ST_SkillChangeType_Table, SkillParam::Count, ST_strSkillCGParamName, SKILL_CG_KINDS, 0,
          "skill");
    // Lists share the name table and the no-kind value with the integer parameters, but their
    // kinds start at 13, after the thirteen integer kinds listed above.
    check(lists, ST_SkillVecChangeType_Table, SkillList::Count, ST_strSkillCGParamName, SKILL_CG_KINDS, 13,
          "skill lists");
    check(objParams, ST_SkillObjChangeType_Table, SKILL_OBJ_PARAMS, ST_strSkillObjCGParamName,
          SKILL_OBJ_CG_KINDS, 0, "skill object");
}

}  // namespace
