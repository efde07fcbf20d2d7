// The main of every test program: headless, with the engine library found in the run folder.
#include <gtest/gtest.h>

#include "platform/win/WinPlatform.h"
#include "tests/support/TestEnv.h"

int main(int argc, char** argv)
{
    Platform::SetHeadless(true);
    Platform::SetModuleFolder(test::RunFolder());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
