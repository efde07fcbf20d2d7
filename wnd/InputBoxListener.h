// Whoever opens the input box hands it a listener, which decides whether the entered text is
// taken and whether the box may close.
#pragma once

class IInputBoxListener {
public:
    virtual ~IInputBoxListener() = default;
    // Nonzero lets the box close; 0 keeps it open for another try.
    virtual int OnInputOK(const char* szText)
    {
        (void)szText;
        return 1;
    }
    virtual int OnInputCancel() { return 1; }
};
