// The first scene module: the scene table and the six wave tables, read once at start-up
// through the engine's script loader and kept for the whole run. A broken wave table stops
// start-up; a broken scene row is left out with its line, so the other levels still play.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/ScriptTable.h"
#include "scene/SceneInfo.h"
#include "scene/SceneModule.h"

class CScriptValue;

class CSceneMgrScript : public ISceneModule, public IScriptLoadCallback {
public:
    static constexpr int32_t CAGE_FILES = 6;

    CSceneMgrScript() = default;
    ~CSceneMgrScript() override = default;
    CSceneMgrScript(const CSceneMgrScript&) = delete;
    CSceneMgrScript& operator=(const CSceneMgrScript&) = delete;

    // "Cage_1.cse" to "Cage_6.cse", then "Scene.cse", whose rows name the cages; false stops
    // start-up, also when there is no title scene.
    bool Init() override;
    // The reader the file name picks; false rejects the table.
    bool OnLoadScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override;
    bool OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override;

    const SceneInfo* FindScene(int32_t lId) const;
    const CageInfo* FindCage(int32_t lId) const;
    const std::unordered_map<int32_t, SceneInfo>& GetScenes() const { return m_Scenes; }
    const std::unordered_map<int32_t, CageInfo>& GetCages() const { return m_Cages; }
    // For tests: a record of their own in place of the row of its id, kept as given (its
    // waves too). A current scene of that id changes under the modules.
    const SceneInfo* PutScene(const SceneInfo& info);

    // Completes a cage: its monster list, each sub-cage's start second and the total time.
    // True for no cage.
    static bool MakeCageInfo(CageInfo* pCage);

private:
    bool LoadScene(CScriptValue& table);
    bool LoadCage(CScriptValue& table, const char* szFileName);

    std::unordered_map<int32_t, SceneInfo> m_Scenes;
    std::unordered_map<int32_t, CageInfo> m_Cages;
};

// Made with the scene manager; tests may put a module of their own in its place.
extern CSceneMgrScript* g_pSceneMgrScript;
