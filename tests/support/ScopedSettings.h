// The settings block as a test found it, put back when the test's fixture goes. Tests that run
// the game through start-up or its end rewrite the whole block; an ended game's quitting flag
// left behind would make every later save in the program do nothing.
#pragma once
#include "common/GlobalSetting.h"

namespace test {

class ScopedSettings {
public:
    ScopedSettings() : m_saved(g_GlobalSetting) {}
    ~ScopedSettings() { g_GlobalSetting = m_saved; }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    CGlobalSetting m_saved;
};

}  // namespace test
