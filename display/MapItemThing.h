// What a map item knows of the thing that owns it: the UID it is known by, and that the mouse
// pointer can touch it. Things live above the map; the map calls OnPick once per thing under
// the pointer.
#pragma once
#include <cstdint>

class IMapItemThing {
public:
    // A touch may delete other things: the map holds them by this between its calls.
    virtual int32_t GetUID() const = 0;
    virtual void OnPick() {}

protected:
    ~IMapItemThing() = default;
};
