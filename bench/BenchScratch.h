// A scratch folder of this process's own under the temporary folder: two benchmark runs side by
// side never clear each other's saves. The folders go when the process ends.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

inline std::filesystem::path ScratchDir(const char* szName)
{
    struct SMade {
        std::vector<std::filesystem::path> dirs;
        ~SMade()
        {
            std::error_code ec;
            for (const std::filesystem::path& dir : dirs)
                std::filesystem::remove_all(dir, ec);
        }
    };
    static SMade made;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
        ("corvane_bench_" + std::string(szName) + "." + std::to_string(::getpid()));
    made.dirs.push_back(dir);
    return dir;
}

}  // namespace bench
