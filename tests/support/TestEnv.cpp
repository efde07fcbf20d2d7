#include "tests/support/TestEnv.h"

namespace test {

const char* RunFolder()
{
    return CORVANE_TEST_RUN_DIR;
}

const char* SourceFolder()
{
    return CORVANE_TEST_SOURCE_DIR;
}

}  // namespace test
