// The interface pictures of the sample set, painted from numbers: window skins, a panel, the
// scroll-bar strip, a busy animation, a gallery landscape, the game's cursor pictures, bevelled
// bars, a spinning coin, button faces, check and radio cells, a tile and a text field, and the
// game windows' frames, marks, hands and icons, each described by one line of
// data/synth/ui_art.txt. The format follows the name's ending: a 24-bit BMP (clear pixels become the
// magenta colour key), a 32-bit TGA with alpha, or a baseline JPEG. The same line always gives
// the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

enum class UIArtKind {
    Window,
    Panel,
    ScrollBar,
    Busy,
    Landscape,
    Resize,
    Sell,
    Banner,
    Bar,
    Coin,
    Button,
    Check,
    Radio,
    Tile,
    Field,
    LineBand,
    Border,
    Silhouette0,  // the equipment boxes' empty faces, by goods type: weapon
    Silhouette1,  // armour
    Silhouette2,  // boots
    Silhouette3,  // helmet
    Silhouette4,  // cloak
    Silhouette5,  // amulet
    Silhouette6,  // ring
    // The game windows' pictures (UIArtGame.cpp).
    Veil,
    HeadFrame,
    BarHead,  // the hero heads' wider frame
    Tick,
    Marker,
    SkillSlot,
    MainBar,
    Mouse,
    Sword,
    Hand0,  // pointing up, right, down, left
    Hand1,
    Hand2,
    Hand3,
    Tap0,  // the same hands pushed towards their fingertips
    Tap1,
    Tap2,
    Tap3,
    Orb,
    Wisp,
    FieldView,  // a scene's thumbnail: plain, grey, bright
    FieldGrey,
    FieldBright,
    // The front end's pictures (UIArtFront.cpp).
    Emblem,
    TitleView,
    Logo,
    DropButton,
    ChapterView,
};

struct UIArtLine {
    std::string strFile;  // the name in the UI pack, with '\'
    UIArtKind eKind = UIArtKind::Window;
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint32_t> colours;  // 0xAARRGGBB; six-digit colours are solid
    std::string strWhere;           // "file:line", for messages
};

// The lines of a description; false with the reason (and where) in strError.
bool ReadUIArt(const std::string& strText, const std::string& strSource, std::vector<UIArtLine>& lines,
               std::string& strError);

// Where the title face (01.ttf) the game's name is lettered in is found; the name's pictures are
// refused without it.
void SetUIArtFontFolder(const std::string& strFolder);

// The file's bytes; empty with the reason in strError.
std::vector<uint8_t> MakeUIArt(const UIArtLine& line, std::string& strError);

}  // namespace tools
