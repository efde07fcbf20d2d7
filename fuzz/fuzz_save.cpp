// Save files from arbitrary bytes, read into a profile whose goods come from the sample set's
// goods tables. What the check says must be what the reading does; a file that loads is saved
// again, and that save loads back into a second profile equal field by field.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/MemStream.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "scene/SceneMgr.h"
#include "scene/UserData.h"
#include "tools/MemFileSystem.h"
#include "tools/PakWriter.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"
#include "world/ThingMgr.h"

namespace {

void Check(bool b)
{
    if (!b)
        __builtin_trap();
}

// The goods tables as the packs hold them (GBK), read into the game's configuration.
void LoadGoodsTables()
{
    tools::MemFileSystem files;
    kx::CScriptUpdateMgr loader(nullptr);
    loader.SetSource(&files);
    for (const char* szName : {"MonsterLv.cse", "GoodsType.cse", "GoodsLv.cse", "Goods.cse"}) {
        std::ifstream in(std::string(CORVANE_SAMPLE_SCRIPTS) + "/" + szName, std::ios::binary);
        const std::string strUtf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string strGbk;
        Check(!strUtf8.empty() && tools::Utf8ToGbk(strUtf8, strGbk));
        files.Add(szName, std::vector<uint8_t>(strGbk.begin(), strGbk.end()));
        Check(loader.LoadScript(szName, g_pConfigMgr, 0));
    }
}

struct Profiles {
    CUserData first;
    CUserData second;
    Profiles()
    {
        // Goods register with the scene's things: the scene manager must be there.
        Check(g_pSceneMgr != nullptr && g_pThingMgr->Init());
        LoadGoodsTables();
        Check(first.CreateContainers() && second.CreateContainers());
    }
};

std::string GoodsText(const CGoods* pGoods)
{
    if (!pGoods)
        return "";
    const CGoodsData data = pGoods->GetData();
    return std::to_string(data.wGoodsId) + "@" + std::to_string(data.byLocation) + ":" + std::to_string(data.wAttr[0]) +
           "/" + std::to_string(data.wAttr[1]) + "/" + std::to_string(data.wAttr[2]);
}

void CheckSame(const CUserData& a, const CUserData& b)
{
    for (int32_t t = 0; t < 4; ++t)
        Check(a.GetUserValue(t) == b.GetUserValue(t));
    for (int32_t h = 0; h < USER_HEROES; ++h)
        Check(a.GetHeroLv(h) == b.GetHeroLv(h) && a.GetHeroExp(h) == b.GetHeroExp(h));
    for (int32_t lId = 1; lId <= 256; ++lId)
        Check(a.GetSkillLv(lId) == b.GetSkillLv(lId) && a.GetSkillExp(lId) == b.GetSkillExp(lId));
    for (int32_t c = 0; c < DROP_CLASSES; ++c)
        for (int32_t t = 0; t < DROP_TYPES; ++t)
            Check(a.GetDropCount(c, t) == b.GetDropCount(c, t));
    int32_t lLenA = 0, lLenB = 0;
    const uint8_t* pA = a.GetLayoutBlob(lLenA);
    const uint8_t* pB = b.GetLayoutBlob(lLenB);
    Check(std::vector<uint8_t>(pA, pA + lLenA) == std::vector<uint8_t>(pB, pB + lLenB));
    for (int32_t i = 0; i < USER_CONTAINERS; ++i) {
        const CContainer* pCa = a.GetContainer(i);
        const CContainer* pCb = b.GetContainer(i);
        for (int32_t lLoc = 0; lLoc < pCa->GetMaxSize(); ++lLoc)
            Check(GoodsText(pCa->GetGoods(lLoc)) == GoodsText(pCb->GetGoods(lLoc)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > SAVE_STREAM_SIZE)
        return 0;
    static Profiles s_profiles;
    CUserData& first = s_profiles.first;
    CUserData& second = s_profiles.second;
    first.Reset();
    second.Reset();

    std::vector<uint8_t> bytes(data, data + size);
    const bool bWhole = CUserDataFile::IsWhole(bytes);
    const bool bRead = first.GetFile().ReadFromBytes(bytes);
    Check(bWhole == bRead);
    if (!bRead)
        return 0;

    const std::span<uint8_t> saved = first.GetFile().Assemble();
    Check(!saved.empty());
    std::vector<uint8_t> again(saved.begin(), saved.end());
    Check(CUserDataFile::IsWhole(again));
    Check(second.GetFile().ReadFromBytes(again));
    CheckSame(first, second);
    return 0;
}
