// The question of a message box and who answers it: the listener decides what OK and Cancel do
// and whether the box closes.
#pragma once
#include <cstdint>

class IMsgBoxListener {
public:
    virtual ~IMsgBoxListener() = default;
    // Nonzero lets the box close.
    virtual int OnMsgBoxOK(intptr_t lTag)
    {
        (void)lTag;
        return 1;
    }
    virtual int OnMsgBoxCancel(intptr_t lTag)
    {
        (void)lTag;
        return 1;
    }
};

// Sent as the a of the box's open message and copied by the box; the text only for as long as
// the box is open. All zero is no question.
struct ST_MsgBoxMsg {
    IMsgBoxListener* pListener = nullptr;
    const char* szText = nullptr;
    // Handed back to the listener.
    intptr_t lTag = 0;
};
static_assert(sizeof(ST_MsgBoxMsg) == 3 * sizeof(void*));
