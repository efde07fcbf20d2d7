// Two file systems as one: a file is taken from the front one where it is there, else from the
// back. Tests lay pictures of their own over a pack (or under it, for the files the pack lacks).
#pragma once
#include "engine/FileSystem.h"

namespace test {

class LayeredFileSystem : public IFileSystem {
public:
    LayeredFileSystem(IFileSystem* pFront, IFileSystem* pBack) : m_pFront(pFront), m_pBack(pBack) {}
    IFileObject* GetFile(const char* szPath) override
    {
        if (m_pFront && m_pFront->Exists(szPath))
            return m_pFront->GetFile(szPath);
        return m_pBack ? m_pBack->GetFile(szPath) : nullptr;
    }
    bool Exists(const char* szPath) override
    {
        return (m_pFront && m_pFront->Exists(szPath)) || (m_pBack && m_pBack->Exists(szPath));
    }

private:
    IFileSystem* m_pFront;
    IFileSystem* m_pBack;
};

}  // namespace test
