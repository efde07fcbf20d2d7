// Messages sent to one window through SendWndMsg, told apart from the bus events by value.
// What a message's arguments are is each window's own.
#pragma once

enum WndMsgId : int {
    WND_MSG_RESULT = 7,   // show the level's result: the finish, next-level and lost windows
    WND_MSG_OPEN = 256,   // open, or update the content: the monster bars add one, the hero panel shows its bag
    WND_MSG_CLOSE = 257,  // close or remove: the monster bars drop one, the hero panel shows its skill page
};
