// The goods tables the goods and box tests read: six level rows with soul bases of their own,
// the seven type names, and grade rows whose class factors are all 1, so that each goods range
// comes from its type factor f alone: (f x 2 / 3, f x 3 / 2) thousandths.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "world/ConfigMgr.h"

namespace test {

// By level row, which is also the goods grade.
constexpr std::array<int32_t, MONSTER_LV_ROWS> GOODS_SOUL_BASE = {5, 7, 11, 13, 17, 19};

inline std::string GoodsMonsterLvTable()
{
    // Index, HP base, attack base, soul base, drop base.
    std::string str;
    for (int32_t r = 0; r < MONSTER_LV_ROWS; ++r)
        str += std::to_string(r) + "\t1\t1\t" + std::to_string(GOODS_SOUL_BASE[static_cast<size_t>(r)]) + "\t1\n";
    return str;
}

inline std::string GoodsTypeTable()
{
    std::string str;
    for (int t = 0; t < GOODS_TYPES; ++t) {
        str += "type" + std::to_string(t);
        for (int k = 0; k < GOODS_TYPE_SLOTS; ++k)
            str += "\tzh\ten";
        str += "\n";
    }
    return str;
}

// Every grade alike: the looks of classes 0..3, then for each attribute the class factors and
// the factors of types 0..6.
inline std::string GoodsLvTable(const std::array<int32_t, GOODS_TYPES>& typeFactors)
{
    std::string str;
    for (int g = 1; g <= GOODS_GRADES; ++g) {
        str += std::to_string(g) + "\t10666\t10667\t10668\t10665";
        for (int a = 0; a < GOODS_ATTRS; ++a) {
            str += "\t1\t1\t1\t1";
            for (int32_t f : typeFactors)
                str += "\t" + std::to_string(f);
        }
        str += "\n";
    }
    return str;
}

// Goods rows (label, id, type, grade, stored class) of every grade, class and type a drop may
// ask for; amulets and rings are any class's.
inline std::string EveryGoodsTable()
{
    std::string str;
    for (int g = 1; g <= GOODS_GRADES; ++g) {
        for (int t = 0; t < GOODS_TYPES; ++t) {
            for (int c = 0; c < (t >= 5 ? 1 : HERO_CLASSES); ++c) {
                const int32_t lId = CConfigMgr::MakeGoodsId(g, c, t);
                str += "g\t" + std::to_string(lId) + "\t" + std::to_string(t) + "\t" + std::to_string(g) + "\t" +
                       std::to_string(t >= 5 ? 0 : c + 1) + "\n";
            }
        }
    }
    return str;
}

// The four goods tables a drop reads, by file name: every goods of every grade, each type at
// the same level factor.
inline std::vector<std::pair<const char*, std::string>> EveryGoodsTables()
{
    return {{"MonsterLv.cse", GoodsMonsterLvTable()},
            {"GoodsType.cse", GoodsTypeTable()},
            {"GoodsLv.cse", GoodsLvTable({3000, 3000, 3000, 3000, 3000, 3000, 3000})},
            {"Goods.cse", EveryGoodsTable()}};
}

}  // namespace test
