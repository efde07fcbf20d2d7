// The goods containers' manager: it only makes containers; their owners keep them.
#pragma once
#include <cstdint>

class CContainer;
enum class ContainerType : int32_t;

class CContainerMgr {
public:
    bool Init();
    // A new container with every location empty; the caller owns it.
    CContainer* CreateContainer(int32_t lMaxSize, ContainerType eType, int32_t lIndex);
};

extern CContainerMgr* g_pContainerMgr;
