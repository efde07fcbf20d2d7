#include "world/HeroMgrHost.h"

// Beside its interface, so the things that call it link without the scene.
IHeroMgrHost* g_pHeroMgrHost = nullptr;
