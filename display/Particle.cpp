/*
 * Runs particle emitters from definitions read out of a script. LoadParticleFile fills the table,
 * CreateEmitter copies a definition, and the copy then spawns, steps and draws its own particles.
 * New particles start at points that CParticleSampleSet picks from the coloured pixels of sprite
 * frames. DEF_KEYS ties the script keys to the emitter fields and drives copying, loading and
 * saving alike, so a setting missing from it is lost in all three. Particle positions are kept
 * relative to a tile's place on screen, which Draw looks up afresh.
 */
#include "display/Particle.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/Color16.h"
#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/ResTextWriter.h"
#include "display/Ani.h"
#include "display/MapItemHost.h"
#include "display/SpriteFormat.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"

namespace {

// Steps a particle lives per unit of Life; its frame rises once every so many steps.
constexpr int32_t STEPS_PER_LIFE = 3;

POINT TileOfScreen(const POINT& ptScreen)
{
    return g_pMapItemHost->ScreenToTile(ptScreen);
}

POINT ScreenOfTile(const POINT& ptTile)
{
    return g_pMapItemHost->TileToScreen(ptTile);
}

// Speeds are given in 1/100 pixel; equal ends give none.
float RandomSpeed(int32_t lMin, int32_t lMax)
{
    // The span is taken in 64 bits so that far-apart ends cannot overflow. The upper end is not
    // reached: 100 to 300 gives 1.00 to 2.99 pixels, and a maximum below the minimum gives 0.
    const int64_t nSpan = int64_t{lMax} - lMin;
    if (nSpan < 1)
        return 0.0f;
    return static_cast<float>(Fun_Random(static_cast<uint32_t>(nSpan)) + int64_t{lMin}) / 100.0f;
}

// Wild speeds from a file carry a particle far off; it is drawn, off the canvas, at a pixel an
// int holds.
int32_t ToPixel(float f)
{
    constexpr float LIMIT = 1.0e6f;
    // Written as a negated comparison so that NaN is caught as well; converting NaN or an
    // out-of-range float to an integer is undefined.
    if (!(f > -LIMIT))
        return -static_cast<int32_t>(LIMIT);
    if (!(f < LIMIT))
        return static_cast<int32_t>(LIMIT);
    return static_cast<int32_t>(f);
}

uint8_t AlphaByte(float fAlpha)
{
    // NaN ends up here too and is drawn fully transparent. Values from 255 up are held before the
    // cast, which could not represent them.
    if (!(fAlpha > 0.0f))
        return 0;
    return fAlpha >= 255.0f ? 255 : static_cast<uint8_t>(fAlpha);
}

// The keys of a definition, in the order they are written.
struct SDefKey {
    const char* szKey;
    // A pointer to member, so one table serves whichever emitter is being copied, read or written.
    int32_t CParticleEmitter::*pField;
    int32_t lLoadDefault;  // what a file that leaves the key out gets
};
constexpr SDefKey DEF_KEYS[] = {
    {"ResID", &CParticleEmitter::m_lResID, 0},
    {"PartAlpha", &CParticleEmitter::m_lPartAlpha, 255},
    {"Life", &CParticleEmitter::m_lLife, 10},
    {"PerCaiyangNum", &CParticleEmitter::m_lPerCaiyangNum, 5},
    {"X_Speed_Min", &CParticleEmitter::m_lXSpeedMin, 0},
    {"X_Speed_Max", &CParticleEmitter::m_lXSpeedMax, 0},
    {"Y_Speed_Min", &CParticleEmitter::m_lYSpeedMin, 0},
    {"Y_Speed_Max", &CParticleEmitter::m_lYSpeedMax, 0},
    {"X_Add_Speed", &CParticleEmitter::m_lXAddSpeed, 0},
    {"Y_Add_Speed", &CParticleEmitter::m_lYAddSpeed, 0},
    {"X_CaiYang", &CParticleEmitter::m_lXCaiYang, 5},
    {"Y_CaiYang", &CParticleEmitter::m_lYCaiYang, 5},
    {"X_DrawOffset", &CParticleEmitter::m_lXDrawOffset, 0},
    {"Y_DrawOffset", &CParticleEmitter::m_lYDrawOffset, 0},
    {"Alpha_Begin", &CParticleEmitter::m_lAlphaBegin, 255},
    {"Alpha_End", &CParticleEmitter::m_lAlphaEnd, 255},
};

}  // namespace

// --- Emitters

CParticleEmitter::CParticleEmitter(const CParticleEmitter& def)
{
    // Settings and name are taken over, but not the live particles or the animation handle, which
    // belong to the emitter they are in.
    for (const SDefKey& key : DEF_KEYS)
        this->*key.pField = def.*key.pField;
    std::memcpy(m_szName, def.m_szName, sizeof(m_szName));
    ClampSettings();
}

CParticleEmitter::~CParticleEmitter()
{
    m_Ani.Drop();
}

bool CParticleEmitter::ClampSettings()
{
    const int32_t lLife = std::clamp(m_lLife, PARTICLE_LIFE_MIN, PARTICLE_LIFE_MAX);
    const int32_t lXStep = std::clamp(m_lXCaiYang, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX);
    const int32_t lYStep = std::clamp(m_lYCaiYang, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX);
    // Compared before the fields are overwritten, so the result tells the caller whether anything
    // had to be changed; ReadDef logs it.
    const bool bInRange = lLife == m_lLife && lXStep == m_lXCaiYang && lYStep == m_lYCaiYang;
    m_lLife = lLife;
    m_lXCaiYang = lXStep;
    m_lYCaiYang = lYStep;
    return bInRange;
}

void CParticleEmitter::SetName(const char* szName)
{
    size_t n = 0;
    if (szName) {
        while (n < PARTICLE_NAME_SIZE - 1 && szName[n]) {
            // A GBK lead byte comes with its trail byte or not at all.
            if (static_cast<unsigned char>(szName[n]) >= 0x81) {
                // Both bytes must fit before the terminator. With one byte of room left, a
                // two-byte character is dropped whole and the name ends there.
                if (n + 2 > PARTICLE_NAME_SIZE - 1 || !szName[n + 1])
                    break;
                n += 2;
            } else {
                ++n;
            }
        }
        std::memcpy(m_szName, szName, n);
    }
    // n is 0 for a null name, which leaves the name empty.
    m_szName[n] = '\0';
}

uint8_t CParticleEmitter::GetPartAlpha() const
{
    return static_cast<uint8_t>(std::clamp(m_lPartAlpha, 1, 255));
}

void CParticleEmitter::GetSampleStep(int32_t& lXStep, int32_t& lYStep) const
{
    // Held again here because FindParticleDef hands out definitions that can be edited without
    // passing through ClampSettings.
    lXStep = std::clamp(m_lXCaiYang, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX);
    lYStep = std::clamp(m_lYCaiYang, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX);
}

void CParticleEmitter::Step()
{
    const float fAddX = static_cast<float>(m_lXAddSpeed) / 100.0f;
    const float fAddY = static_cast<float>(m_lYAddSpeed) / 100.0f;
    int32_t lLive = 0;
    for (int32_t i = 0; i < m_lCount; ++i) {
        SParticle p = m_Particles[static_cast<size_t>(i)];
        // With Life 10 a particle moves 30 times and is dropped by the 31st call.
        if (p.byAge >= int32_t{p.byLife} * STEPS_PER_LIFE)
            continue;
        // The position moves by the old speed before the acceleration is added: speed 1.0 with an
        // added speed of 50 moves 1.0, then 1.5, then 2.0 pixels.
        p.fX += p.fSpeedX;
        p.fY += p.fSpeedY;
        p.fSpeedX += fAddX;
        p.fSpeedY += fAddY;
        p.fAlpha -= p.fAlphaDec;
        ++p.byAge;
        // Survivors close up in place and keep their order. lLive never runs ahead of i, so only
        // slots already read are overwritten.
        m_Particles[static_cast<size_t>(lLive++)] = p;
    }
    m_lCount = lLive;
}

void CParticleEmitter::Spawn(const SamplePoints& points, int32_t x, int32_t y)
{
    // A burst starts only while at least two slots are free; the loop below then stops when the
    // array is full, even if the burst is not complete.
    if (m_lCount >= PARTICLE_MAX - 1 || points.empty())
        return;
    // The position is stored as an offset from the tile's screen origin. Draw adds the origin that
    // tile has at that moment, so a particle stays with its tile when the view scrolls.
    const POINT ptTile = TileOfScreen(POINT{x, y});
    const POINT ptOrigin = ScreenOfTile(ptTile);
    const float fBaseX = static_cast<float>(x - ptOrigin.x);
    const float fBaseY = static_cast<float>(y - ptOrigin.y);
    // A copy holds Life in range; a definition drawn as it stands is held here.
    const int32_t lLife = std::clamp(m_lLife, PARTICLE_LIFE_MIN, PARTICLE_LIFE_MAX);
    // The alpha lost per step: 255 down to 0 over Life 10 is 255 / 10 / 3 = 8.5, reaching 0 after
    // 30 steps. An end above the beginning makes it negative, and the particle grows more opaque.
    const float fDec = static_cast<float>(int64_t{m_lAlphaBegin} - m_lAlphaEnd) / static_cast<float>(lLife)
                       / static_cast<float>(STEPS_PER_LIFE);
    for (int32_t n = 0; n < m_lPerCaiyangNum && m_lCount < PARTICLE_MAX; ++n) {
        // Points are drawn independently, so one burst may use the same point twice.
        const uint32_t dwPoint = points[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(points.size())))];
        SParticle& p = m_Particles[static_cast<size_t>(m_lCount++)];
        p.fX = static_cast<float>(SamplePointX(dwPoint)) + fBaseX;
        p.fY = static_cast<float>(SamplePointY(dwPoint)) + fBaseY;
        p.lTileX = ptTile.x;
        p.lTileY = ptTile.y;
        p.fSpeedX = RandomSpeed(m_lXSpeedMin, m_lXSpeedMax);
        p.fSpeedY = RandomSpeed(m_lYSpeedMin, m_lYSpeedMax);
        p.byLife = static_cast<uint8_t>(lLife);
        p.byAge = 0;
        p.fAlpha = static_cast<float>(m_lAlphaBegin);
        p.fAlphaDec = fDec;
    }
}

void CParticleEmitter::Draw(ICanvas* pCanvas)
{
    // With no particles the animation is not even asked for.
    if (!pCanvas || m_lCount == 0)
        return;
    CAni* pAni = m_Ani.Take(&CResLoader::GetMagicAni, m_lResID, m_lResID + RESKEY_MAGIC);
    if (!pAni || pAni->GetFrameCount() <= 0)
        return;
    const int32_t lFrames = pAni->GetFrameCount();
    for (int32_t i = 0; i < m_lCount; ++i) {
        const SParticle& p = m_Particles[static_cast<size_t>(i)];
        // The frame follows the age: ages 0 to 2 show frame 0, and age 7 shows frame 2.
        const int32_t lFrame = p.byAge / STEPS_PER_LIFE;
        const POINT ptOrigin = ScreenOfTile(POINT{p.lTileX, p.lTileY});
        int32_t fx = 0, fy = 0;
        // A long life can outrun the animation, so the lookup wraps: frame 9 of a four-frame
        // animation takes the offset of frame 1.
        pAni->GetFrameOffset(lFrame % lFrames, fx, fy);
        const float fDrawX = static_cast<float>(int64_t{ptOrigin.x} + fx - m_lXDrawOffset) + p.fX;
        const float fDrawY = static_cast<float>(int64_t{ptOrigin.y} + fy - m_lYDrawOffset) + p.fY;
        pAni->DrawAlpha(pCanvas, ToPixel(fDrawX), ToPixel(fDrawY), lFrame, DRAW_ALPHA_KEY,
                        nullptr, AlphaByte(p.fAlpha));
    }
}

// --- Sampled pixels

CParticleSampleSet::CParticleSampleSet(int32_t lXStep, int32_t lYStep)
    : m_lXStep(std::clamp(lXStep, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX)),
      m_lYStep(std::clamp(lYStep, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX))
{
}

bool CParticleSampleSet::IsGreyish(uint16_t wColor)
{
    // Red and blue have five bits and green six, so a neutral grey has about twice as much green.
    // White (31, 63, 31) sums to 1 and counts as grey, as does black with 0; pure red (31, 0, 0)
    // sums to 124 and is kept.
    const int32_t r = wColor >> 11;
    const int32_t g = (wColor >> 5) & 0x3F;
    const int32_t b = wColor & 0x1F;
    return std::abs(2 * r - g / 2 - b) + std::abs(g - r - b) + std::abs(2 * b - g / 2 - r) < 6;
}

// Collects the opaque, coloured pixels on a grid of the given steps. True means the frame has been
// dealt with, even if no point was found; false means it could not be rendered, and the list is
// then empty.
bool CParticleSampleSet::SampleFrame(int32_t lXStep, int32_t lYStep, IBitmap* pFrame, const CColor16* pPalette,
                                     SamplePoints& points)
{
    points.clear();
    // Sampling reads the frame through the engine's bitmaps: with no engine loaded there is none.
    if (!pFrame || !g_pCanvasMgr)
        return false;
    // A step below 1 would never leave the row.
    lXStep = std::clamp(lXStep, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX);
    lYStep = std::clamp(lYStep, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX);
    const int nWidth = pFrame->GetWidth();
    const int nHeight = pFrame->GetHeight();
    // A frame without area counts as sampled, so GetPoints does not try it again.
    if (nWidth <= 0 || nHeight <= 0)
        return true;
    IBitmap* pRendered = g_pCanvasMgr->CreateIBitmap();
    if (!pRendered)
        return false;
    if (!pRendered->Create(nWidth, nHeight)) {
        pRendered->Release();
        return false;
    }
    // The ground is white, which IsGreyish rejects, so pixels the colour-keyed drawing leaves
    // untouched yield no points.
    pRendered->Fill(0xFFFF, nullptr);
    // The frame is drawn through its palette first because the grey test needs the final 16-bit
    // colours.
    pRendered->DrawFrom(0, 0, nWidth, nHeight, pFrame, PaletteWords(pPalette), 0, 0, DRAW_COLORKEY);
    for (int y = 0; y < nHeight; y += lYStep) {
        const uint16_t* pRow = pRendered->GetRow(y);
        if (!pRow)
            break;
        for (int x = 0; x < nWidth; x += lXStep)
            if (!pFrame->IsTransparent(x, y) && !IsGreyish(pRow[x]))
                points.push_back(PackSamplePoint(x, y));
    }
    // The rendered copy is needed only for the scan and is released here; the failed Create above
    // releases it as well.
    pRendered->Release();
    return true;
}

bool CParticleSampleSet::BuildSampleSet(const std::vector<IBitmap*>& frames, const CColor16* pPalette)
{
    if (frames.empty())
        return false;
    m_Lists.assign(frames.size(), SamplePoints());
    m_Sampled.assign(frames.size(), 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        // A missing frame stays marked as unsampled, so GetPoints can still sample it once it is
        // given the bitmap.
        if (!frames[i])
            continue;
        if (!SampleFrame(m_lXStep, m_lYStep, frames[i], pPalette, m_Lists[i]))
            return false;
        m_Sampled[i] = 1;
    }
    return true;
}

// Samples a frame on first use and keeps the result. Later calls ignore pFrame and pPalette, so
// another palette does not change the points. The pointer leads into m_Lists and must not be kept
// across BuildSampleSet, which replaces the lists.
const SamplePoints* CParticleSampleSet::GetPoints(size_t nFrame, IBitmap* pFrame, const CColor16* pPalette)
{
    if (nFrame >= m_Lists.size())
        return nullptr;
    if (!m_Sampled[nFrame]) {
        if (!SampleFrame(m_lXStep, m_lYStep, pFrame, pPalette, m_Lists[nFrame]))
            return nullptr;
        m_Sampled[nFrame] = 1;
    }
    return &m_Lists[nFrame];
}

// --- The definition table

CParticleDefTable& GetParticleDefTable()
{
    static CParticleDefTable s_Table;
    return s_Table;
}

CParticleDefTable::~CParticleDefTable()
{
    // The global may outlive this table, so it is switched to the null host rather than left
    // pointing at a destroyed object.
    if (g_pEmitterHost == this)
        g_pEmitterHost = GetNullEmitterHost();
}

// The caller gets a copy of its own, which clearing the table does not touch, and gives it back
// through ReleaseEmitter. An unknown ID gives null.
CParticleEmitter* CParticleDefTable::CreateEmitter(int32_t lDefId)
{
    const CParticleEmitter* pDef = FindParticleDef(lDefId);
    return pDef ? new CParticleEmitter(*pDef) : nullptr;
}

void CParticleDefTable::ReleaseEmitter(CParticleEmitter* pEmitter)
{
    delete pEmitter;
}

// The table keeps ownership; the pointer ends with ClearParticleDefs, which every load calls.
CParticleEmitter* CParticleDefTable::FindParticleDef(int32_t lId)
{
    auto it = m_Defs.find(lId);
    return it == m_Defs.end() ? nullptr : it->second.get();
}

void CParticleDefTable::ClearParticleDefs()
{
    m_Defs.clear();
    m_lHighestId = 0;
}

bool CParticleDefTable::ReadDef(IResNode* pNode)
{
    auto pDef = std::make_unique<CParticleEmitter>();
    for (const SDefKey& key : DEF_KEYS)
        (*pDef).*key.pField = pNode->GetValue(key.szKey, key.lLoadDefault);
    pDef->SetName(pNode->GetName());
    // An ID key in the node takes precedence over the node's own ID.
    const int32_t lId = pNode->GetValue("ID", pNode->GetID());
    m_lHighestId = std::max(m_lHighestId, lId);
    if (!pDef->ClampSettings())
        KX_ERROR("CParticleDefTable::LoadParticleDefs, particle [%s] (ID %d): Life held to %d..%d, CaiYang to %d..%d",
                 pDef->GetName(), lId, PARTICLE_LIFE_MIN, PARTICLE_LIFE_MAX, PARTICLE_STEP_MIN, PARTICLE_STEP_MAX);
    // A duplicate ID fails the whole load, whereas settings out of range are only corrected and
    // logged.
    if (m_Defs.count(lId)) {
        KX_ERROR("CParticleDefTable::LoadParticleDefs, particle [%s]: ID %d is already in use", pDef->GetName(), lId);
        return false;
    }
    m_Defs.emplace(lId, std::move(pDef));
    return true;
}

bool CParticleDefTable::LoadParticleDefs(IResScript* pScript)
{
    ClearParticleDefs();
    // Starts at -1 so that after a script without definitions AddParticleDef gives ID 0; after a
    // plain clear it gives 1.
    m_lHighestId = -1;
    IResNode* pRoot = pScript ? pScript->GetRoot() : nullptr;
    if (!pRoot)
        return false;
    const int nCount = pRoot->GetChildCount();
    for (int i = 0; i < nCount; ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        // Definitions read before the failure stay in the table; LoadParticleFile clears them.
        if (!pNode || !ReadDef(pNode))
            return false;
    }
    return true;
}

bool CParticleDefTable::SaveParticleDefs(CResTextWriter& writer)
{
    for (const auto& [lId, pDef] : m_Defs) {
        writer.BeginNode(pDef->GetName(), lId);
        writer.Int("ID", lId);
        // Writes the same keys that ReadDef reads, so saved settings load back into the same
        // fields.
        for (const SDefKey& key : DEF_KEYS)
            writer.Int(key.szKey, (*pDef).*key.pField);
        writer.EndNode();
    }
    return true;
}

bool CParticleDefTable::AddParticleDef(const char* szName)
{
    auto pDef = std::make_unique<CParticleEmitter>();
    pDef->SetName(szName);
    // One more would overflow the ID.
    if (m_lHighestId == INT32_MAX)
        return false;
    // Being above the highest ID known, the new one cannot meet an existing entry.
    const int32_t lId = m_lHighestId + 1;
    m_lHighestId = lId;
    m_Defs.emplace(lId, std::move(pDef));
    return true;
}

bool LoadParticleFile(const char* szFileName)
{
    CParticleDefTable& table = GetParticleDefTable();
    // Cleared before anything can fail, so definitions of an earlier file never remain.
    table.ClearParticleDefs();
    IFileSystem* pFileSystem = g_pFileSystem[FS_SCRIPT];
    if (!pFileSystem || !szFileName || !pFileSystem->Exists(szFileName)) {
        KX_LOG("[CBasicMgr] no %s: no particles are shown", szFileName ? szFileName : "(null)");
        // A missing file is no error: the table is simply empty. False is kept for a file that
        // exists but cannot be opened or read.
        return true;
    }
    // The scripts are the engine's: before start-up opens the packs there are no particles.
    IResScript* pScript = g_pResMgr ? g_pResMgr->OpenResScript(szFileName, 0, g_ResLoader.GetResKey()) : nullptr;
    if (!pScript || !table.LoadParticleDefs(pScript)) {
        KX_ERROR("ERROR: CBasicMgr::Init, particle load failed[%s]: no particles are shown", szFileName);
        // Drops what was read before the failure, so a file is taken whole or not at all.
        table.ClearParticleDefs();
        return false;
    }
    KX_LOG("[CBasicMgr] %d particle definitions from %s", static_cast<int>(table.GetCount()), szFileName);
    return true;
}
