// The clock's start for FirstFrameProbe: notes the time, then becomes the game in its run folder
// with the probe preloaded, so the span begins at the game's own exec.
//   first_frame_run PROBE.so RUN_FOLDER [OUT_FILE]
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROBE.so RUN_FOLDER [OUT_FILE]\n", argv[0]);
        return 2;
    }
    if (chdir(argv[2]) != 0) {
        std::perror(argv[2]);
        return 2;
    }
    setenv("LD_PRELOAD", argv[1], 1);
    if (argc > 3)
        setenv("FIRST_FRAME_OUT", argv[3], 1);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    setenv("FIRST_FRAME_T0_NS", std::to_string(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec).c_str(), 1);
    char szGame[] = "./corvane";
    char* args[] = {szGame, nullptr};
    execv(szGame, args);
    std::perror("./corvane");
    return 2;
}
