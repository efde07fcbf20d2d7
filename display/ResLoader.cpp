/*
 * Opens the display layer's record tables and scripts, reads the frame order data and look types,
 * and hands out pictures and drawing parameters from them. LoadAllData must succeed before the
 * table readers have anything to give; it fills the members that the getters consult, and
 * ReleaseAllData empties them again. Sprites and pictures take another path: a getter turns an id
 * into a key, asks the cache, and loads from the pack only when the cache has no entry. Values
 * from a creature's look type come from records copied once at load, while body part data is
 * handed out as pointers into the table's own memory.
 */
#include "display/ResLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/ByteReader.h"
#include "common/EngineGlobals.h"
#include "display/Ani.h"
#include "display/AniGroup.h"
#include "display/FrameSort.h"
#include "display/Pic.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"

CResLoader g_ResLoader;

namespace {

// The first three give the array lengths of a look-type record. BODYPART_HEAD is the run of one
// byte per action that opens a body part record; the palette entries of PALSHIFT_ENTRY bytes
// follow it.
constexpr int TYPE_COLUMNS = 9;
constexpr int TYPE_DIRECTIONS = 8;
constexpr int TYPE_ATTACK_VALUES = 16;
constexpr int BODYPART_HEAD = CREATURE_ACTIONS;
constexpr int PALSHIFT_ENTRY = 24;
constexpr int LOOK_PART_RES = 4;

// Does not test for failure itself: a caller either checks the record's size beforehand or asks
// the reader's Failed once after the whole run.
void ReadI32s(CByteReader& in, int32_t* pOut, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pOut[i] = in.I32();
}

bool ValidAction(int32_t lAction)
{
    return lAction >= 0 && lAction < CREATURE_ACTIONS;
}

// The data of a table record, or an empty span when it holds fewer than nNeed bytes.
ByteSpan RecordData(IResTable* pTable, RESHANDLE hRecord, int nNeed)
{
    // A null table, a null handle and a short record all end as the same empty span, so callers
    // can chain Find straight into this and test once.
    if (!pTable || !hRecord)
        return {};
    const uint8_t* pData = pTable->GetData(hRecord);
    const int nSize = pTable->GetSize(hRecord);
    if (!pData || nSize < nNeed)
        return {};
    // The span covers the whole record, not just nNeed bytes: GetPalShift and GetLookParts read on
    // past the part they demanded.
    return ByteSpan(pData, static_cast<size_t>(nSize));
}

// Depth first, the node itself before its children.
template <class Match>
IResNode* FindNode(IResNode* pNode, const Match& match, int nDepth)
{
    // Far deeper than any script a person writes; keeps the recursion bounded on any tree.
    constexpr int MAX_DEPTH = 256;
    // The starting node has depth 0, so nodes down to depth 256 are tested; what lies deeper
    // counts as not found.
    if (!pNode || nDepth > MAX_DEPTH)
        return nullptr;
    if (match(pNode))
        return pNode;
    const int nChildren = pNode->GetChildCount();
    for (int i = 0; i < nChildren; ++i) {
        // The first match ends the search, so of several nodes with the same name or id the
        // earliest in depth-first order wins.
        if (IResNode* pFound = FindNode(pNode->GetChild(i), match, nDepth + 1))
            return pFound;
    }
    return nullptr;
}

// For each of the first nCount item numbers the record holds, where its item lies.
int ListItems(IResTable* pTable, RESHANDLE hRecord, int nCount, const uint8_t** ppOut)
{
    // The output is packed: with nCount 3 and a record that holds items 0 and 2, ppOut[0] and
    // ppOut[1] get them and the result is 2. A slot number is therefore not an item number. ppOut
    // needs room for nCount pointers, and slots past the result stay unwritten.
    if (!pTable || !hRecord || !ppOut)
        return 0;
    int nFound = 0;
    for (int i = 0; i < nCount; ++i) {
        if (pTable->HasItem(hRecord, i))
            ppOut[nFound++] = pTable->GetItemOffset(hRecord, i);
    }
    return nFound;
}

}  // namespace

// A look type's 412 bytes, read once at load into aligned fields.
struct SLookTypeRecord {
    int32_t lAnchor[2];
    int32_t lHalfHeight;
    int32_t lHeight;
    int32_t lDeathEffect;
    int32_t lShadow;
    float fStepUnit;
    int32_t lPeriods[TYPE_COLUMNS];
    int32_t lDirections[TYPE_DIRECTIONS];
    int32_t lAttackPoints[TYPE_ATTACK_VALUES];
    uint8_t byFlags[CREATURE_ACTIONS];
    uint8_t byColumns[CREATURE_ACTIONS];
    uint8_t byHitFrames[CREATURE_ACTIONS];
    uint8_t bySoundFrames[CREATURE_ACTIONS];
    int32_t lSounds[CREATURE_ACTIONS];
};

// Both members are filled by LoadFrameSort. The position in lookTypes is the look type's number,
// and pointers into the vector go stale when it is cleared, refilled or freed.
struct CResLoader::SFrameSortData {
    CFrameSort frameSort;
    std::vector<SLookTypeRecord> lookTypes;
};

namespace {

// Reads the fields in their order; the record was checked to be whole.
SLookTypeRecord ReadLookType(ByteSpan data)
{
    namespace O = LookTypeOffset;
    CByteReader in(data);
    SLookTypeRecord r{};
    ReadI32s(in, r.lAnchor, 2);
    r.lHalfHeight = in.I32();
    r.lHeight = in.I32();
    // These four bytes have no field, but they must be stepped over: the next read has to start at
    // offset 20, not 16.
    in.Skip(4);  // O::UNUSED
    r.lDeathEffect = in.I32();
    r.lShadow = in.I32();
    r.fStepUnit = in.F32();
    ReadI32s(in, r.lPeriods, TYPE_COLUMNS);
    ReadI32s(in, r.lDirections, TYPE_DIRECTIONS);
    ReadI32s(in, r.lAttackPoints, TYPE_ATTACK_VALUES);
    // The list follows the record's order: four runs of 31 bytes at 164, 195, 226 and 257. They
    // end at 288, where the sounds begin without padding, so reordering this list would mix up the
    // arrays without any error.
    for (uint8_t* pBytes : {r.byFlags, r.byColumns, r.byHitFrames, r.bySoundFrames}) {
        const ByteSpan bytes = in.Bytes(CREATURE_ACTIONS);
        std::copy(bytes.begin(), bytes.end(), pBytes);
    }
    ReadI32s(in, r.lSounds, CREATURE_ACTIONS);
    return r;
}

// The same sizes the game gives: the record layouts above must be read whole.
static_assert(LookTypeOffset::ACTION_SOUNDS + 4 * CREATURE_ACTIONS == LookTypeOffset::SIZE);
// ReadLookType reads the fields in order: each starts where the one before it ends.
static_assert(LookTypeOffset::DEATH_EFFECT == LookTypeOffset::UNUSED + 4 &&
              LookTypeOffset::PERIODS == LookTypeOffset::STEP_UNIT + 4 &&
              LookTypeOffset::DIRECTIONS == LookTypeOffset::PERIODS + 4 * TYPE_COLUMNS &&
              LookTypeOffset::ATTACK_POINTS == LookTypeOffset::DIRECTIONS + 4 * TYPE_DIRECTIONS &&
              LookTypeOffset::ACTION_FLAGS == LookTypeOffset::ATTACK_POINTS + 4 * TYPE_ATTACK_VALUES &&
              LookTypeOffset::ACTION_SOUNDS == LookTypeOffset::ACTION_FLAGS + 4 * CREATURE_ACTIONS);

}  // namespace

CResLoader::CResLoader() : m_strResKey(RES_KEY_DEFAULT) {}

// The cache's objects are left to the process end: the engine may already be gone.
CResLoader::~CResLoader() = default;

// The key is copied, and is used only when LoadAllData opens the scripts; a change after that has
// no effect until the next load. Null restores the default.
void CResLoader::SetResKey(const char* szKey)
{
    m_strResKey = szKey ? szKey : RES_KEY_DEFAULT;
}

bool CResLoader::LoadAllData()
{
    // Counted before anything is opened, so even a load that fails halfway marks data read from
    // the earlier tables as stale.
    ++m_uTableGeneration;
    struct STableSlot {
        const char* szName;
        IResTable** ppTable;
    };
    // Each slot points at the member it fills, so one loop can open and check all four. A failure
    // stops at once: slots already filled keep their new tables, and later members keep what they
    // held before the call.
    const STableSlot tables[] = {
        {"bmp.rcf", &m_pBmpTable},
        {"ani.rcf", &m_pAniTable},
        {"Creature.rcf", &m_pCreatureTable},
        {"BodyPart.rcf", &m_pBodyPartTable},
    };
    for (const STableSlot& slot : tables) {
        // The tables are the engine's: before start-up opens the packs the load fails with its line.
        *slot.ppTable = g_pResMgr ? g_pResMgr->OpenResTable(slot.szName) : nullptr;
        if (!*slot.ppTable) {
            KX_ERROR("ERROR: LoadAllData, script load failed[%s]", slot.szName);
            return false;
        }
    }
    // g_pResMgr needs no test here: had it been null, the loop above would have returned at its
    // first table.
    m_pMagicRes = g_pResMgr->OpenResScript("magic.res", 0, m_strResKey.c_str());
    if (!m_pMagicRes) {
        KX_ERROR("ERROR: LoadAllData, script load failed[%s]", "magic.res");
        return false;
    }
    m_pStatusViewRes = g_pResMgr->OpenResScript("StatusView.res", 0, m_strResKey.c_str());
    if (!m_pStatusViewRes) {
        KX_ERROR("ERROR: LoadAllData, script load failed[%s]", "StatusView.res");
        return false;
    }
    // A script that reads but holds nothing is a damaged file: the game plays on without its
    // magic or status looks, and the log says why.
    const std::pair<const char*, IResScript*> scripts[] = {{"magic.res", m_pMagicRes},
                                                           {"StatusView.res", m_pStatusViewRes}};
    // An empty script is only logged and does not fail the load, unlike one that could not be
    // opened.
    for (const auto& [szName, pScript] : scripts) {
        if (!pScript->GetRoot() || pScript->GetRoot()->GetChildCount() == 0)
            KX_ERROR("ERROR: LoadAllData, script has no nodes[%s]", szName);
    }
    // Has to come after the tables are open, because the look types are read from Creature.rcf.
    if (!LoadFrameSort()) {
        KX_ERROR("ERROR: LoadAllData, script load failed[%s]", "FameSort.Dat");
        return false;
    }
    // Runs last and returns nothing: a missing or unopened shake file does not turn a good load
    // into a failed one.
    LoadShakes();
    return true;
}

void CResLoader::LoadShakes()
{
    // Cleared before the file is looked for, so that a reload without it does not keep the rows of
    // the load before.
    m_shakes.Clear();
    // Optional: without the file no magic shakes the screen. The Script pack also serves the
    // resource manager, so asking it first keeps a missing file out of the error log.
    IFileSystem* pScriptFs = g_pFileSystem[FS_SCRIPT];
    if (pScriptFs && !pScriptFs->Exists("Shake.res")) {
        KX_LOG("Shake.res not found: no screen shakes");
        return;
    }
    IResScript* pScript = g_pResMgr->OpenResScript("Shake.res", 0, m_strResKey.c_str());
    if (pScript)
        m_shakes.Load(pScript->GetRoot());
}

void CResLoader::ReleaseAllData()
{
    // Letting go counts as a change too, so whoever kept pointers into the tables can tell by the
    // generation that they must be fetched again.
    ++m_uTableGeneration;
    m_pBmpTable = nullptr;
    m_pAniTable = nullptr;
    m_pCreatureTable = nullptr;
    m_pBodyPartTable = nullptr;
    m_pMagicRes = nullptr;
    m_pStatusViewRes = nullptr;
    m_cache.Clear();
    m_shakes.Clear();
    // From here on the look-type getters find no records and give their fallback values, and
    // pointers got from GetTypeBlock are dead.
    m_pFrameSort.reset();
}

// Works in two stages: the frame order entries come from the file, then the look types from the
// first child of record 0 in Creature.rcf. Both are cleared at the start, so a failure before the
// second stage leaves no look types at all.
bool CResLoader::LoadFrameSort()
{
    if (!m_pFrameSort)
        m_pFrameSort = std::make_unique<SFrameSortData>();
    m_pFrameSort->frameSort.Clear();
    m_pFrameSort->lookTypes.clear();

    IFileSystem* pFileSystem = g_pFileSystem[FS_SCRIPT];
    IFileObject* pFile = pFileSystem ? pFileSystem->GetFile("FrameSort.Dat") : nullptr;
    if (!pFile) {
        KX_ERROR("ERROR: LoadAllData, script load failed[%s]", "FrameSort.Dat");
        return false;
    }
    // From GetFile on, each way out must release the file object: here when it does not open, and
    // below right after the read, before the result is judged.
    if (!pFile->Open("rb")) {
        pFile->Release();
        KX_ERROR("ERROR: LoadAllData, script load failed[%s]", "FrameSort.Dat");
        return false;
    }
    const int nLength = pFile->GetLength();
    // A negative length gives an empty buffer instead of a huge allocation; the read check or the
    // size test below then refuses it.
    std::vector<uint8_t> bytes(static_cast<size_t>(nLength > 0 ? nLength : 0));
    const bool bRead = pFile->Seek(0, 0) && pFile->Read(bytes.data(), static_cast<int>(bytes.size())) == nLength;
    pFile->Release();
    // The size test must stand before the byte tests, which read the first two elements. A short
    // read and a file whose first two bytes are both zero are refused as well.
    if (!bRead || bytes.size() < 2 || (bytes[0] == 0 && bytes[1] == 0)) {
        KX_ERROR("ERROR: LoadAllData, script load failed[%s]", "FrameSort.Dat");
        return false;
    }
    if (!m_pFrameSort->frameSort.Parse(bytes))
        return false;

    // Record 0 holds the look types rather than a look, which is why GetLookType and GetLookParts
    // turn away look id 0.
    RESHANDLE hRoot = m_pCreatureTable ? m_pCreatureTable->Find(0) : nullptr;
    if (!hRoot) {
        KX_ERROR("ERROR: LoadAllData, script load failed[%s]", "FrameSort.Dat");
        return false;
    }
    RESHANDLE hTypes = m_pCreatureTable->GetChild(hRoot, 0);
    if (!hTypes)
        return false;
    const int nTypes = m_pCreatureTable->GetChildCount(hTypes);
    // Exactly 400 types still pass; one more refuses the whole list instead of cutting it off.
    if (nTypes > MAX_LOOK_TYPES) {
        KX_ERROR("CResLoader::LoadFrameSort, crt num out!");
        return false;
    }
    for (int i = 0; i < nTypes; ++i) {
        // A missing child ends the list just as a short record does, and the load still succeeds.
        // If type 5 of 10 is unreadable, types 0 to 4 remain, GetLookTypeCount gives 5, and
        // GetLookType refuses looks of the others.
        RESHANDLE hType = m_pCreatureTable->GetChild(hTypes, i);
        if (!hType)
            break;
        const ByteSpan data = RecordData(m_pCreatureTable, hType, LookTypeOffset::SIZE);
        if (data.empty()) {
            // A look type that cannot be read whole ends the list rather than shifting the rest.
            KX_ERROR("CResLoader::LoadFrameSort, look type %d shorter than %d bytes", i, LookTypeOffset::SIZE);
            break;
        }
        m_pFrameSort->lookTypes.push_back(ReadLookType(data));
    }
    return true;
}

template <class T>
T* CResLoader::GetRes(int32_t lId, int32_t lBase, int nFileSystem, const char* szPattern, const char* szMissing,
                      int32_t lKind)
{
    // Id 0 stands for no picture: no error line, no cache entry and no reference to give back.
    if (lId == 0)
        return nullptr;
    // The kinds share one key space. Animation id 100001 would get key 300001, which belongs to
    // magic animation 1, and the cast below would then depend on a foreign entry.
    if (lId < 0 || lId >= MAX_RES_ID) {
        // Keys of different kinds would meet.
        KX_ERROR(szMissing, lId);
        return nullptr;
    }
    const int32_t lKey = lId + lBase;
    CResHandle handle;
    // A hit has already counted a reference, even when the entry records a failed load and the
    // pointer is null. The cast is sound because each key base is used with a single type T.
    if (m_cache.Find(lKey, &handle))
        return static_cast<T*>(handle.GetRes());

    // The largest id has five digits, so a name such as 99999.sfp fits easily.
    char szName[32];
    std::snprintf(szName, sizeof(szName), szPattern, lId);
    T* pRes = new T;
    bool bLoaded;
    // Only the load of CAni takes the extra kind argument. The branch is chosen at compile time,
    // so the other types need no such overload.
    if constexpr (std::is_same_v<T, CAni>)
        bLoaded = pRes->Load(g_pFileSystem[nFileSystem], szName, static_cast<uint32_t>(lKey), lKind);
    else
        bLoaded = pRes->Load(g_pFileSystem[nFileSystem], szName, static_cast<uint32_t>(lKey));
    if (!bLoaded) {
        KX_ERROR(szMissing, lId);
        // The object is given up through its own Release, and the cache then receives a null
        // pointer under the same key.
        pRes->Release();
        pRes = nullptr;
    }
    // A failed load is kept too, so the file is not looked for again.
    m_cache.Add(CResHandle(pRes, lKey));
    // May be null, yet the entry added above starts with one reference; the caller owes a
    // ReleaseRes for a failed load as well.
    return pRes;
}

// The key to give back is the id plus the base named here. For static pictures that is the id
// itself, while UI picture 12 has key 500012.
CPic* CResLoader::GetStaticPic(int32_t lId)
{
    return GetRes<CPic>(lId, RESKEY_STATIC, FS_VSTATIC, "%d.sfp", "static image(%d) not exist!", 0);
}

CPic* CResLoader::GetStaticUIPic(int32_t lId)
{
    return GetRes<CPic>(lId, RESKEY_STATIC_UI, FS_VSTATICUI, "%d.sfp", "staticUI image(%d) not exist!", 0);
}

CAni* CResLoader::GetAni(int32_t lId)
{
    return GetRes<CAni>(lId, RESKEY_ANI, FS_VANIMATION, "%d.mfp", "ani image(%d) not exist!", 0);
}

CAni* CResLoader::GetAniUI(int32_t lId)
{
    return GetRes<CAni>(lId, RESKEY_ANI_UI, FS_VANIUI, "%d.mfp", "aniUI image(%d) not exist!", 0);
}

// The one getter that passes kind 1 to the load; the other animations pass 0. Picture 12 of this
// kind is released with key 300012.
CAni* CResLoader::GetMagicAni(int32_t lId)
{
    return GetRes<CAni>(lId, RESKEY_MAGIC, FS_VMAGIC, "%d.mfp", "Magic image(%d) not exist!", 1);
}

CAniGroup* CResLoader::GetActorAni(int32_t lId)
{
    return GetRes<CAniGroup>(lId, RESKEY_ACTOR, FS_VTHING, "%d.msp", "actor image(%d) not exist!", 0);
}

bool CResLoader::ReleaseRes(int32_t lKey)
{
    // Key 0 is what static id 0 would give, and GetRes never caches that id, so there is nothing
    // to release and the call counts as a success.
    if (lKey == 0)
        return true;
    return m_cache.Release(lKey);
}

bool CResLoader::GetAniRecord(int32_t lId, SAniRecord* pOut)
{
    if (!pOut || !m_pAniTable)
        return false;
    // A missing or short record leaves the reader empty, which shows as a failure after the nine
    // reads (9 x 4 = 36 bytes). The values pass through a local array, so pOut is untouched on
    // failure; bytes beyond the 36 are ignored.
    CByteReader in(RecordData(m_pAniTable, m_pAniTable->Find(static_cast<uint32_t>(lId)), sizeof(SAniRecord)));
    int32_t v[9];
    ReadI32s(in, v, 9);
    if (in.Failed())
        return false;
    *pOut = SAniRecord{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
    return true;
}

bool CResLoader::GetBmpRecord(int32_t lId, SBmpRecord* pOut)
{
    if (!pOut || !m_pBmpTable)
        return false;
    // Same scheme as GetAniRecord, with seven values for the 28 bytes.
    CByteReader in(RecordData(m_pBmpTable, m_pBmpTable->Find(static_cast<uint32_t>(lId)), sizeof(SBmpRecord)));
    int32_t v[7];
    ReadI32s(in, v, 7);
    if (in.Failed())
        return false;
    *pOut = SBmpRecord{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    return true;
}

bool CResLoader::GetLookType(int32_t lLookId, int32_t* pOut)
{
    if (!pOut || !m_pCreatureTable || lLookId == 0)
        return false;
    // The type number is the first int32 of the look's own record. It is checked against the
    // records really loaded, so an accepted type can be used with the type getters below.
    CByteReader in(RecordData(m_pCreatureTable, m_pCreatureTable->Find(static_cast<uint32_t>(lLookId)), 4));
    const int32_t lType = in.I32();
    if (in.Failed())
        return false;
    // A type without its record would read past the look-type table.
    if (lType < 0 || lType >= MAX_LOOK_TYPES || lType >= GetLookTypeCount()) {
        KX_ERROR("nType out mstid=%d ntype=%d", lLookId, lType);
        return false;
    }
    *pOut = lType;
    return true;
}

// The three arrays need MAX_BODY_PARTS elements each and should be preset by the caller, since
// only slots the look mentions are written. When a later part fails, the earlier ones have already
// been stored. If two children name the same part, the later one overwrites the resource id.
bool CResLoader::GetLookParts(int32_t lLookId, int32_t* pResIds, int32_t* pAlphas, int32_t* pPalShifts)
{
    if (!pResIds || !pAlphas || !pPalShifts || !m_pCreatureTable || lLookId == 0)
        return false;
    RESHANDLE hLook = m_pCreatureTable->Find(static_cast<uint32_t>(lLookId));
    if (!hLook)
        return false;
    const int nParts = m_pCreatureTable->GetChildCount(hLook);
    for (int i = 0; i < nParts; ++i) {
        RESHANDLE hPart = m_pCreatureTable->GetChild(hLook, i);
        // The first byte of the child's record says which slot the part fills; the child's
        // position i does not. A null child also ends here, as an empty record, before it is used
        // below.
        CByteReader part(RecordData(m_pCreatureTable, hPart, 1));
        const int nIndex = part.U8();
        if (part.Failed()) {
            KX_ERROR("CResLoader::GetLookParts, part %d of look %d has no index", i, lLookId);
            return false;
        }
        if (nIndex >= MAX_BODY_PARTS) {
            KX_ERROR("CResLoader::GetLookParts, part out mstid=%d part=%d", lLookId, nIndex);
            return false;
        }
        // Only the first child of a part is read. A part without one is no error and leaves its
        // slots as the caller set them.
        RESHANDLE hRes = m_pCreatureTable->GetChild(hPart, 0);
        if (!hRes)
            continue;
        CByteReader res(RecordData(m_pCreatureTable, hRes, LOOK_PART_RES));
        const int32_t lResId = res.I32();
        if (res.Failed()) {
            KX_ERROR("CResLoader::GetLookParts, part %d of look %d has no resource id", nIndex, lLookId);
            return false;
        }
        pResIds[nIndex] = lResId;
        // What follows the four-byte id decides: a 4-byte record sets neither value, a 5-byte one
        // sets one of them, and from 6 bytes on the first extra byte is the alpha and the second
        // the palette shift.
        if (res.Left() == 1) {
            // One byte: large values are alphas, small ones palette shifts.
            const uint8_t byValue = res.U8();
            // The border is exact: 15 is stored as a palette shift, 16 as an alpha. The other
            // array keeps the caller's value.
            if (byValue > 15)
                pAlphas[nIndex] = byValue;
            else
                pPalShifts[nIndex] = byValue;
        } else if (res.Left() >= 2) {
            pAlphas[nIndex] = res.U8();
            pPalShifts[nIndex] = res.U8();
        }
    }
    return true;
}

// The unnamed third parameter is ignored. Before a load, or after ReleaseAllData, the result is -1
// and pOut is not written.
int CResLoader::GetFrameSort(uint8_t* pOut, int32_t lType, int32_t, int32_t lFrame, int32_t lAction, int32_t lDir)
{
    if (!m_pFrameSort)
        return -1;
    return m_pFrameSort->frameSort.GetOrder(pOut, lType, lFrame, lAction, lDir);
}

// The single gate for the type getters below: they all take the record from here, so the range
// check on lType is made in one place. The pointer is valid only until the next load or release.
const SLookTypeRecord* CResLoader::LookTypeRecord(int32_t lType) const
{
    if (!m_pFrameSort || lType < 0 || lType >= GetLookTypeCount())
        return nullptr;
    return &m_pFrameSort->lookTypes[static_cast<size_t>(lType)];
}

// For an unknown type the outputs stay as they were, unlike the getters below, which return a
// fallback value. Either pointer may be null when only the other value is wanted.
void CResLoader::GetTypePair(int32_t lType, int32_t* pX, int32_t* pY)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    if (!r)
        return;
    if (pX)
        *pX = r->lAnchor[0];
    if (pY)
        *pY = r->lAnchor[1];
}

// The 0 for an unknown type looks the same as a stored 0; a caller that must tell them apart has
// to compare the type with GetLookTypeCount first.
int32_t CResLoader::GetTypeA(int32_t lType)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r ? r->lHalfHeight : 0;
}

int32_t CResLoader::GetTypeB(int32_t lType)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r ? r->lHeight : 0;
}

int32_t CResLoader::GetTypeD(int32_t lType)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r ? r->lDeathEffect : 0;
}

int32_t CResLoader::GetTypeE(int32_t lType)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r ? r->lShadow : 0;
}

// Gives 0 for an unknown type, so a caller that divides by it needs its own check.
float CResLoader::GetTypeFloat(int32_t lType)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r ? r->fStepUnit : 0.0f;
}

// Out of range gives -1 here, whereas GetTypeColumn8 gives 0.
int32_t CResLoader::GetTypeColumn(int32_t lType, int32_t lColumn)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    if (!r || lColumn < 0 || lColumn >= TYPE_COLUMNS)
        return -1;
    return r->lPeriods[lColumn];
}

int32_t CResLoader::GetTypeColumn8(int32_t lType, int32_t lDir)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    if (!r || lDir < 0 || lDir >= TYPE_DIRECTIONS)
        return 0;
    return r->lDirections[lDir];
}

// Points at 16 int32 values, read as 8 pairs, inside the loader's own record; it must be neither
// freed nor kept across a reload.
const int32_t* CResLoader::GetTypeBlock(int32_t lType)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r ? r->lAttackPoints : nullptr;
}

// Only the byte value 1 counts as set; other nonzero values read as false.
bool CResLoader::IsTypeActionFlag(int32_t lType, int32_t lAction)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r && ValidAction(lAction) && r->byFlags[lAction] == 1;
}

// Goes through two tables: the action's byte names a column, and that column gives the period. A
// byte of 3 returns lPeriods[3]; a byte of 9 or more fails the range check in GetTypeColumn and
// gives -1.
int32_t CResLoader::GetTypeActionColumn(int32_t lType, int32_t lAction)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    if (!r || !ValidAction(lAction))
        return -1;
    return GetTypeColumn(lType, r->byColumns[lAction]);
}

int32_t CResLoader::GetTypeActionByteA(int32_t lType, int32_t lAction)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r && ValidAction(lAction) ? r->byHitFrames[lAction] : 0;
}

int32_t CResLoader::GetTypeActionByteB(int32_t lType, int32_t lAction)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r && ValidAction(lAction) ? r->bySoundFrames[lAction] : 0;
}

int32_t CResLoader::GetTypeActionValue(int32_t lType, int32_t lAction)
{
    const SLookTypeRecord* r = LookTypeRecord(lType);
    return r && ValidAction(lAction) ? r->lSounds[lAction] : 0;
}

int32_t CResLoader::GetLookTypeCount() const
{
    return m_pFrameSort ? static_cast<int32_t>(m_pFrameSort->lookTypes.size()) : 0;
}

// The pointer leads into the table's data, with at least the 31 head bytes behind it. The length
// is not passed on, so palette entries are to be fetched through GetPalShift, which checks it.
const uint8_t* CResLoader::GetBodyPartRecord(int32_t lId)
{
    if (!m_pBodyPartTable)
        return nullptr;
    const ByteSpan data = RecordData(m_pBodyPartTable, m_pBodyPartTable->Find(static_cast<uint32_t>(lId)), BODYPART_HEAD);
    return data.empty() ? nullptr : data.data();
}

const uint8_t* CResLoader::GetPalShift(int32_t lId, int32_t lEntry)
{
    // Entries are numbered from 1; 0 means no shift.
    if (!m_pBodyPartTable || lEntry < 1)
        return nullptr;
    CByteReader in(RecordData(m_pBodyPartTable, m_pBodyPartTable->Find(static_cast<uint32_t>(lId)), BODYPART_HEAD));
    // Entry 3 starts at 31 + 24 x 2 = 79 and needs a record of 103 bytes. The product is formed in
    // size_t because a large lEntry would overflow a 32-bit int.
    if (!in.Skip(BODYPART_HEAD + size_t{PALSHIFT_ENTRY} * static_cast<size_t>(lEntry - 1)))
        return nullptr;
    const ByteSpan entry = in.Bytes(PALSHIFT_ENTRY);
    return entry.empty() ? nullptr : entry.data();
}

int CResLoader::GetBodyPartItems(int32_t lId, int nCount, const uint8_t** ppOut)
{
    return m_pBodyPartTable ? ListItems(m_pBodyPartTable, m_pBodyPartTable->Find(static_cast<uint32_t>(lId)), nCount, ppOut)
                            : 0;
}

int CResLoader::GetCreatureItems(int32_t lId, int nCount, const uint8_t** ppOut)
{
    return m_pCreatureTable ? ListItems(m_pCreatureTable, m_pCreatureTable->Find(static_cast<uint32_t>(lId)), nCount, ppOut)
                            : 0;
}

IResNode* CResLoader::FindNodeByName(IResNode* pRoot, const char* szName)
{
    if (!szName)
        return nullptr;
    return FindNode(
        pRoot,
        [szName](IResNode* pNode) {
            // Nodes without a name are passed over, since strcmp must not get a null. The
            // comparison is case-sensitive.
            const char* szNodeName = pNode->GetName();
            return szNodeName && std::strcmp(szNodeName, szName) == 0;
        },
        0);
}

IResNode* CResLoader::FindNodeById(IResNode* pRoot, int32_t lId)
{
    return FindNode(pRoot, [lId](IResNode* pNode) { return pNode->GetID() == lId; }, 0);
}

IResNode* CResLoader::GetMagicNode(int32_t lMagicId)
{
    return m_pMagicRes ? m_pMagicRes->GetNode(lMagicId) : nullptr;
}

IResNode* CResLoader::GetStatusViewNode(int32_t lId)
{
    return m_pStatusViewRes ? m_pStatusViewRes->GetNode(lId) : nullptr;
}

const SShakeRecord* CResLoader::GetShakeRecord(int32_t lRow)
{
    return m_shakes.Get(lRow);
}

// The defaults passed here repeat the initial values of SMagicParams, and the two must be changed
// together. With a null node nothing is written, so a freshly made pOut keeps those same values.
void CResLoader::ReadMagicParams(IResNode* pNode, SMagicParams* pOut)
{
    if (!pNode || !pOut)
        return;
    pOut->lId = pNode->GetID();
    pNode->GetIntArray("Anchor", pOut->lAnchor, 2);
    pNode->GetIntArray("Offset", pOut->lOffset, 2);
    pNode->GetIntArray("PalValue", pOut->lPalValue, 3);
    pNode->GetInt("Delay", &pOut->lDelay, 30);
    pNode->GetInt("ForceFrame", &pOut->lForceFrame, 0);
    pNode->GetInt("EmptyFrame", &pOut->lEmptyFrame, 0);
    pNode->GetInt("LayerValue", &pOut->lLayerValue, 1);
    pNode->GetInt("ShakeID", &pOut->lShakeID, 0);
    pNode->GetInt("SoundID", &pOut->lSoundID, 0);
    pNode->GetInt("bSoundLoop", &pOut->bSoundLoop, 0);
}

void CResLoader::ReadMagicParamsLoop(IResNode* pNode, SMagicParamsLoop* pOut)
{
    if (!pNode || !pOut)
        return;
    // Fills the shared base part first; the derived struct then needs only its own field read.
    ReadMagicParams(pNode, pOut);
    pNode->GetIntArray("LoopIndex", pOut->lLoopIndex, 2);
}

void CResLoader::ReadMagicParamsLife(IResNode* pNode, SMagicParamsLife* pOut)
{
    if (!pNode || !pOut)
        return;
    ReadMagicParams(pNode, pOut);
    pNode->GetInt("Life", &pOut->lLife, -1);
}

void CResLoader::ReadViewMagicParams(IResNode* pNode, SViewMagicParams* pOut)
{
    if (!pNode || !pOut)
        return;
    // Views default to a delay of 60, not the 30 of ReadMagicParams, so the two readers cannot
    // simply share their code.
    pNode->GetInt("Delay", &pOut->lDelay, 60);
    pNode->GetIntArray("Anchor", pOut->lAnchor, 2);
    pNode->GetIntArray("Offset", pOut->lOffset, 2);
    pNode->GetIntArray("PalValue", pOut->lPalValue, 3);
    pNode->GetInt("bAddCrtHalfHeight", &pOut->bAddCrtHalfHeight, 0);
    pNode->GetInt("bAddCrtHeight", &pOut->bAddCrtHeight, 0);
    pNode->GetInt("DrawOrder", &pOut->lDrawOrder, 1);
    pNode->GetInt("LoopTime", &pOut->lLoopTime, 1);
    pNode->GetInt("LoopNum", &pOut->lLoopNum, 1);
    pNode->GetInt("ShakeID", &pOut->lShakeID, 0);
    pNode->GetInt("SoundID", &pOut->lSoundID, 0);
    pNode->GetInt("bSoundLoop", &pOut->bSoundLoop, 0);
    pNode->GetIntArray("LoopIndex", pOut->lLoopIndex, 2);
    pNode->GetIntArray("NoShowFrame", pOut->lNoShowFrame, 2);
    // Attack points are 1-based in the scripts; the list ends at the first value that is not.
    int nUse[8] = {};
    // The array starts as zeros, so elements the node does not fill end the list.
    pNode->GetIntArray("AttPtUse", nUse, 8);
    pOut->lAttPtCount = 0;
    // With 2, 5, 0, 3 in the script, lAttPt gets 1 and 4 and the count is 2; the 3 after the zero
    // is not reached. The bound of 8 is tested first so that a full list does not read past nUse.
    // Elements of lAttPt beyond the count are not reset.
    while (pOut->lAttPtCount < 8 && nUse[pOut->lAttPtCount] > 0) {
        pOut->lAttPt[pOut->lAttPtCount] = nUse[pOut->lAttPtCount] - 1;
        ++pOut->lAttPtCount;
    }
}
