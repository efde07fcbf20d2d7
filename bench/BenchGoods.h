// Goods made as a drop would make them, with the two values the tooltips compare.
#pragma once
#include <cstdint>

#include "world/Goods.h"
#include "world/MapThing.h"

namespace bench {

inline CGoods* MakeGoods(int32_t lId, uint16_t wDefense, uint16_t wHP)
{
    CGoodsData data;
    data.wGoodsId = static_cast<uint16_t>(lId);
    data.wAttr[1] = wDefense;
    data.wAttr[2] = wHP;
    auto* pGoods = new CGoods;
    if (pGoods->Create(&data, sizeof(data)))
        return pGoods;
    IMapThing::Destroy(pGoods);
    return nullptr;
}

}  // namespace bench
