// Particle emitters: small magic sprites that rise from the coloured pixels of a body part as it
// is drawn, move, fade from one alpha to another and die. Emitters are copies of named
// definitions kept in one program-wide table, which the creature views reach as their emitter
// host. A sprite group keeps the sampled pixels of its frames per sampling step.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/EmitterHost.h"
#include "display/ResLoader.h"

class CAni;
class CColor16;
class CResTextWriter;
class IBitmap;
class ICanvas;
class IResNode;
class IResScript;

constexpr int32_t PARTICLE_MAX = 500;
// A particle lives Life x 3 steps, counted in 8 bits.
constexpr int32_t PARTICLE_LIFE_MIN = 1;
constexpr int32_t PARTICLE_LIFE_MAX = 85;
constexpr int32_t PARTICLE_STEP_MIN = 1;
constexpr int32_t PARTICLE_STEP_MAX = 255;
constexpr size_t PARTICLE_NAME_SIZE = 250;  // with its terminator

// The sampled points of one frame, each x in the low 16 bits and y in the high 16, both signed.
using SamplePoints = std::vector<uint32_t>;

inline uint32_t PackSamplePoint(int32_t x, int32_t y)
{
    return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}
inline int32_t SamplePointX(uint32_t dwPoint)
{
    return static_cast<int16_t>(dwPoint & 0xFFFF);
}
inline int32_t SamplePointY(uint32_t dwPoint)
{
    return static_cast<int16_t>(dwPoint >> 16);
}

struct SParticle {
    float fX, fY;  // from the screen point of the tile's centre
    float fSpeedX, fSpeedY;
    int32_t lTileX, lTileY;
    uint8_t byLife;
    uint8_t byAge;  // in steps
    float fAlpha;
    float fAlphaDec;  // per step
};

class CParticleEmitter {
public:
    // Construction defaults, as a definition made from nothing starts.
    CParticleEmitter() = default;
    // A copy of a definition's settings, held within range, with no particles and no sprite.
    explicit CParticleEmitter(const CParticleEmitter& def);
    CParticleEmitter& operator=(const CParticleEmitter&) = delete;
    // Gives the sprite back.
    virtual ~CParticleEmitter();

    // Holds Life to 1..85 and the sampling steps to 1..255; false when one was outside.
    bool ClampSettings();
    const char* GetName() const { return m_szName; }
    // Copies at most PARTICLE_NAME_SIZE - 1 bytes, never half a double-byte character.
    void SetName(const char* szName);

    // The alpha the body part is drawn with while it carries the emitter (0 counts as 1).
    uint8_t GetPartAlpha() const;
    void GetSampleStep(int32_t& lXStep, int32_t& lYStep) const;

    // Drops the particles whose life is over; moves, speeds up and fades the others.
    void Step();
    // New particles at random points of the frame drawn at the canvas point (x, y).
    void Spawn(const SamplePoints& points, int32_t x, int32_t y);
    // Each particle at its own alpha.
    void Draw(ICanvas* pCanvas);

    int32_t GetCount() const { return m_lCount; }
    const SParticle& GetParticle(int32_t i) const { return m_Particles[static_cast<size_t>(i)]; }

    // The definition's settings; Particle.res keys in the comments.
    int32_t m_lResID = 0;          // "ResID": the magic sprite
    int32_t m_lPartAlpha = 255;    // "PartAlpha"
    int32_t m_lLife = 10;          // "Life": a particle lives Life x 3 steps
    int32_t m_lPerCaiyangNum = 3;  // "PerCaiyangNum": particles spawned per draw
    int32_t m_lXSpeedMin = 0;      // "X_Speed_Min" ... in 1/100 pixel per step
    int32_t m_lXSpeedMax = 0;
    int32_t m_lYSpeedMin = 0;
    int32_t m_lYSpeedMax = 0;
    int32_t m_lXAddSpeed = 0;  // "X_Add_Speed", "Y_Add_Speed": 1/100 pixel per step, per step
    int32_t m_lYAddSpeed = 0;
    int32_t m_lXCaiYang = 3;  // "X_CaiYang", "Y_CaiYang": pixel sampling steps
    int32_t m_lYCaiYang = 3;
    int32_t m_lXDrawOffset = 0;  // "X_DrawOffset", "Y_DrawOffset"
    int32_t m_lYDrawOffset = 0;
    int32_t m_lAlphaBegin = 255;  // "Alpha_Begin", "Alpha_End"
    int32_t m_lAlphaEnd = 255;

private:
    char m_szName[PARTICLE_NAME_SIZE] = {};
    CHeldRes<CAni> m_Ani;
    int32_t m_lCount = 0;
    std::array<SParticle, PARTICLE_MAX> m_Particles{};
};

// The sampled points of every frame of a sprite group for one pair of sampling steps.
class CParticleSampleSet {
public:
    CParticleSampleSet(int32_t lXStep, int32_t lYStep);

    // One list per frame; samples every frame there is (null ones stay to be sampled when they
    // are drawn). False for no frames, or at the first frame that cannot be sampled.
    bool BuildSampleSet(const std::vector<IBitmap*>& frames, const CColor16* pPalette);
    // The frame's points, sampled now when they were not yet; null when it cannot be sampled.
    const SamplePoints* GetPoints(size_t nFrame, IBitmap* pFrame, const CColor16* pPalette);

    // The points of the frame's pixels, every x step and y step, that are neither transparent
    // nor greyish once drawn with the palette. False when the frame cannot be drawn.
    static bool SampleFrame(int32_t lXStep, int32_t lYStep, IBitmap* pFrame, const CColor16* pPalette,
                            SamplePoints& points);
    // White, black and grey: the three channels nearly balanced.
    static bool IsGreyish(uint16_t wColor);

private:
    int32_t m_lXStep;
    int32_t m_lYStep;
    std::vector<SamplePoints> m_Lists;
    std::vector<uint8_t> m_Sampled;
};

// The program-wide table of particle definitions by id, and the creature views' emitter host.
class CParticleDefTable : public IEmitterHost {
public:
    CParticleDefTable() = default;
    ~CParticleDefTable();
    CParticleDefTable(const CParticleDefTable&) = delete;
    CParticleDefTable& operator=(const CParticleDefTable&) = delete;

    CParticleEmitter* CreateEmitter(int32_t lDefId) override;
    void ReleaseEmitter(CParticleEmitter* pEmitter) override;

    CParticleEmitter* FindParticleDef(int32_t lId);
    void ClearParticleDefs();
    // Reads one definition per child of the root, in order; a repeated id stops the load with
    // false, keeping the ones before it.
    bool LoadParticleDefs(IResScript* pScript);
    // Every definition, in id order, as Particle.res holds them.
    bool SaveParticleDefs(CResTextWriter& writer);
    // A definition with the construction settings under the next id.
    bool AddParticleDef(const char* szName);

    size_t GetCount() const { return m_Defs.size(); }
    int32_t GetHighestId() const { return m_lHighestId; }

private:
    bool ReadDef(IResNode* pNode);

    std::map<int32_t, std::unique_ptr<CParticleEmitter>> m_Defs;
    int32_t m_lHighestId = 0;
};

// Made on first use.
CParticleDefTable& GetParticleDefTable();
// Loads Particle.res from the Script pack into the table; no file leaves it empty. False, with
// an empty table, when the file is there but cannot be read whole.
bool LoadParticleFile(const char* szFileName);
