// The engine root: makes the engine's parts, owns every one of them and frees them all in
// Release, newest first, since later parts may lean on earlier ones.
#include "platform/kxengine/Engine.h"

#include <cstdint>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/kxengine/CanvasMgr.h"
#include "platform/kxengine/EngineParts.h"

namespace kx {

namespace {

class CKxEngine final : public IKxEngine {
public:
    explicit CKxEngine(CLog* pLog) : m_pLog(pLog ? AsLog(pLog) : nullptr)
    {
        if (pLog)
            m_objects.emplace_back(AsEngineObject(pLog));
    }
    ~CKxEngine()
    {
        while (!m_objects.empty())
            m_objects.pop_back();
    }
    CKxEngine(const CKxEngine&) = delete;
    CKxEngine& operator=(const CKxEngine&) = delete;

    void Release() override { delete this; }
    ILog* GetLog() override { return m_pLog; }

    IFileSystem* CreateFileSystem(const char* szPath, int bPacked) override
    {
        IFileSystem* pOut = nullptr;
        return Keep(NewFileSystem(szPath, bPacked != 0, m_pLog, &pOut)) ? pOut : nullptr;
    }

    ITimeAxis* CreateTimeAxis() override
    {
        ITimeAxis* pOut = nullptr;
        return Keep(NewTimeAxis(&pOut)) ? pOut : nullptr;
    }

    IEventServer* CreateEventServer() override
    {
        IEventServer* pOut = nullptr;
        return Keep(NewEventServer(&pOut)) ? pOut : nullptr;
    }

    IResMgr* CreateResMgr(const char* szPath, int bPacked) override
    {
        IResMgr* pOut = nullptr;
        if (!Keep(NewResMgr(szPath, bPacked != 0, m_pLog, &pOut)))
            return nullptr;
        m_pResMgr = pOut;
        BindScripts();
        return pOut;
    }

    // Canvases, bitmaps and fonts, and the present to the window.
    ICanvasMgr* CreateCanvasMgr() override
    {
        ICanvasMgr* pOut = nullptr;
        return Keep(NewCanvasMgr(m_pLog, &pOut)) ? pOut : nullptr;
    }
    // Null without an audio device: the game runs silent.
    ISound* CreateSound(IResScript* pSoundScript, IFileSystem* pFileSystem, int nChannels) override
    {
        ISound* pOut = nullptr;
        return Keep(NewSound(pSoundScript, pFileSystem, nChannels, m_pLog, &pOut)) ? pOut : nullptr;
    }

    ICrashReporter* GetCrashReporter() override { return GetProcessCrashReporter(); }

    IScriptUpdateMgr* CreateScriptUpdateMgr() override
    {
        IScriptUpdateMgr* pOut = nullptr;
        if (!Keep(NewScriptUpdateMgr(m_pLog, &pOut)))
            return nullptr;
        m_pScriptMgr = pOut;
        BindScripts();
        return pOut;
    }

    // The caller releases the file object; the engine does not keep it.
    IFileObject* CreateFileObject(const char* szPath, const void* pData, int nSize) override
    {
        if (pData || nSize > 0)
            return WriteDiskFile(szPath, pData, nSize);
        return OpenDiskFile(szPath);
    }

private:
    bool Keep(CEngineObject* pObject)
    {
        if (!pObject)
            return false;
        m_objects.emplace_back(pObject);
        return true;
    }

    // Script tables are read from the resource manager's file system, whichever comes first.
    void BindScripts()
    {
        if (m_pResMgr && m_pScriptMgr)
            SetScriptSource(m_pScriptMgr, GetResMgrFileSystem(m_pResMgr));
    }

    ILog* m_pLog;
    std::vector<std::unique_ptr<CEngineObject>> m_objects;
    IResMgr* m_pResMgr = nullptr;
    IScriptUpdateMgr* m_pScriptMgr = nullptr;
};

// A level's load makes a few buffers of hundreds of kilobytes to a few megabytes (the ground's
// file buffer, the map canvas, a loading picture's bytes and pixels) and its unload frees them.
// By default the C library hands such blocks back to the kernel (mapped apart, or trimmed off
// the heap's top once free), so every load faulted in and cleared fresh pages for them. Kept in
// the heap, the next load takes the same memory back; what the heap keeps free at its top is
// bounded by the trim threshold, about two levels' decoded ground.
//
// A battle's frame reads thousands of small objects (the views, their sprites' frames, the
// timers) spread over the heap's tens of megabytes. In 4 KB pages most of those reads miss the
// processor's page cache, which cost a fifth of the frame; in 2 MB pages the whole heap fits
// in it. So the heap grows once, here, by a pad that holds a battle, and that stretch is asked
// to be backed by large pages; what a heap grown past it takes later is in small pages again.
void KeepLoadBuffers()
{
#if defined(__GLIBC__)
    static const bool s_bKept = [] {
        mallopt(M_MMAP_THRESHOLD, 8 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
#if !defined(__SANITIZE_ADDRESS__)
        constexpr uintptr_t LARGE_PAGE = uintptr_t{2} << 20;
        mallopt(M_TOP_PAD, 64 << 20);
        // Taken from the heap's top, it grows the heap by itself and the pad.
        void* pGrow = malloc(1 << 20);
        const uintptr_t uFrom = (reinterpret_cast<uintptr_t>(pGrow) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
        const bool bGrew = pGrow != nullptr;
        free(pGrow);
        const uintptr_t uTo = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(LARGE_PAGE - 1);
        // Only a stretch of the heap itself: a block from elsewhere leaves nothing to advise.
        if (bGrew && uTo > uFrom)
            madvise(reinterpret_cast<void*>(uFrom), uTo - uFrom, MADV_HUGEPAGE);
#endif
        return true;
    }();
    (void)s_bKept;
#endif
}

}  // namespace

int CreateEngine(IKxEngine** ppEngine, int, const char* szLogPath, int)
{
    if (!ppEngine)
        return 0;
    KeepLoadBuffers();
    // Without a log the engine still comes up; the game sees GetLog null and gives up cleanly.
    *ppEngine = new CKxEngine(NewLog(szLogPath));
    return 1;
}

}  // namespace kx
