// Resource scripts: the tree, the property getters and the files refused as broken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kxengine/ResScript.h"
#include "tests/support/CaptureLog.h"

namespace {

// Length is passed explicitly. A literal given as `text` lives in a temporary string that is gone
// once this returns, so the script must keep its own copy of names and values.
std::unique_ptr<kx::CResScript> Parse(const std::string& text, test::CaptureLog* pLog = nullptr,
                                      const char* szName = "Script\\Test.res")
{
    return std::unique_ptr<kx::CResScript>(kx::CResScript::Parse(text.data(), text.size(), szName, pLog));
}

// One typed node with an id, quoted and unquoted values, and a nested node without an id. The
// number list has uneven blanks on purpose.
const char kTitleMenu[] =
    "# a comment\n"
    "TitleMenu : generalwindow #60 {\n"
    "    rect      = 100, 100, 400, 300\n"
    "    caption   = \"Corvane\"\n"
    "    paramlist = 0,0,16,16, 16,0,32,16\n"
    "    Start : button {\n"
    "        upimg = \"Title\\Start.bmp\"\n"
    "    }\n"
    "}\n";

TEST(ResScript, ReadsNodesTypesIdsAndProperties)
{
    auto pScript = Parse(kTitleMenu);
    ASSERT_NE(pScript, nullptr);
    IResNode* pRoot = pScript->GetRoot();
    // The root takes its name from the last part of the path given to `Parse`, and its id is 0.
    EXPECT_STREQ(pRoot->GetName(), "Test.res");
    EXPECT_EQ(pRoot->GetID(), 0);
    ASSERT_EQ(pRoot->GetChildCount(), 1);

    IResNode* pMenu = pRoot->GetChild(0);
    EXPECT_STREQ(pMenu->GetName(), "TitleMenu");
    EXPECT_STREQ(pMenu->GetType(), "generalwindow");
    EXPECT_EQ(pMenu->GetID(), 60);
    EXPECT_EQ(pScript->GetNode(60), pMenu);
    EXPECT_STREQ(pMenu->GetString("caption"), "Corvane");
    EXPECT_STREQ(pMenu->GetString("rect"), "100, 100, 400, 300");
    ASSERT_EQ(pMenu->GetPropCount(), 3);
    EXPECT_STREQ(pMenu->GetPropKey(0), "rect");
    EXPECT_STREQ(pMenu->GetPropKey(2), "paramlist");
    // An index equal to the count gives null, as do the child indices 1 and -1 below.
    EXPECT_EQ(pMenu->GetPropKey(3), nullptr);

    // The 99 must disappear: `GetIntList` replaces the contents of the vector and does not append.
    std::vector<int> list = {99};
    EXPECT_EQ(pMenu->GetIntList("paramlist", list, 0), 8);
    EXPECT_EQ(list, (std::vector<int>{0, 0, 16, 16, 16, 0, 32, 16}));

    // Lower case on purpose: child names match without regard to case.
    IResNode* pStart = pMenu->FindChild("start");
    ASSERT_NE(pStart, nullptr);
    EXPECT_EQ(pStart, pMenu->GetChild(0));
    EXPECT_STREQ(pStart->GetType(), "button");
    EXPECT_EQ(pStart->GetID(), 0);
    EXPECT_STREQ(pStart->GetString("upimg"), "Title\\Start.bmp");
    EXPECT_EQ(pMenu->GetChild(1), nullptr);
    EXPECT_EQ(pMenu->GetChild(-1), nullptr);
    EXPECT_EQ(pMenu->FindChild("Nothing"), nullptr);
}

TEST(ResScript, ValuesKeepTheirBytes)
{
    // A GBK character ending in '\' right before the closing quote; '#' inside values; CR LF.
    auto pScript = Parse(
        "Text {\r\n"
        "  name = \"\xd5\\\"\r\n"
        "  both = \"a\xb5\\b\"  \r\n"
        "  color = #ff00ff\r\n"
        "  spaced =    a  b   \r\n"
        "  empty =\r\n"
        "  quoted = \"  keep blanks  \"\r\n"
        "  eq = a=b\r\n"
        "}\r\n");
    ASSERT_NE(pScript, nullptr);
    IResNode* pNode = pScript->GetRoot()->GetChild(0);
    ASSERT_NE(pNode, nullptr);
    EXPECT_STREQ(pNode->GetName(), "Text");
    // The value is the two bytes d5 5c. The second equals a backslash, so a parser treating
    // backslash as an escape would swallow the closing quote.
    EXPECT_STREQ(pNode->GetString("name"), "\xd5\\");
    EXPECT_STREQ(pNode->GetString("both"), "a\xb5\\b");
    EXPECT_STREQ(pNode->GetString("color"), "#ff00ff");
    // Blanks around an unquoted value are dropped but those inside it stay. Quotes are what
    // preserve leading and trailing blanks.
    EXPECT_STREQ(pNode->GetString("spaced"), "a  b");
    EXPECT_STREQ(pNode->GetString("empty"), "");
    EXPECT_STREQ(pNode->GetString("quoted"), "  keep blanks  ");
    // Only the first '=' separates key from value.
    EXPECT_STREQ(pNode->GetString("eq"), "a=b");
}

TEST(ResScript, CommentsOnlyAtLineStart)
{
    auto pScript = Parse(
        "   # an indented comment\n"
        "#Sound #3 {\n"
        "Sound #5 {\n"
        "\t# inside a node\n"
        "  src = a.wav\n"
        "}\n");
    ASSERT_NE(pScript, nullptr);
    // If the commented node head were read, its brace would open a second node and nothing would
    // close it, so the script would not parse.
    ASSERT_EQ(pScript->GetRoot()->GetChildCount(), 1);
    IResNode* pSound = pScript->GetNode(5);
    ASSERT_NE(pSound, nullptr);
    EXPECT_STREQ(pSound->GetString("src"), "a.wav");
    EXPECT_EQ(pSound->GetPropCount(), 1);
    EXPECT_EQ(pScript->GetNode(3), nullptr);
}

TEST(ResScript, TopLevelPropertiesBelongToTheRoot)
{
    // The property stands before the first node, as the root requires. "C #4 { }" opens and closes
    // on one line, and the path uses a forward slash to show that either separator ends the folder
    // part.
    auto pScript = Parse("version = 3\nA {\n}\nB : t #2 {\n}\nC #4 { }\n", nullptr, "Data/Sound.res");
    ASSERT_NE(pScript, nullptr);
    IResNode* pRoot = pScript->GetRoot();
    EXPECT_STREQ(pRoot->GetName(), "Sound.res");
    EXPECT_EQ(pRoot->GetValue("version", 0), 3);
    ASSERT_EQ(pRoot->GetChildCount(), 3);
    EXPECT_STREQ(pRoot->GetChild(1)->GetName(), "B");
    EXPECT_EQ(pScript->GetNode(4), pRoot->GetChild(2));
    EXPECT_EQ(pRoot->GetChild(2)->GetChildCount(), 0);
}

TEST(ResScript, GetNodeFindsTheShallowestWithThatId)
{
    auto pScript = Parse(
        "A {\n"
        "  B #7 {\n"
        "    D #8 {\n"
        "    }\n"
        "  }\n"
        "}\n"
        "C #7 {\n"
        "}\n");
    ASSERT_NE(pScript, nullptr);
    // B also has id 7 and comes earlier in the text, but it is one level deeper, so C is the one
    // returned.
    EXPECT_EQ(pScript->GetNode(7), pScript->GetRoot()->GetChild(1));
    ASSERT_NE(pScript->GetNode(8), nullptr);
    EXPECT_STREQ(pScript->GetNode(8)->GetName(), "D");
    // A has no id and reports 0, yet asking for 0 finds nothing: 0 stands for "no id" and is not a
    // key.
    EXPECT_EQ(pScript->GetNode(0), nullptr);
    EXPECT_EQ(pScript->GetNode(99), nullptr);
}

TEST(ResScript, BrokenFilesAreRefusedNamingTheLine)
{
    // `nLine` counts from 1. For a node that is never closed it is the line that opened the node,
    // not the end of the text.
    struct SCase {
        const char* szText;
        int nLine;
    };
    const SCase cases[] = {
        {"A {\n  x = 1\n", 1},           // never closed
        {"}\n", 1},                      // nothing open
        {"A {\n}\n}\n", 3},              // one too many
        {"A {\n  just words\n}\n", 2},   // neither node nor property
        {"A {\n}\nk = 1\n", 3},          // a root property after the first node
        {"A #x {\n}\n", 1},              // id not a number
        {"A #-1 {\n}\n", 1},
        {"A #99999999999 {\n}\n", 1},
        {"A : {\n}\n", 1},               // type missing
        {"{\n}\n", 1},                   // name missing
        {"A B {\n}\n", 1},               // two names
        {"A { x\n}\n", 1},               // text after the brace
        {"A {\n  s = \"open\n}\n", 2},   // text not closed on its line
        {"A {\n  s = \"a\" b\n}\n", 2},  // text after the closing quote
        {"A {\n  = 4\n}\n", 2},          // key missing
        {"A {\n} x\n", 2},
    };
    for (const auto& c : cases) {
        test::CaptureLog log;
        EXPECT_EQ(Parse(c.szText, &log, "Script\\Broken.res"), nullptr) << c.szText;
        ASSERT_EQ(log.errors.size(), 1u) << c.szText;
        // The message must hold the path followed by the line in brackets, for example
        // "Script\\Broken.res(3)".
        EXPECT_NE(log.errors[0].find("Script\\Broken.res(" + std::to_string(c.nLine) + ")"), std::string::npos)
            << c.szText << " -> " << log.errors[0];
    }
}

TEST(ResScript, DeepNestingIsCappedWithoutRecursion)
{
    // Builds a chain of single children; a depth of 2 gives "n {", "n {", "}", "}" on four lines.
    auto nested = [](int nDepth) {
        std::string text;
        for (int i = 0; i < nDepth; ++i)
            text += "n {\n";
        for (int i = 0; i < nDepth; ++i)
            text += "}\n";
        return text;
    };
    // The limit itself is still accepted, and one level more is refused.
    EXPECT_NE(Parse(nested(kx::CResScript::kMaxDepth)), nullptr);
    test::CaptureLog log;
    EXPECT_EQ(Parse(nested(kx::CResScript::kMaxDepth + 1), &log), nullptr);
    EXPECT_TRUE(log.HasError("deep"));
    // With a call per level this depth could exhaust the stack, so the test passes only if the
    // parser stops at the limit or keeps its own stack. No log is given, so refusing must also
    // work without one.
    EXPECT_EQ(Parse(nested(200000)), nullptr);
}

// `m_pNode` points into the tree owned by `m_pScript` and is valid only as long as the script
// lives.
class ResNodeGetters : public testing::Test {
protected:
    void SetUp() override
    {
        m_pScript = Parse(
            "N {\n"
            "  list  = 1, 2 ,3,4\n"
            "  one   = 7\n"
            "  mixed = 12abc\n"
            "  neg   = -7\n"
            "  text  = abc\n"
            "  empty =\n"
            "  Case  = 5\n"
            "  big   = 99999999999\n"
            "}\n");
        // Fatal, because the next line dereferences the script.
        ASSERT_NE(m_pScript, nullptr);
        m_pNode = m_pScript->GetRoot()->GetChild(0);
    }

    std::unique_ptr<kx::CResScript> m_pScript;
    IResNode* m_pNode = nullptr;
};

TEST_F(ResNodeGetters, GetIntArrayNeverWritesPastCount)
{
    // A null buffer with count 0 asks how many numbers there are; a null buffer with any other
    // count returns 0. With a buffer the result is the number written, the smaller of the count
    // and the list length.
    struct SCase {
        const char* szKey;
        bool bBuffer;
        int nCount;
        int nResult;
    };
    const SCase cases[] = {
        {"list", false, 0, 4},   // count only
        {"list", false, 3, 0},   // nowhere to write
        {"list", true, 2, 2},
        {"list", true, 4, 4},
        {"list", true, 10, 4},
        {"list", true, 0, 0},
        {"list", true, -1, 0},
        {"empty", true, 4, 0},
        {"empty", false, 0, 0},
        {"absent", true, 4, 0},
        {"absent", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Twelve slots: one guard in front and eleven from the pointer handed over, so even a
        // count of 10 leaves a guard behind. -99 does not occur in the list, so any write shows.
        int buffer[12];
        std::fill(std::begin(buffer), std::end(buffer), -99);
        // The buffer handed over starts at [1]: [0] and everything past the count must stay.
        int nResult = m_pNode->GetIntArray(c.szKey, c.bBuffer ? buffer + 1 : nullptr, c.nCount);
        EXPECT_EQ(nResult, c.nResult) << c.szKey << " " << c.nCount;
        EXPECT_EQ(buffer[0], -99);
        const int expected[] = {1, 2, 3, 4};
        for (int i = 0; i < 11; ++i) {
            // `bBuffer` is needed because the count-only query returns 4 without writing.
            // Otherwise `nResult` is at most 4 and keeps `expected[i]` inside its four entries.
            int nWant = (c.bBuffer && i < c.nResult) ? expected[i] : -99;
            EXPECT_EQ(buffer[i + 1], nWant) << c.szKey << " " << c.nCount << " at " << i;
        }
    }
}

TEST_F(ResNodeGetters, IntGettersReadLikeAtoiAndUseDefaultsWhenAbsent)
{
    struct SCase {
        const char* szKey;
        bool bPresent;
        int nValue;
    };
    // Reading stops at the first character that is not part of the number: "12abc" gives 12, the
    // list gives 1, "abc" gives 0. A number too large is clamped to 2147483647. An empty value
    // counts as present and gives 0, so the default 42 applies only to a missing key.
    const SCase cases[] = {
        {"one", true, 7},   {"mixed", true, 12},        {"neg", true, -7}, {"text", true, 0},
        {"empty", true, 0}, {"case", true, 5},          {"CASE", true, 5}, {"absent", false, 42},
        {"list", true, 1},  {"big", true, 2147483647},
    };
    for (const auto& c : cases) {
        // -1 is neither an expected value nor the default, so it reveals a `GetInt` that returns
        // without writing.
        int nOut = -1;
        EXPECT_EQ(m_pNode->GetInt(c.szKey, &nOut, 42), c.bPresent) << c.szKey;
        EXPECT_EQ(nOut, c.nValue) << c.szKey;
        EXPECT_EQ(m_pNode->GetValue(c.szKey, 42), c.nValue) << c.szKey;
        // The output pointer may be null when only the presence of the key matters.
        EXPECT_EQ(m_pNode->GetInt(c.szKey, nullptr, 42), c.bPresent) << c.szKey;
        EXPECT_EQ(m_pNode->GetString(c.szKey) != nullptr, c.bPresent) << c.szKey;
    }
    // A missing key must empty the vector, so old values are not mistaken for a result.
    std::vector<int> list = {5, 6};
    EXPECT_EQ(m_pNode->GetIntList("absent", list, 0), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(m_pNode->GetString(nullptr), nullptr);
}

}  // namespace
