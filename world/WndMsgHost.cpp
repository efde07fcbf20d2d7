/*
 * Swallows window messages and tips until a window manager registers; SendWndMsg answers 0
 * meanwhile.
 */
#include "world/WndMsgHost.h"

namespace {

class CNullWndMsgHost : public IWndMsgHost {
public:
    int SendWndMsg(int, int, intptr_t, intptr_t) override { return 0; }
    void SetTipID(int32_t, int32_t) override {}
};
CNullWndMsgHost g_NullWndMsgHost;

}  // namespace

IWndMsgHost* g_pWndMsgHost = &g_NullWndMsgHost;
