// The game playing itself where the windows that take the player's orders are still to come:
// CORVANE_AUTOPLAY=1 has the title's windows (the main menu, the chapters) act a second
// after they show, and in a battle touches an energy element once a second. The level's
// own windows and the summons wait for the player. Tests turn each switch on alone.
#pragma once

class CAutoPlay {
public:
    // The environment's wish, read once; the switches start from it.
    static bool Wanted();
    // The title's windows act by themselves.
    static bool IsWindows();
    static void SetWindows(bool bOn);
    // The battle's energy elements are touched.
    static bool IsMap();
    static void SetMap(bool bOn);
};

// One second of play on the battle map, as the player's mouse would touch an element.
class CAutoPlayer {
public:
    // Nothing outside a running battle, while the world stands still or a tip waits for its click.
    void Step();
    // The first energy element on the map that can still be picked flies to the energy bar.
    bool TouchMagicElement();
};
