// Inside the platform layer: SIGINT, SIGTERM and SIGHUP end the game through its own exit path. The
// handler only notes the signal and wakes a sleeping wait; the message queue turns it into
// WM_QUIT, so the game ends as after PostQuitMessage, with no question asked.
#pragma once

namespace Platform::Internal {

// Catches both signals unless they are ignored (a shell's background job). Once is enough.
// A second signal before the game took the first ends the process at once: the game is
// not listening.
void CatchQuitSignals();
// True once for each signal caught since the last call.
bool TakeQuitSignal();
// Readable while a caught signal waits to be taken; -1 before CatchQuitSignals.
int QuitSignalFd();

// A message box waits for the player in a child process (the system's box forks one) while the
// game waits on it. Between these two, a quit signal ends that child, so the box closes and
// the game goes on to its exit. BeginBox is false when a quit already waits: no box should
// open then. EndBox is true when a quit came while the box showed.
bool BeginBox();
bool EndBox();

}  // namespace Platform::Internal
