// A thing's name: kept to 31 bytes, never ending in half of a double-byte character.
#include <gtest/gtest.h>

#include <string>

#include "world/MapThing.h"

namespace {

// A bare thing that never registers, so it can live on the stack.
class NamedThing : public IMapThing {
public:
    ~NamedThing() override = default;
    bool Create(const void*, int32_t) override { return true; }
    ThingKind GetKind() override { return ThingKind::Goods; }
    int32_t IsSceneOwned() override { return 0; }
};

// Two GBK characters: "\xd6\xd0" and one whose second byte reads as ASCII '@'.
const std::string ZHONG = "\xd6\xd0";
const std::string KAO = "\x81\x40";

std::string Repeat(const std::string& str, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += str;
    return out;
}

TEST(MapThingName, KeepsAtMost31BytesAndCutsBeforeADoubleByteCharacterThatWouldNotFit)
{
    struct Case {
        const char* szWhat;
        std::string strName;
        std::string strKept;
    };
    const std::string a29(29, 'a'), a30(30, 'a'), a31(31, 'a');
    const Case cases[] = {
        {"ASCII that fits", a31, a31},
        {"ASCII over the limit", a31 + "bcd", a31},
        {"a pair straddling the limit", a30 + ZHONG + "b", a30},
        {"a pair ending at the limit", a29 + ZHONG + "b", a29 + ZHONG},
        {"pairs only, the sixteenth straddling", Repeat(ZHONG, 16), Repeat(ZHONG, 15)},
        {"pairs after one byte, the fifteenth ending at the limit", "a" + Repeat(ZHONG, 16), "a" + Repeat(ZHONG, 15)},
        {"second bytes in the ASCII range", "a" + Repeat(KAO, 16), "a" + Repeat(KAO, 15)},
        {"second bytes in the ASCII range, one straddling", Repeat(KAO, 16), Repeat(KAO, 15)},
        {"a pair that fits", a29 + ZHONG, a29 + ZHONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        NamedThing thing;
        thing.SetName("an older, longer name of the thing");
        thing.SetName(c.strName.c_str());
        EXPECT_EQ(std::string(thing.GetName()), c.strKept);
    }
}

}  // namespace
