// One part of the hero manager. The manager hears the profile and the scene phase and passes
// each on to its parts in the order it made them; a part only answers what concerns it.
#pragma once

class IHeroModule {
public:
    virtual ~IHeroModule() = default;
    // At start-up, after the user manager; false stops it.
    virtual bool Init() { return true; }
    // A profile was loaded.
    virtual void OnLoadUser() {}
    // A hero's level or experience changed.
    virtual void OnUserHeroChange() {}
    // The battle is ready (phase 10): everything of the last level starts afresh.
    virtual void OnChangeSceneModule() {}
    // The scene closed (phase 0).
    virtual void OnCloseScene() {}
};
