/*
 * Loads the engine DLL, finds its factory export and has it fill in the root object. A step that
 * fails leaves its reason in m_szError and both members null, so Load can be tried again.
 */
#include "app/EngineLoader.h"

#include <cstdio>

#include "engine/KxEngine.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace {
const char ENGINE_LIBRARY[] = "KxEngine.dll";
const char ENGINE_FACTORY[] = "CreateKxEngine";
}  // namespace

bool CEngineLoader::Load(int nReserved1, const char* szLogPath, int nReserved2)
{
    if (m_pEngine || m_hModule) {
        std::snprintf(m_szError, sizeof(m_szError), "the engine is already loaded");
        return false;
    }
    m_hModule = LoadLibrary(ENGINE_LIBRARY);
    if (!m_hModule) {
        std::snprintf(m_szError, sizeof(m_szError), "%s not found beside the game (%s)", ENGINE_LIBRARY,
                      Platform::GetLastLoadError());
        return false;
    }
    auto pfnCreate = reinterpret_cast<PFN_CreateKxEngine>(GetProcAddress(m_hModule, ENGINE_FACTORY));
    if (!pfnCreate) {
        std::snprintf(m_szError, sizeof(m_szError), "%s has no %s", ENGINE_LIBRARY, ENGINE_FACTORY);
        Unload();
        return false;
    }
    if (!pfnCreate(&m_pEngine, nReserved1, szLogPath, nReserved2) || !m_pEngine) {
        std::snprintf(m_szError, sizeof(m_szError), "%s failed to create the engine", ENGINE_FACTORY);
        // A factory that reports failure may still have set the pointer; clearing it keeps Unload
        // from calling Release on it.
        m_pEngine = nullptr;
        Unload();
        return false;
    }
    return true;
}

void CEngineLoader::Unload()
{
    if (m_pEngine) {
        // The object's code lives in the library, so it is released before FreeLibrary can unmap
        // it.
        m_pEngine->Release();
        m_pEngine = nullptr;
    }
    if (m_hModule) {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
}
