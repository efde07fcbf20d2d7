// The headless world with the status manager loaded from scripts the test writes (or the
// sample packs) and creatures that own a status part; the scene manager hosts the effects.
#pragma once
#include <string>
#include <vector>

#include "combat/Status.h"
#include "combat/StatusMgr.h"
#include "combat/StatusMgrScript.h"
#include "combat/StatusPart.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tests/support/ResRows.h"
#include "tests/support/WorldKit.h"
#include "tools/MemFileSystem.h"
#include "world/ThingSceneHost.h"

namespace test {

// A skill or AI part that only counts its pauses.
class CountingPart : public ICreaturePart {
public:
    explicit CountingPart(CrtPartType eType) : m_eType(eType) {}
    bool Create(ICreature*, int32_t, int32_t) override { return true; }
    ICreature* GetOwner() override { return nullptr; }
    CrtPartType GetPartType() override { return m_eType; }
    // Deletes the object itself, so a part must come from new, and a test's pointer to it is dead
    // once Release has run.
    void Release() override { delete this; }
    // Pauses nest: two Forbid(true) and one Forbid(false) leave 1. Zero means every pause was
    // matched, and a negative count means more resumes than pauses.
    void Forbid(bool bForbid) override { m_lCount += bForbid ? 1 : -1; }
    int32_t m_lCount = 0;

private:
    CrtPartType m_eType;
};

class StatusWorldTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Kept here, before any test can call LoadSamples, so TearDown restores the right loader
        // whichever one the test ended with.
        m_pOldLoader = g_pScriptUpdate;
        m_loader.SetSource(&m_files);
        g_pScriptUpdate = &m_loader;
    }
    void TearDown() override
    {
        if (m_bReady) {
            WorldTest::TearDown();
            g_pStatusMgr->Release();  // what the creatures' parts released goes too
            // The global may still point at m_loader, a member of this fixture, so it has to be
            // put back before the fixture is destroyed.
            g_pScriptUpdate = m_pOldLoader;
        }
    }

    void SetScript(const char* szName, const std::string& strText)
    {
        m_files.Add(szName, std::vector<uint8_t>(strText.begin(), strText.end()));
    }
    bool Load(const std::string& strEffects, const std::string& strStatuses)
    {
        // Both texts go into m_files before Init, because that is the source m_loader was given in
        // SetUp.
        SetScript("Effect.res", strEffects);
        SetScript("Status.res", strStatuses);
        return g_pStatusMgr->Init();
    }
    bool Load(const std::vector<ResRow>& vEffects, const std::vector<ResRow>& vStatuses)
    {
        return Load(ResText(vEffects), ResText(vStatuses));
    }
    bool LoadSamples()
    {
        // Takes the place of m_loader, so texts given to SetScript are no longer behind the global
        // loader. A null manager returns false without calling Init.
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        return g_pScriptUpdate && g_pStatusMgr->Init();
    }

    TestCreature* Crt(ThingKind eKind = ThingKind::Monster, POINT ptTile = {96, 95})
    {
        STestThingRecord rec;
        rec.ptTile = ptTile;
        TestCreature* pCrt = NewCreature(eKind, rec);
        // A part the creature already has is kept; only a creature without one gets a new one.
        if (pCrt && !GetStatusPart(pCrt))
            pCrt->SetPart(CrtPartType::Status, g_pStatusMgr->CreateStatusPart(pCrt));
        return pCrt;
    }
    static CStatusPart* Part(ICreature* pCrt) { return GetStatusPart(pCrt); }
    // One id per status held, in the part's own order. The creature must have a status part, as
    // the result of Part is used unchecked.
    static std::vector<int32_t> Held(ICreature* pCrt)
    {
        std::vector<int32_t> vec;
        for (CStatus* pStatus : Part(pCrt)->GetStatuses())
            vec.push_back(pStatus->GetID());
        return vec;
    }
    // Goes through the creature's event query instead of calling the part, and returns that
    // query's answer.
    static bool AddStatusAsked(ICreature* pCrt, int32_t lID, int32_t lFlags)
    {
        const SAddStatusEvt evt{lID, lFlags};
        return pCrt->QueryEvent(ThingEvt::AddStatus, &evt, sizeof(evt));
    }
    bool HasError(const std::string& str) const { return m_log.HasError(str); }

    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{nullptr};

private:
    IScriptUpdateMgr* m_pOldLoader = nullptr;
};

// printf of one of the status system's error lines, for comparing with the log.
template <typename... Args>
std::string Line(const char* szFormat, Args... args)
{
    char sz[256];
    // Text beyond 255 characters is cut. The arguments pass through C varargs, so strings must be
    // given as char pointers.
    std::snprintf(sz, sizeof(sz), szFormat, args...);
    return sz;
}

}  // namespace test
