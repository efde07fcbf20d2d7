// Writes the same set of files as a pack (a zip through libzip) or as a plain folder, so
// tests can ask both file systems the same questions.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace test {

// Name (with '/' or '\') and bytes.
using FileList = std::vector<std::pair<std::string, std::string>>;

enum class PackCompression { Store, Deflate };

// Members in the given order with a fixed time stamp, so the same list gives the same bytes.
bool WritePack(const std::string& path, const FileList& files, PackCompression compression = PackCompression::Deflate);
// The pack's bytes, for tests that damage them.
std::string PackBytes(const FileList& files, PackCompression compression = PackCompression::Deflate);
// Writes each file under dir, making folders as needed.
bool WriteFolder(const std::string& dir, const FileList& files);

}  // namespace test
