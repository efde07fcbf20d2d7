#include "scene/HeroMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CHeroMgr* g_pHeroMgr = new CHeroMgr;

bool CHeroMgr::Init()
{
    KX_LOG("[CHeroMgr] Create...");
    KX_LOG("[CHeroMgr] Over");
    return true;
}
