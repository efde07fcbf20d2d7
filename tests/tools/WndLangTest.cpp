// The window script of another language, made from the English one and its table of texts.
#include "tools/WndLang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two windows of the same name and two children of one, a text that stays, a picture's quoted
// path and a comment with a caption in it, which no table translates.
constexpr const char* ENGLISH =
    "# caption = \"Not a line\"\n"
    "Menu : generalwindow #69 {\n"
    "    src = \"Common\\Skin\\Window.bmp\"\n"
    "    Title : label {\n"
    "        caption = \"Menu\"\n"
    "    }\n"
    "    Title : button {\n"
    "        caption = \"Title\"\n"
    "        tooltips = \"Back to the title\"\n"
    "    }\n"
    "}\n"
    "Menu : window {\n"
    "    Close : button {\n"
    "        caption = \"X\"\n"
    "    }\n"
    "}\n";
// An id is the names from the window down joined by slashes, then a dot and the key. The second
// sibling of one name gets ~2, so the button that follows the label is Menu/Title~2. A tab parts
// the id from its text.
constexpr const char* TABLE =
    "# A comment, then the texts.\n"
    "Menu/Title.caption\t菜单\n"
    "Menu/Title~2.caption\t标题\n"
    "Menu/Title~2.tooltips\t返回标题画面\n"
    "Menu~2/Close.caption\tX\n";

// The caption X reads the same in both languages yet has its own table line, while the src path
// has none and is copied as it stands.
TEST(WndLang, EachTextComesFromItsLineOfTheTableAndTheRestStaysByteForByte)
{
    std::string strOut, strWhy;
    ASSERT_TRUE(tools::TranslateWindowScript(ENGLISH, TABLE, strOut, strWhy)) << strWhy;
    EXPECT_EQ(strOut,
              "# caption = \"Not a line\"\n"
              "Menu : generalwindow #69 {\n"
              "    src = \"Common\\Skin\\Window.bmp\"\n"
              "    Title : label {\n"
              "        caption = \"菜单\"\n"
              "    }\n"
              "    Title : button {\n"
              "        caption = \"标题\"\n"
              "        tooltips = \"返回标题画面\"\n"
              "    }\n"
              "}\n"
              "Menu : window {\n"
              "    Close : button {\n"
              "        caption = \"X\"\n"
              "    }\n"
              "}\n");
}

TEST(WndLang, ATableThatDoesNotFitTheScriptIsRefusedWithItsLine)
{
    const std::string strTable = TABLE;
    const struct {
        const char* szWhat;
        std::string strTable;
        const char* szWhy;
    } cases[] = {
        {"an id with no English line", strTable + "Menu/Close.caption\t关闭\n",
         "table line 6: Menu/Close.caption names no text of the script"},
        {"a key the script's line does not have", strTable + "Menu/Title.tooltips\t菜单\n",
         "table line 6: Menu/Title.tooltips names no text of the script"},
        {"a caption missing", "Menu/Title.caption\t菜单\nMenu/Title~2.tooltips\t返回\nMenu~2/Close.caption\tX\n",
         "script line 8: Menu/Title~2.caption has no text in the table"},
        {"an id twice", strTable + "Menu/Title.caption\t目录\n", "table line 6: Menu/Title.caption is there twice"},
        {"no tab", strTable + "Menu/Title.caption 菜单\n", "table line 6: no id and tab before the text"},
        {"a quote in a text", strTable + "Menu/Other.caption\t\"菜单\"\n",
         "table line 6: Menu/Other.caption: a text cannot hold a quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Fresh strings for each case, so a reason left by the one before cannot pass for this
        // one.
        std::string strOut, strWhy;
        EXPECT_FALSE(tools::TranslateWindowScript(ENGLISH, c.strTable, strOut, strWhy));
        EXPECT_EQ(strWhy, c.szWhy);
    }
}

}  // namespace
