// A magic animation that belongs to a creature view rather than to a tile: status looks, hit
// sparks, the glow of a flight. The view keeps its attached objects, asks their draw orders
// and draws them in its own passes.
#pragma once
#include <cstdint>

#include "display/ResLoader.h"
#include "platform/win/WinTypes.h"

class ICanvas;

// Owner ids of attached objects not started by a status.
constexpr int32_t ATTACH_OWNER_NONE = -1;
constexpr int32_t ATTACH_OWNER_FLIGHT = 90018;

// States of an attached object.
constexpr int32_t ATTACH_STATE_INTRO = 0;
constexpr int32_t ATTACH_STATE_LOOP = 1;
constexpr int32_t ATTACH_STATE_ENDING = 2;

// A magic.res node as a creature view reads it, with the status display that attaches it.
struct SViewMagicRecord {
    int32_t lMagicId = 0;
    int32_t lOwnerId = ATTACH_OWNER_NONE;
    SViewMagicParams Params;
};

class IAttachObj {
public:
    virtual int32_t GetDrawOrder(int32_t lCopy) = 0;
    virtual void SetState(int32_t lState) = 0;
    virtual int32_t GetMagicId() = 0;
    virtual int32_t GetFrame() = 0;
    virtual void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags, int32_t lCopy) = 0;
    // Deletes the object.
    virtual void Release() = 0;
    virtual int32_t GetOwnerId() = 0;
    virtual int32_t GetState() = 0;
    virtual int32_t GetCopyCount() = 0;

protected:
    ~IAttachObj() = default;
};
