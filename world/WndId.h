// The game's windows by id, and the order the window manager creates them in: the desktop's
// z-order (the first at the bottom) and, backwards, the order keys are offered in. The message
// box is last: a question, the quit's among them, stands over the loading screen and the splash
// and takes their keys.
#pragma once
#include <array>

enum class WndId : int {
    ToolTip = 20,
    ToolTip2 = 21,
    ToolTip3 = 22,
    MainBar = 60,
    HeroHead = 61,
    Hero = 62,
    Bag = 63,
    Skill = 64,
    Info = 65,
    ThingInfo = 67,
    Hand = 68,
    GameMenu = 69,
    StartBattle = 70,
    NewSummon = 71,
    NewSkill = 72,
    FinishLevel = 73,
    NextLevel = 74,
    FailLevel = 75,
    MsgBox = 80,
    MstInfo = 81,
    InputBox = 83,
    DropList = 84,
    Loading = 85,
    CopyRight = 86,
    Chapter = 100,
    MainMenu = 101,
    User = 102,
    Option = 103,
};

constexpr int WND_GAME_COUNT = 25;
constexpr std::array<WndId, WND_GAME_COUNT> WND_CREATE_ORDER = {
    WndId::MainMenu,  WndId::Chapter,     WndId::User,     WndId::HeroHead,    WndId::MstInfo,
    WndId::ThingInfo, WndId::StartBattle, WndId::Hero,     WndId::Bag,         WndId::Skill,
    WndId::MainBar,   WndId::NewSummon,   WndId::NewSkill, WndId::FinishLevel, WndId::NextLevel,
    WndId::FailLevel, WndId::Info,        WndId::Hand,     WndId::GameMenu,    WndId::Option,
    WndId::InputBox,  WndId::DropList,    WndId::Loading,  WndId::CopyRight,   WndId::MsgBox,
};

constexpr int ToInt(WndId eId)
{
    return static_cast<int>(eId);
}

// The window event bus: what a window may wait for, delivered through the same OnWndEvent as
// the messages of WndMsgId.
enum class WndEventId : int {
    UserValues = 0,
    HeroLevels = 1,
    Skills = 2,
    Goods = 3,
    HeroEnergy = 4,
    PlayerSkills = 5,
    ScenePhase = 6,
    Unused = 7,
    KeyUp = 8,  // a: the key, b: the key message's lparam
    Frame = 9,
};
constexpr int WND_EVENT_COUNT = 10;

constexpr int ToInt(WndEventId eEvent)
{
    return static_cast<int>(eEvent);
}
