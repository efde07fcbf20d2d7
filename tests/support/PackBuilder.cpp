/*
 * Turns one list of named byte strings into either a pack or loose files; PackBytes goes through
 * WritePack and a temporary folder, then reads the file back.
 */
#include "tests/support/PackBuilder.h"

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"
#include "tools/PakWriter.h"

namespace test {

bool WritePack(const std::string& path, const FileList& files, PackCompression compression)
{
    std::vector<tools::PakMember> members;
    // Names go to the writer as given, backslashes included, unlike in WriteFolder.
    for (const auto& [name, bytes] : files)
        members.push_back({name, bytes});
    return tools::WritePak(path, members, nullptr,
                           compression == PackCompression::Store ? tools::PakCompression::Store
                                                                 : tools::PakCompression::Deflate);
}

std::string PackBytes(const FileList& files, PackCompression compression)
{
    TempDir dir;
    std::string path = (dir.Path() / "pack.zip").string();
    // A failed write gives an empty string.
    return WritePack(path, files, compression) ? dir.Read("pack.zip") : std::string();
}

bool WriteFolder(const std::string& dir, const FileList& files)
{
    for (const auto& [name, bytes] : files) {
        std::string strName = name;
        // Off Windows a backslash is an ordinary name character, so "a\b" must become "a/b" to
        // land in folder a.
        for (char& c : strName) {
            if (c == '\\')
                c = '/';
        }
        std::filesystem::path full = std::filesystem::path(dir) / strName;
        std::error_code ec;
        // The error is not read here: without the folder the open fails, and the check after the
        // write returns false.
        std::filesystem::create_directories(full.parent_path(), ec);
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    return true;
}

}  // namespace test
