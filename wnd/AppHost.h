// What the windows ask of the application: the game started once the splash is over, the
// clocks' speed once a window shows or hides, and the options the option window reads and
// writes. The application installs its own in g_pAppHost when it is made; the windows sit below
// it and cannot see it otherwise. Until then the do-nothing host starts nothing, leaves the
// clocks alone, answers every option with its default and keeps the screen as it is.
#pragma once

class IAppHost {
public:
    // False when the game could not start.
    virtual bool StartGame();
    virtual void UpdateTimeAxisSpeed();
    virtual int GetOption(const char* szKey, int nDefault);
    virtual void SetOption(const char* szKey, int nValue);
    virtual void SwitchFullScreen();

protected:
    ~IAppHost() = default;
};

// Never null.
extern IAppHost* g_pAppHost;
