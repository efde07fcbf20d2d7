/*
 * Puts do-nothing defaults in IAppHost itself, so a derived host overrides only the calls it
 * needs, and starts g_pAppHost on a plain one.
 */
#include "wnd/AppHost.h"

namespace {

class CNullAppHost : public IAppHost {};
CNullAppHost g_NullAppHost;

}  // namespace

IAppHost* g_pAppHost = &g_NullAppHost;

bool IAppHost::StartGame()
{
    return false;
}

void IAppHost::UpdateTimeAxisSpeed() {}

int IAppHost::GetOption(const char*, int nDefault)
{
    return nDefault;
}

void IAppHost::SetOption(const char*, int) {}

void IAppHost::SwitchFullScreen() {}
