// The one object through which display objects find their pictures and drawing parameters:
// the record tables and resource scripts of the display layer, FrameSort.Dat, the creature
// looks, and the resource cache behind every sprite and picture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "display/ResCache.h"
#include "display/ShakeTable.h"

class CAni;
class CAniGroup;
class CPic;
class IResNode;
class IResScript;
class IResTable;
struct SLookTypeRecord;

// Cache key bases per kind: ids stay below 100000.
enum ResKeyBase : int32_t {
    RESKEY_STATIC = 0,
    RESKEY_ANI = 200000,
    RESKEY_MAGIC = 300000,
    RESKEY_ACTOR = 400000,
    RESKEY_STATIC_UI = 500000,
    RESKEY_ANI_UI = 600000,
};

// The key the resource scripts open with when Config.ini names none ("ResKey" under [option]).
constexpr char RES_KEY_DEFAULT[] = "wxyz";

// Ids from 1 up to this (not included) are kept in the cache, failed loads too.
constexpr int32_t MAX_RES_ID = 100000;

constexpr int MAX_LOOK_TYPES = 400;
constexpr int MAX_BODY_PARTS = 22;
constexpr int CREATURE_ACTIONS = 31;

// bmp.rcf: a static picture's drawing parameters (28 bytes).
struct SBmpRecord {
    int32_t lAnchorX, lAnchorY;
    int32_t lFoot1X, lFoot1Y;  // footprint offsets in tiles
    int32_t lFoot2X, lFoot2Y;
    int32_t lLayer;
};
static_assert(sizeof(SBmpRecord) == 28);

// ani.rcf: an animation's drawing parameters (36 bytes).
struct SAniRecord {
    int32_t lDelay;      // ms per frame
    int32_t lLoopPause;  // ms between loops
    int32_t lAnchorX, lAnchorY;
    int32_t lFoot1X, lFoot1Y;
    int32_t lFoot2X, lFoot2Y;
    int32_t lLayer;  // 0 means 100
};
static_assert(sizeof(SAniRecord) == 36);

// The byte offsets of a 412-byte look-type record of Creature.rcf.
namespace LookTypeOffset {
constexpr int ANCHOR = 0;        // 2 x int32
constexpr int HALF_HEIGHT = 8;   // int32
constexpr int HEIGHT = 12;       // int32
constexpr int UNUSED = 16;       // int32
constexpr int DEATH_EFFECT = 20;  // int32
constexpr int SHADOW = 24;       // int32
constexpr int STEP_UNIT = 28;    // float
constexpr int PERIODS = 32;      // 9 x int32
constexpr int DIRECTIONS = 68;   // 8 x int32
constexpr int ATTACK_POINTS = 100;  // 8 x (int32, int32)
constexpr int ACTION_FLAGS = 164;   // 31 bytes
constexpr int ACTION_COLUMNS = 195;  // 31 bytes
constexpr int ACTION_HIT_FRAME = 226;    // 31 bytes
constexpr int ACTION_SOUND_FRAME = 257;  // 31 bytes
constexpr int ACTION_SOUNDS = 288;       // 31 x int32
constexpr int SIZE = 412;
}  // namespace LookTypeOffset

// The base parameters of a magic effect's node in magic.res.
struct SMagicParams {
    int32_t lId = 0;
    int32_t lAnchor[2] = {0, 0};
    int32_t lOffset[2] = {0, 0};
    int32_t lPalValue[3] = {0, 0, 0};
    int32_t lDelay = 30;
    int32_t lForceFrame = 0;
    int32_t lEmptyFrame = 0;
    int32_t lLayerValue = 1;
    int32_t lShakeID = 0;
    int32_t lSoundID = 0;
    int32_t bSoundLoop = 0;
};

struct SMagicParamsLoop : SMagicParams {
    int32_t lLoopIndex[2] = {0, 0};
};

struct SMagicParamsLife : SMagicParams {
    int32_t lLife = -1;
};

// Status and command magic on creature views.
struct SViewMagicParams {
    int32_t lDelay = 60;
    int32_t lAnchor[2] = {0, 0};
    int32_t lOffset[2] = {0, 0};
    int32_t lPalValue[3] = {0, 0, 0};
    int32_t bAddCrtHalfHeight = 0;
    int32_t bAddCrtHeight = 0;
    int32_t lDrawOrder = 1;
    int32_t lLoopTime = 1;
    int32_t lLoopNum = 1;
    int32_t lShakeID = 0;
    int32_t lSoundID = 0;
    int32_t bSoundLoop = 0;
    int32_t lLoopIndex[2] = {-1, -1};
    int32_t lNoShowFrame[2] = {-1, -1};
    int32_t lAttPtCount = 0;
    int32_t lAttPt[8] = {};
};

class CResLoader {
public:
    CResLoader();
    // Frees only what the loader itself read: the engine may be gone at the process end.
    ~CResLoader();
    CResLoader(const CResLoader&) = delete;
    CResLoader& operator=(const CResLoader&) = delete;

    // The resource key of the game's settings, which start-up hands over before LoadAllData.
    void SetResKey(const char* szKey);
    const char* GetResKey() const { return m_strResKey.c_str(); }
    // Opens the tables and scripts and reads FrameSort.Dat; false with an error line. Then
    // the screen shakes of Shake.res, which may be missing.
    bool LoadAllData();
    // Forgets the tables and scripts (the resource manager owns them), empties the cache and
    // frees the FrameSort.Dat data.
    void ReleaseAllData();

    // Each counts one reference in the cache, given back with ReleaseRes of the same key.
    CPic* GetStaticPic(int32_t lId);
    CPic* GetStaticUIPic(int32_t lId);
    CAni* GetAni(int32_t lId);
    CAni* GetAniUI(int32_t lId);
    CAni* GetMagicAni(int32_t lId);
    CAniGroup* GetActorAni(int32_t lId);
    bool ReleaseRes(int32_t lKey);

    bool GetAniRecord(int32_t lId, SAniRecord* pOut);
    bool GetBmpRecord(int32_t lId, SBmpRecord* pOut);

    // Looks and look types. A look's type must have its record; its body parts are 0..21.
    bool GetLookType(int32_t lLookId, int32_t* pOut);
    bool GetLookParts(int32_t lLookId, int32_t* pResIds, int32_t* pAlphas, int32_t* pPalShifts);
    // Parts written to pOut (22 bytes): -1 for a type the file lacks or a negative action. A
    // frame or direction past the type's table draws with its last one.
    int GetFrameSort(uint8_t* pOut, int32_t lType, int32_t lReserved, int32_t lFrame, int32_t lAction,
                     int32_t lDir);
    void GetTypePair(int32_t lType, int32_t* pX, int32_t* pY);
    int32_t GetTypeA(int32_t lType);
    int32_t GetTypeB(int32_t lType);
    int32_t GetTypeD(int32_t lType);
    int32_t GetTypeE(int32_t lType);
    float GetTypeFloat(int32_t lType);
    int32_t GetTypeColumn(int32_t lType, int32_t lColumn);
    int32_t GetTypeColumn8(int32_t lType, int32_t lDir);
    const int32_t* GetTypeBlock(int32_t lType);
    bool IsTypeActionFlag(int32_t lType, int32_t lAction);
    int32_t GetTypeActionColumn(int32_t lType, int32_t lAction);
    int32_t GetTypeActionByteA(int32_t lType, int32_t lAction);
    int32_t GetTypeActionByteB(int32_t lType, int32_t lAction);
    int32_t GetTypeActionValue(int32_t lType, int32_t lAction);
    int32_t GetLookTypeCount() const;

    const uint8_t* GetBodyPartRecord(int32_t lId);
    // Changes whenever the tables are opened or let go: what was read from them is stale then.
    uint32_t GetTableGeneration() const { return m_uTableGeneration; }
    // A 24-byte entry numbered from 1, or null when the record is too short for it.
    const uint8_t* GetPalShift(int32_t lId, int32_t lEntry);
    // Where the record's items lie, for each of the item numbers 0..nCount-1 the record holds:
    // ppOut gets their data in number order; returns how many it got.
    int GetBodyPartItems(int32_t lId, int nCount, const uint8_t** ppOut);
    int GetCreatureItems(int32_t lId, int nCount, const uint8_t** ppOut);

    IResNode* GetMagicNode(int32_t lMagicId);
    IResNode* GetStatusViewNode(int32_t lId);
    // Rows 1..100, zeros where Shake.res gives none; null outside.
    const SShakeRecord* GetShakeRecord(int32_t lRow);

    // Depth-first searches from a node (a script's root for the whole script), the node itself
    // first, then each child's subtree in order: by the whole name, or by id.
    static IResNode* FindNodeByName(IResNode* pRoot, const char* szName);
    static IResNode* FindNodeById(IResNode* pRoot, int32_t lId);

    // Node readers.
    static void ReadMagicParams(IResNode* pNode, SMagicParams* pOut);
    static void ReadMagicParamsLoop(IResNode* pNode, SMagicParamsLoop* pOut);
    static void ReadMagicParamsLife(IResNode* pNode, SMagicParamsLife* pOut);
    static void ReadViewMagicParams(IResNode* pNode, SViewMagicParams* pOut);

    CResCache& GetCache() { return m_cache; }

    IResScript* m_pMagicRes = nullptr;

private:
    bool LoadFrameSort();
    void LoadShakes();
    template <class T>
    T* GetRes(int32_t lId, int32_t lBase, int nFileSystem, const char* szPattern, const char* szMissing,
              int32_t lKind);
    // Null for a type without a whole record.
    const SLookTypeRecord* LookTypeRecord(int32_t lType) const;

    IResTable* m_pBmpTable = nullptr;
    IResTable* m_pAniTable = nullptr;
    IResTable* m_pCreatureTable = nullptr;
    IResTable* m_pBodyPartTable = nullptr;
    IResScript* m_pStatusViewRes = nullptr;
    CResCache m_cache;
    uint32_t m_uTableGeneration = 0;
    CShakeTable m_shakes;
    std::string m_strResKey;
    // The implementation keeps FrameSort.Dat's entries and the look-type records here.
    struct SFrameSortData;
    std::unique_ptr<SFrameSortData> m_pFrameSort;
};

extern CResLoader g_ResLoader;

// One sprite or picture a display object holds from the loader. It is taken once and given
// back under the key it was taken with (in a destructor a subclass can no longer say which key
// is its own). A failed load counts a reference in the cache too: it is held and given back
// like a loaded one, so asking again while held neither looks for the file nor adds a count.
template <class T>
class CHeldRes {
public:
    using Getter = T* (CResLoader::*)(int32_t);

    T* Take(Getter pfnGet, int32_t lId, int32_t lKey)
    {
        if (!m_bHeld) {
            m_pRes = (g_ResLoader.*pfnGet)(lId);
            m_lKey = lKey;
            m_bHeld = lId > 0 && lId < MAX_RES_ID;
        }
        return m_pRes;
    }
    // False when the loader does not know the key.
    bool Drop()
    {
        if (!m_bHeld)
            return true;
        m_bHeld = false;
        m_pRes = nullptr;
        return g_ResLoader.ReleaseRes(m_lKey);
    }
    T* Get() const { return m_pRes; }
    bool IsHeld() const { return m_bHeld; }

private:
    T* m_pRes = nullptr;
    int32_t m_lKey = 0;
    bool m_bHeld = false;
};
