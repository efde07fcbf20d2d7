// Falling weather over the map: streaks (kind 1), flakes (kind 2) or small pictures that settle
// on the ground (kind 3). Each kind has a fixed pool of particles; the density says how many of
// them take part and is approached by one particle per frame.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/win/WinTypes.h"

class IBitmap;
class ICanvas;

class CMapWeather {
public:
    static constexpr int32_t POOL_SIZE = 1000;
    static constexpr int32_t PICTURE_COUNT = 6;

    enum EKind : int32_t { KIND_NONE = 0, KIND_STREAK = 1, KIND_FLAKE = 2, KIND_PICTURE = 3 };
    enum EState : int32_t { STATE_IDLE = 0, STATE_FALLING = 1, STATE_ENDING = 2 };

    CMapWeather();
    ~CMapWeather();
    CMapWeather(const CMapWeather&) = delete;
    CMapWeather& operator=(const CMapWeather&) = delete;

    // Kind 0 thins the current weather out one particle per frame; any other kind starts afresh
    // while the particles in flight finish their fall.
    void SetWeather(int32_t lKind, bool bRandom, int32_t lDensity, int32_t lWind, int32_t lStrength);
    bool IsActive() const;
    // Steps and draws one frame; the view centre moves the particles with the map.
    void Draw(ICanvas* pScreen, LONG lCentreX, LONG lCentreY);

    // Kind 3's pictures; the weather only borrows them. Without them kind 3 draws nothing.
    void SetPicture(int32_t lIndex, IBitmap* pPicture);
    IBitmap* GetPicture(int32_t lIndex) const;

    int32_t GetKind() const { return m_lKind; }
    bool IsRandom() const { return m_bRandom; }
    int32_t GetDensity() const { return m_lDensity; }
    int32_t GetLiveCount() const { return m_lLive; }
    int32_t GetWind() const { return m_lWind; }
    int32_t GetStrength() const { return m_lStrength; }
    // Particle lIndex of the current kind: its state and its last screen point (without sway).
    int32_t GetParticleState(int32_t lIndex) const;
    POINT GetParticlePos(int32_t lIndex) const;

private:
    struct SParticle {
        bool bActive = false;  // may start a new fall
        int32_t lState = STATE_IDLE;
        LONG lCentreX0 = 0;  // view centre at spawn
        LONG lCentreY0 = 0;
        uint32_t dwStart = 0;  // ms of the world axis
        uint32_t dwLast = 0;
        int32_t lDepth = 0;  // screen y at which the fall ends
        int32_t lX0 = 0;
        int32_t lY0 = 0;
        float fVx = 0.0f;  // pixels per ms
        float fVy = 0.0f;
        POINT ptPos{0, 0};  // last screen point
    };
    struct SStreak : SParticle {
        int32_t lLenX = 0;
        int32_t lLenY = 0;
        POINT ptEnd{0, 0};  // lower end as last drawn
        int32_t lAlpha = 0;
        int32_t lCounter = 0;  // frames of the ending
    };
    struct SFlake : SParticle {
        float fSway = 0.0f;
        float fSwayV = 0.0f;
        int32_t lAlpha = 0;
        int32_t lShape = 0;  // shape, or picture index for kind 3
        bool bSeen = false;
    };
    struct SPicParticle : SFlake {
        POINT ptRest{0, 0};  // world point where it settled
        int32_t lRestCounter = 0;
    };

    const SParticle* ParticleAt(int32_t lIndex) const;
    void SetActive(int32_t lIndex, bool bActive);
    void DriftRandomly();
    // Screen point of a falling particle at the current time; a pause over a second is skipped.
    POINT FallPos(SParticle& p, uint32_t dwNow, LONG lCentreX, LONG lCentreY);
    void StartFall(SParticle& p, uint32_t dwNow, LONG lCentreX, LONG lCentreY);
    void StepStreak(SStreak& p, ICanvas* pScreen, uint32_t dwNow, LONG lCentreX, LONG lCentreY);
    void StepFlake(SFlake& p, ICanvas* pScreen, uint32_t dwNow, LONG lCentreX, LONG lCentreY);
    void StepPicture(SPicParticle& p, ICanvas* pScreen, uint32_t dwNow, LONG lCentreX, LONG lCentreY);
    void SpawnFlake(SFlake& p, uint32_t dwNow, LONG lCentreX, LONG lCentreY, bool bPicture);
    // Sway and the seen flag of a flake or picture; the returned x includes the sway.
    int32_t SwayAndSee(SFlake& p);
    bool IsOffScreen(const SFlake& p) const;

    int32_t m_lKind = KIND_NONE;
    bool m_bRandom = true;
    int32_t m_lDensity = 100;
    int32_t m_lLive = 0;
    int32_t m_lWind = 0;
    int32_t m_lStrength = 5;
    // Sizes of the screen for the frame being drawn.
    int32_t m_lW = 0;
    int32_t m_lH = 0;
    std::unique_ptr<SStreak[]> m_pStreaks;
    std::unique_ptr<SFlake[]> m_pFlakes;
    std::unique_ptr<SPicParticle[]> m_pPictures;
    IBitmap* m_pPictureImages[PICTURE_COUNT] = {};
};
