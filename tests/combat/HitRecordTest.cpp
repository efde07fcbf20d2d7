// The hit record as event listeners receive it: the bytes of a fresh record, and status lists
// longer than the record holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "combat/SkillHitRecord.h"

namespace {

void PutInt32(uint8_t* p, int32_t l)
{
    const uint32_t u = static_cast<uint32_t>(l);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(u >> (8 * i));
    }
}

TEST(HitRecord, FreshRecordIsZeroButCampAndFactors)
{
    uint8_t expected[144] = {};
    PutInt32(expected + 8, 2);      // camp
    PutInt32(expected + 24, 1000);  // damage factor
    PutInt32(expected + 88, 1000);  // cure factor

    const CSkillHitRecord rec;
    uint8_t bytes[sizeof(CSkillHitRecord)];
    std::memcpy(bytes, &rec, sizeof(bytes));
    for (size_t i = 0; i < sizeof(bytes); ++i) {
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    }
}

// The magic id follows each list; a long list must not run into it.
TEST(HitRecord, StatusListsKeepTheirFirstTen)
{
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        int32_t lExpectedNum;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"three", {1001, 2001, 3001}, 3},
        {"exactly ten", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {"twelve", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10},
    };
    for (const Case& c : cases) {
        CSkillHitRecord rec;
        rec.m_lHitMagic = 95001;
        rec.m_lHelpMagic = 95002;
        rec.m_llCure = 7;
        rec.m_lBeHitSound = 2001;
        rec.SetBadStatus(c.ids);
        rec.SetHelpStatus(c.ids);

        EXPECT_EQ(rec.m_lBadStatusNum, c.lExpectedNum) << c.name;
        EXPECT_EQ(rec.m_lHelpStatusNum, c.lExpectedNum) << c.name;
        for (int32_t i = 0; i < HIT_STATUS_MAX; ++i) {
            const int32_t lWant = i < c.lExpectedNum ? c.ids[static_cast<size_t>(i)] : 0;
            EXPECT_EQ(rec.m_BadStatus[i], lWant) << c.name << " bad " << i;
            EXPECT_EQ(rec.m_HelpStatus[i], lWant) << c.name << " help " << i;
        }
        EXPECT_EQ(rec.m_lHitMagic, 95001) << c.name;
        EXPECT_EQ(rec.m_llCure, 7) << c.name;
        EXPECT_EQ(rec.m_lHelpMagic, 95002) << c.name;
        EXPECT_EQ(rec.m_lBeHitSound, 2001) << c.name;
    }
}

}  // namespace
