// What a map item knows of the thing that owns it: only that the mouse pointer can touch it.
// Things live above the map; the map calls this once per thing under the pointer.
#pragma once

class IMapItemThing {
public:
    virtual void OnPick() {}

protected:
    ~IMapItemThing() = default;
};
