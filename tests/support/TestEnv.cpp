/*
 * Hands out folder paths compiled in as macros.
 */
#include "tests/support/TestEnv.h"

#include <filesystem>
#include <string>

namespace test {

const char* RunFolder()
{
    return CORVANE_TEST_RUN_DIR;
}

const char* SourceFolder()
{
    return CORVANE_TEST_SOURCE_DIR;
}

const char* GeneratedFolder()
{
    return CORVANE_TEST_GEN_DIR;
}

const char* OutputFolder()
{
    // Runs once; the static string keeps the returned pointer valid. A run folder of /b/run gives
    // /b/tests/out.
    static const std::string s_strFolder = [] {
        std::filesystem::path path = std::filesystem::path(CORVANE_TEST_RUN_DIR).parent_path() / "tests" / "out";
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        return path.string();
    }();
    return s_strFolder.c_str();
}

}  // namespace test
