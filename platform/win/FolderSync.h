// What the layer's file writers share: a rename or a delete lasts only once its folder is
// synced.
#pragma once
#include <string>

namespace Platform::Internal {

// Syncs the folder that holds path; a failure is told of on stderr, the file itself being
// written, moved or gone already.
void SyncFolderOf(const std::string& path);

}  // namespace Platform::Internal
