// The main bar's battle clock and its track: a runner going along as the battle time goes, and a
// marker for each wave that has one, at the second it begins.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"
#include "ui/ControlBase.h"

class CMonsterPreView;
struct CageInfo;

class XLevelProgress : public XControlBase {
public:
    // A look, not a monster: the runner is no monster of the tables.
    static constexpr int32_t RUNNER_LOOK = 10783;
    static constexpr int TRACK_LENGTH = 230;
    static constexpr int RUNNER_START = 25;
    static constexpr int MARKER_START = 58;
    // A marker stops this far short of the control's right edge.
    static constexpr int MARKER_END_ROOM = 15;
    static constexpr int TRACK_Y = 6;
    // Marker 1 is the plain picture; above it a monster's figure.
    static constexpr int32_t PLAIN_MARKER = 1;

    struct SMarker {
        int32_t lStart = 0;      // battle second
        int32_t lMonsterId = 0;  // of the monster table
        CMonsterPreView* pPreView = nullptr;
    };

    // Fails without the marker picture or the runner.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    // At the battle and at every souls change after: shown only for a current scene whose cage
    // has a time, else hidden. The markers are made again only for another scene or cage.
    void Setup();

    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

    // Places on the track, worked out in 64 bits (the tables may give any time) and held in int.
    static int MarkerX(const RECT& rc, int32_t lStart, int32_t lTotal);
    static int RunnerX(const RECT& rc, int32_t lTimeMs, int32_t lTotal);
    // The clock's seconds: the countdown before the battle, then the seconds left.
    static int32_t ShownSeconds(int32_t lTime, int32_t lTotal);

    const std::vector<SMarker>& GetMarkers() const { return m_vMarkers; }
    const CMonsterPreView* GetRunner() const { return m_pRunner; }
    int32_t GetTotal() const { return m_lTotal; }

protected:
    ~XLevelProgress() override;

private:
    void ClearMarkers();
    void MakeMarkers(const CageInfo& cage);
    void DrawMarkers(ICanvas* pCanvas, int32_t lTime);

    IBitmap* m_pMarker = nullptr;
    CMonsterPreView* m_pRunner = nullptr;
    std::vector<SMarker> m_vMarkers;
    int32_t m_lTotal = 0;
    // What the markers were made for.
    int32_t m_lSceneId = 0;
    const CageInfo* m_pCage = nullptr;
};
