// The engine log the game writes its progress and error lines to.
#pragma once

// The engine log: each line reaches the file at once, so a crash loses nothing.
// The format is always the game's literal; data goes in as arguments.
class ILog {
public:
    virtual void Write(const char* szFormat, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void WriteError(const char* szFormat, ...) __attribute__((format(printf, 2, 3))) = 0;

protected:
    ~ILog() = default;
};
