// The targets that decode pictures (images, JPEGs, interface and static pictures, sprites): a
// picture worth decoding is often larger than the 4 KB libFuzzer tries by default, so a target
// that includes this runs with -max_len=65536 unless its command line names a length of its own.
#pragma once
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    }
    // libFuzzer keeps the arguments for the whole run, and hands them on to its workers.
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=65536";
    args.assign(*argv, *argv + *argc);
    args.push_back(maxLen);
    args.push_back(nullptr);
    ++*argc;
    *argv = args.data();
    return 0;
}
