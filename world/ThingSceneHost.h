// What a thing asks of the scene it lives in: the scene's thing registry. The scene manager
// implements it and registers itself in g_pThingSceneHost when it is created; things sit below
// the scene and cannot see it otherwise. Without a host no thing can register.
#pragma once
#include <cstdint>

class IMapThing;

class IThingSceneHost {
public:
    // Gives the thing the next UID and files it; false for null or a UID already taken.
    virtual bool CreateThing(IMapThing* pThing) = 0;
    // False for null.
    virtual bool RemoveThing(IMapThing* pThing) = 0;
    // Null for UID 0 and for UIDs not filed.
    virtual IMapThing* GetThing(int32_t lUID) = 0;

protected:
    ~IThingSceneHost() = default;
};

extern IThingSceneHost* g_pThingSceneHost;
