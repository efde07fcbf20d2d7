// The face every scene module shows the scene manager. The manager creates its modules once,
// keeps them for the whole run and never deletes one through this face, so it declares no
// destructor; every broadcast reaches the modules in the order they were created.
#pragma once
#include <cstdint>

class ISceneModule {
public:
    virtual bool Init() { return true; }
    virtual bool OnLoadScene() { return true; }
    virtual bool OnCloseScene() { return true; }
    virtual void OnChangeSceneModule(int32_t /*lPhase*/) {}

protected:
    ~ISceneModule() = default;
};
