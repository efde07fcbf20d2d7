// The activity window: which 1024 x 512 blocks around the view have their tiles loaded and
// which have their items in the draw lists. Both rects are 5 x 5 blocks around the centre
// block, kept inside the map; a hysteresis zone keeps small view moves from moving them.
#pragma once
#include <cstdint>

#include "map/MapView.h"
#include "platform/win/WinTypes.h"

// Told which blocks leave, how the load window moved, and which blocks enter.
class IMapBlockListener {
public:
    // lCode is the direction code of GetDirection; dx, dy the move in blocks.
    virtual void OnWindowMove(int32_t lCode, int32_t dx, int32_t dy) = 0;
    virtual void OnBlockEnter(int32_t bx, int32_t by) = 0;
    virtual void OnBlockLeave(int32_t bx, int32_t by) = 0;

protected:
    ~IMapBlockListener() = default;
};

class CMapActiveWnd {
public:
    static constexpr int32_t WINDOW_BLOCKS = 5;
    // A move of more than this many blocks either way is a full reload (code 8).
    static constexpr int32_t MAX_SHIFT = MAP_MOVE_MAX_SHIFT;
    static constexpr int32_t CODE_RELOAD = MAP_MOVE_RELOAD;
    // The union of two load windows a shift apart holds at most this many blocks.
    static constexpr int32_t MAX_RECORDS = 100;

    // W and H in pixels; the centre in world pixels. False without a listener.
    bool Init(IMapBlockListener* pListener, LONG lWidth, LONG lHeight, const POINT& ptCentre);
    // True when the rects moved.
    bool Update(const POINT& ptCentre);
    // Every block of the visible rect leaves; the listener is forgotten.
    void Unload();
    // Shifts the rect into the map block rect, cutting it where it does not fit.
    void ClampToMap(RECT& rc) const;
    // The load window alone for code 8, else the union of the previous and current load
    // window, row by row. pRecords holds MAX_RECORDS.
    void BuildBlockRecords(int32_t& lRows, int32_t& lColumns, SMapBlockRecord* pRecords, int32_t lCode) const;
    static int32_t GetDirection(const RECT& rcFrom, const RECT& rcTo, int32_t& dx, int32_t& dy);

    // Rects in blocks, right and bottom exclusive.
    const RECT& GetMapBlockRect() const { return m_rcMap; }
    const RECT& GetLoadWindow() const { return m_rcLoad; }
    const RECT& GetVisibleRect() const { return m_rcVisible; }
    const RECT& GetCentreZone() const { return m_rcZone; }
    const POINT& GetCentreBlock() const { return m_ptCentre; }
    bool IsActive() const { return m_pListener != nullptr; }

private:
    void UpdateCentreZone();

    RECT m_rcMap{0, 0, 0, 0};
    RECT m_rcZone{0, 0, 0, 0};
    POINT m_ptCentre{0, 0};
    RECT m_rcPrevLoad{0, 0, 0, 0};
    RECT m_rcLoad{0, 0, 0, 0};
    RECT m_rcPrevVisible{0, 0, 0, 0};
    RECT m_rcVisible{0, 0, 0, 0};
    IMapBlockListener* m_pListener = nullptr;
};
