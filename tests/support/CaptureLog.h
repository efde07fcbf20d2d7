// An engine log that keeps its lines in memory for tests to read.
#pragma once
#include <string>
#include <vector>

#include "engine/Log.h"

namespace test {

class CaptureLog : public ILog {
public:
    void Write(const char* szFormat, ...) override __attribute__((format(printf, 2, 3)));
    void WriteError(const char* szFormat, ...) override __attribute__((format(printf, 2, 3)));

    // Error lines and plain lines, in order.
    std::vector<std::string> errors;
    std::vector<std::string> lines;
    // Error lines also go to stderr, where a death test reads them.
    bool bEchoErrors = false;
    // True when some error line contains the text.
    bool HasError(const std::string& text) const;
};

}  // namespace test
