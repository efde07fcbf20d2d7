// Loading the engine library by name and creating its root object.
#pragma once
#include "platform/win/WinTypes.h"

class IKxEngine;

// Holds the engine library and its root object for the whole run.
class CEngineLoader {
public:
    CEngineLoader() = default;
    ~CEngineLoader() { Unload(); }
    CEngineLoader(const CEngineLoader&) = delete;
    CEngineLoader& operator=(const CEngineLoader&) = delete;

    // False when already loaded, or when the library, its export or its factory fails.
    bool Load(int nReserved1, const char* szLogPath, int nReserved2);
    // Safe to call twice.
    void Unload();

    IKxEngine* GetEngine() const { return m_pEngine; }
    // Why the last Load failed, for the message the entry prints.
    const char* GetError() const { return m_szError; }

private:
    IKxEngine* m_pEngine = nullptr;
    HMODULE m_hModule = nullptr;
    char m_szError[256] = {};
};
