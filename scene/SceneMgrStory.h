// The sixth scene module, the story module: it makes the story of the scene being loaded (by
// the scene's id; most scenes have none), deletes it when the scene closes, passes it the
// scene's hooks, and is the battle stage's story host. At battle start it also plays the scene
// record's chain of start tips, the battle held, while the scene is the furthest one the
// player has reached. Without a story every question gets its neutral answer.
#pragma once
#include <cstdint>
#include <functional>

#include "scene/SceneMgrCage.h"
#include "scene/SceneModule.h"
#include "scene/SceneWndHost.h"

class CSceneStory;

class CSceneMgrStory : public ISceneModule, public ICageStoryHost {
public:
    CSceneMgrStory();
    ~CSceneMgrStory();
    CSceneMgrStory(const CSceneMgrStory&) = delete;
    CSceneMgrStory& operator=(const CSceneMgrStory&) = delete;

    // The story of the current scene, then its own start; and the stage asks this module.
    bool OnLoadScene() override;
    // The story goes, and with it any tip the chain left.
    bool OnCloseScene() override;
    // The battle (11) starts the tip chain before the story hears of it, so a story that
    // shows its own tip then takes the bar over.
    void OnChangeSceneModule(int32_t lPhase) override;
    // Phase 9 reached: nonzero when the story moves the scene on to 10 itself.
    int OnBattleLight();
    bool CanStartCage(int32_t lSubCageId) override;
    void OnStartCage(int32_t lSubCageId) override;
    // StoryEventId; 0 refuses the player's action.
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2);

    // The story class of a scene, new; null for a scene without one.
    static CSceneStory* CreateStory(int32_t lSceneId);
    CSceneStory* GetStory() const { return m_pStory; }
    // For tests: stories come from the maker instead; an empty one gives CreateStory back.
    using StoryMaker = std::function<CSceneStory*(int32_t lSceneId)>;
    void SetStoryMaker(StoryMaker maker) { m_maker = std::move(maker); }
    // The listener the chain's tips are shown with.
    ITipClickListener* GetTipChainListener() { return &m_TipChain; }

private:
    class CTipChain : public ITipClickListener {
    public:
        // The next tip of the chain, or the battle released after the last.
        void OnTipClick(int32_t lTipId) override;
    };

    void StartTipChain();
    void DeleteStory();

    CTipChain m_TipChain;
    CSceneStory* m_pStory = nullptr;
    StoryMaker m_maker;
};

// Made with the scene manager; never null after it.
extern CSceneMgrStory* g_pSceneMgrStory;
