// The files of a pack served from a plain folder, under the same lookup names.
#pragma once
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "platform/kxengine/EngineObject.h"

namespace kx {

class CFolderFileSystem : public CEngineObject, public IFileSystem {
public:
    // Null (with a log line) when the folder is not there.
    static CFolderFileSystem* Open(const char* szPath, ILog* pLog);

    IFileObject* GetFile(const char* szPath) override;
    bool Exists(const char* szPath) override;

    // The file behind a game name, matched without case; empty when none, or when the name
    // leads outside the folder (through a link).
    std::filesystem::path Resolve(const char* szPath);

private:
    CFolderFileSystem(std::filesystem::path root, ILog* pLog);
    // Lower-case name -> name on disk, for one folder (a path relative to the root).
    const std::unordered_map<std::string, std::string>& Listing(const std::string& strFolder);

    std::filesystem::path m_root;
    ILog* m_pLog;
    // Listings are read once: the game's data folders do not change under it.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_listings;
};

}  // namespace kx
