/*
 * Feeds lines of markup to XLineParser with real tag parsers and compares the items that come out
 * with short texts. The fixture joins five tag parsers to one line parser, whose items go to an
 * ItemSink, while links, bookmarks and task clicks are reported to a PageRecorder. The sink keeps
 * adding lines over several parses, so a test that looks at whole results has to clear it between
 * cases. Accepted items belong to the sink until Clear() releases them, which must happen before
 * the UI is stopped.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/support/FileRead.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiKit.h"
#include "ui/FontCreate.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/TagParser.h"

namespace test {
namespace {

// Lines of items as the container would take them, without wrapping.
class ItemSink final : public XItemSink {
public:
    // The alignment and spacing are those given when the line was opened. The item pointers are
    // plain, so dropping a Line without releasing them would leak the items.
    struct Line {
        int nAlign;
        int nSpacing;
        std::vector<XItem*> items;
    };
    ~ItemSink() { Clear(); }
    // Gives back the reference taken over with each accepted item, then forgets the pointers so
    // that a second call releases nothing twice. A pointer got from Item() must not be used after
    // this.
    void Clear()
    {
        for (Line& line : lines)
            for (XItem* pItem : line.items)
                pItem->Release();
        lines.clear();
    }
    bool NewLine(int nAlign, int nSpacing) override
    {
        // An opened line stays in the list even if no item follows, which is how an empty input
        // line becomes visible as "0,2|".
        lines.push_back({nAlign, nSpacing, {}});
        return true;
    }
    bool AddItem(XItem* pItem, int bNewLine, int nAlign, int nSpacing) override
    {
        // A refused item is neither stored nor released here, so it stays with the caller. bRefuse
        // makes a perfectly good item fail, to reach the parsers' error paths.
        if (bRefuse || !pItem || !pItem->IsValid())
            return false;
        // The test for an empty list keeps back() below defined. An item that joins an existing
        // line leaves that line's alignment and spacing alone; its own values count only when it
        // opens one.
        if (bNewLine || lines.empty())
            NewLine(nAlign, nSpacing);
        lines.back().items.push_back(pItem);
        return true;
    }
    // "align,spacing|text+text" per line; an image shows as [img].
    std::vector<std::string> Describe() const
    {
        std::vector<std::string> out;
        for (const Line& line : lines) {
            std::string str = std::to_string(line.nAlign) + "," + std::to_string(line.nSpacing) + "|";
            for (size_t i = 0; i < line.items.size(); ++i) {
                // Links and bookmarks are described by their text as well, because the cast to
                // XItemText succeeds for them too.
                auto* pText = dynamic_cast<XItemText*>(line.items[i]);
                str += (i ? "+" : "") + (pText ? pText->GetText() : std::string("[img]"));
            }
            out.push_back(str);
        }
        return out;
    }
    // at() throws on a wrong index, so a missing item fails the test instead of reading past the
    // vector.
    XItem* Item(size_t nLine, size_t nItem) const { return lines.at(nLine).items.at(nItem); }
    std::vector<Line> lines;
    bool bRefuse = false;
};

// Plays both the page view and the task view for the parsers, and writes down what they report in
// order of arrival.
class PageRecorder final : public XJumpHost, public XTaskHost {
public:
    void SetLinkVisited(const char*, int) override {}
    // Exactly one target can count as visited, and the comparison minds case.
    int IsLinkVisited(const char* szTarget) override { return std::string(szTarget) == strVisited; }
    void AddLink(const char* szTarget, int) override { links.emplace_back(szTarget); }
    void AddBookmark(const char* szName) override { marks.emplace_back(szName); }
    bool Navigate(const char*) override { return true; }
    void OnTaskItem(const char* szTarget) override { tasks.emplace_back(szTarget); }
    std::string strVisited;
    std::vector<std::string> links;
    std::vector<std::string> marks;
    std::vector<std::string> tasks;
};

class LineParserTest : public UiTest {
protected:
    void SetUp() override
    {
        // A fatal assertion inside StartUi would only leave that function, so the macro is needed
        // to stop SetUp here as well.
        ASSERT_NO_FATAL_FAILURE(StartUi(160, 120));
        std::vector<uint8_t> bytes = ReadHostFile(std::string(GeneratedFolder()) + "/UI/Fonts/01.ttf");
        ASSERT_FALSE(bytes.empty()) << "the build makes the sample fonts";
        // The font is read from the host disk but served to the UI under a backslash path in m_fs.
        // The bytes are moved out, so the emptiness check has to come first.
        m_fs.Add("Fonts\\01.ttf", std::move(bytes));
        XFontCreate::Get()->SetFaceName("01.ttf");
        // At 64 by 16 this picture divides into four frames of 16 by 16, which the image test
        // relies on.
        AddPicture("Common\\Rich\\Gem.bmp", 64, 16, 0x07E0);
        AddPicture("Common\\Coin.bmp", 20, 20, 0xFFE0);
        // The page view's set, in its order.
        for (CTagParser* pParser : std::initializer_list<CTagParser*>{&m_para, &m_text, &m_jump, &m_mark, &m_image})
            m_parser.AddParser(pParser);
        m_parser.SetContainer(&m_sink);
    }
    void TearDown() override
    {
        // The items are released while the UI still runs. The sink's destructor clears again
        // later, but finds no lines left.
        m_sink.Clear();
        StopUi();
    }
    // Returns everything the sink holds, not only the lines of this call. ParseLine is expected to
    // return true even for bad markup, since a failed tag turns into text.
    std::vector<std::string> Parse(const std::vector<std::string>& input)
    {
        for (const std::string& str : input)
            EXPECT_TRUE(m_parser.ParseLine(str.c_str())) << str;
        return m_sink.Describe();
    }
    // The cast is unchecked, so pItem must really be an XItemText or derived from it. An unknown
    // font gives -1, which no expected size equals.
    int SizeOf(XItem* pItem)
    {
        const ST_FontInfo* pInfo = XFontCreate::Get()->FindFontInfo(static_cast<XItemText*>(pItem)->GetFont());
        return pInfo ? pInfo->nSize : -1;
    }

    // The sink and the page are declared before the parsers that point to them, so they are
    // destroyed after them.
    ItemSink m_sink;
    PageRecorder m_page;
    XLineParser m_parser;
    CTagParserParagraph m_para;
    CTagParserText m_text;
    CTagParserJump m_jump{&m_page};
    CTagParserBookmarkEx m_mark{&m_page};
    CTagParserImage m_image;
};

TEST_F(LineParserTest, LinesBecomeLinesOfItemsAndFailedTagsShowAsText)
{
    struct Case {
        const char* szWhat;
        std::vector<std::string> input;
        std::vector<std::string> lines;
    };
    // Expected texts read alignment, spacing, then items: "c" gives 1, "r" gives 2, and lines
    // without a paragraph have 0 and 2. A tag with a bad attribute that opens its input line shows
    // that line whole. After earlier items it shows only up to and including the opening bracket
    // of its closing text, so the "ef" behind it is missing.
    const Case cases[] = {
        {"plain text", {"hello"}, {"0,2|hello"}},
        {"an empty line opens an empty line", {""}, {"0,2|"}},
        {"every input line starts a line", {"a", "b"}, {"0,2|a", "0,2|b"}},
        {"a leading paragraph sets the line", {"<p a=\"c\">Title"}, {"1,2|Title"}},
        {"paragraph with spacing, then a tag and text", {"<p a=\"r\" s=\"6\"><text>Red</text> tail"}, {"2,6|Red+ tail"}},
        {"text before the first tag opens the line", {"ab<text>cd</text>ef"}, {"0,2|ab+cd+ef"}},
        {"a paragraph after text opens another line", {"ab<p a=\"c\">cd"}, {"0,2|ab", "1,2|cd"}},
        {"the prefix ignores case", {"<TEXT s=\"14\">cd</text>"}, {"0,2|cd"}},
        {"the closing text does not", {"<Text>cd</TEXT>"}, {"0,2|<Text>cd</TEXT>"}},
        {"the opening quote may be left out", {"<text s=14\">cd</text>"}, {"0,2|cd"}},
        {"the closing quote may not", {"<text s=\"14>cd</text>"}, {"0,2|<text s=\"14>cd</text>"}},
        {"a blank before the end fails a text tag", {"x<text s=\"14\" >cd</text>y"}, {"0,2|x+<text s=\"14\" >cd<"}},
        {"a blank before the end of a link is passed over", {"<link u=\"a.txt\" >go</link>"}, {"0,2|go"}},
        {"an unknown letter opening the line shows it all", {"<text x=\"1\">cd</text>ef"}, {"0,2|<text x=\"1\">cd</text>ef"}},
        {"an unknown letter after text drops the rest", {"ab<text x=\"1\">cd</text>ef"}, {"0,2|ab+<text x=\"1\">cd<"}},
        {"a capital alignment fails the paragraph, which joins the last line",
         {"first", "<p a=\"C\">x"},
         {"0,2|first+<p a=\"C\">x"}},
        {"a tag inside a body is its text", {"<text>a<b>c</text>"}, {"0,2|a<b>c"}},
        {"a tag without its closing text is plain", {"ab<text>cd"}, {"0,2|ab<text>cd"}},
        {"a \"<\" without a parser makes the rest plain", {"1 < 2 <text>x</text>"}, {"0,2|1 < 2 <text>x</text>"}},
        {"tags one after the other", {"<text>a</text><link u=\"t\">b</link>"}, {"0,2|a+b"}},
        // Mended: these stalled or showed raw markup before.
        {"an unknown link letter fails the tag", {"<link x=\"1\" u=\"a\">go</link>"}, {"0,2|<link x=\"1\" u=\"a\">go</link>"}},
        {"an unreadable target fails the tag", {"<link u=\"a>go</link>"}, {"0,2|<link u=\"a>go</link>"}},
        {"an unreadable mark fails the tag", {"ab<bookmark m=a>x</bookmark>"}, {"0,2|ab+<bookmark m=a>x<"}},
        {"an empty body adds nothing and the line goes on", {"a<text c=\"255,0,0\"></text>b"}, {"0,2|a+b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Parse(c.input), c.lines);
        // Without this the next case would also see the lines of this one, because Parse()
        // describes the whole sink.
        m_sink.Clear();
    }
}

TEST_F(LineParserTest, AttributesAreKnownByTheirFirstLetterAndPlainTextTakesTheDefaultLook)
{
    // "sz" is read as s and "COLOUR" as c, and blanks inside the numbers are skipped. In the last
    // tag 300 is limited to 255 and the absent blue counts as 0, so "300,7" becomes 0xFF0700.
    Parse({"ab<text sz=\"20\" COLOUR=\" 0,255, 0\" a=\"1\">cd</text><text c=\"300,7\">ef</text>"});
    ASSERT_EQ(m_sink.Describe(), (std::vector<std::string>{"0,2|ab+cd+ef"}));
    struct Case {
        size_t nItem;
        int nSize;
        uint32_t dwColour;
        int nAlign;
    };
    // Item 0 shows the defaults: size 12, white, alignment 0. Item 2 has size 12 and alignment 0
    // again, so the size 20 and alignment 1 of the tag before it do not carry over.
    for (const Case& c : {Case{0, 12, 0xFFFFFF, 0}, Case{1, 20, 0x00FF00, 1}, Case{2, 12, 0xFF0700, 0}}) {
        SCOPED_TRACE(c.nItem);
        auto* pText = static_cast<XItemText*>(m_sink.Item(0, c.nItem));
        EXPECT_EQ(SizeOf(pText), c.nSize);
        EXPECT_EQ(pText->GetColour(), CColor16(c.dwColour)) << "red clamps, blue is missing";
        EXPECT_EQ(pText->GetAlign(), c.nAlign);
    }
}

TEST_F(LineParserTest, LinksAndBookmarksTellThePageView)
{
    // This has to be set before parsing, because the parser asks the page about a link while it
    // reads the tag.
    m_page.strVisited = "Seen.txt";
    Parse({"<link url=\"Seen.txt\">old</link><link u=\"New.txt\" un=\"1\" s=\"14\">new</link>",
           "<bookmark mark=\"Top\" c=\"255,255,0\">Heroes</bookmark><bookmark m=\"Empty\"></bookmark>"});
    // The second bookmark has an empty body, so it adds no item here, although its name is still
    // reported below.
    ASSERT_EQ(m_sink.Describe(), (std::vector<std::string>{"0,2|old+new", "0,2|Heroes"}));
    auto* pOld = dynamic_cast<XItemJump*>(m_sink.Item(0, 0));
    auto* pNew = dynamic_cast<XItemJump*>(m_sink.Item(0, 1));
    ASSERT_NE(pOld, nullptr);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pOld->GetColour(), CColor16(0x008000)) << "shown visited";
    EXPECT_EQ(pNew->GetColour(), CColor16(0x00FF00));
    EXPECT_EQ(pNew->GetTarget(), "New.txt") << "\"un\" is underline, not the target";
    EXPECT_EQ(SizeOf(pNew), 14);
    // Only the unvisited link is passed on to the page; "Seen.txt" is drawn in the visited colour
    // and not added.
    EXPECT_EQ(m_page.links, (std::vector<std::string>{"New.txt"}));
    auto* pMark = dynamic_cast<XItemBookmark*>(m_sink.Item(1, 0));
    ASSERT_NE(pMark, nullptr);
    EXPECT_EQ(pMark->GetName(), "Top");
    EXPECT_EQ(pMark->GetColour(), CColor16(0xFFFF00));
    // An empty bookmark still names its place.
    EXPECT_EQ(m_page.marks, (std::vector<std::string>{"Top", "Empty"}));
}

TEST_F(LineParserTest, ATaskLinkCallsItsTalkView)
{
    // A separate line parser is used because the fixture's one already has a parser for link tags
    // that makes XItemJump items, not XItemTask.
    XLineParser parser;
    CTagParserTaskItem task(&m_page);
    parser.AddParser(&task);
    parser.SetContainer(&m_sink);
    EXPECT_TRUE(parser.ParseLine("<link u=\"Quest1\">Accept</link>"));
    auto* pTask = dynamic_cast<XItemTask*>(m_sink.Item(0, 0));
    ASSERT_NE(pTask, nullptr);
    EXPECT_EQ(pTask->GetColour(), CColor16(0x00FF00));
    // The item calls the host straight from the mouse handler, so the target is recorded by the
    // time the next line checks it.
    pTask->OnMouseUp(1, 0, 0, 0);
    EXPECT_EQ(m_page.tasks, (std::vector<std::string>{"Quest1"}));
}

TEST_F(LineParserTest, ValuesAreCutAtTheBufferOnACharacterBoundary)
{
    struct Case {
        std::string strTarget;
        size_t nKept;
    };
    // Two characters of two bytes each in GBK; a cut between the bytes of a pair would leave half
    // a character.
    const std::string strPairs = "\xC4\xE3\xC4\xE3";
    // At most 259 bytes are kept. After 258 letters the 259th byte would be the first half of a
    // pair, so the cut falls back to 258. After 257 letters one whole pair still fits and 259
    // bytes stay.
    const Case cases[] = {{std::string(259, 'x'), 259},
                          {std::string(300, 'x'), 259},
                          {std::string(258, 'x') + strPairs, 258},
                          {std::string(257, 'x') + strPairs, 259}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strTarget.size());
        // The recorder gathers links over all cases, so it is emptied to leave exactly one entry
        // for the check below.
        m_page.links.clear();
        Parse({"<link u=\"" + c.strTarget + "\">go</link>"});
        ASSERT_EQ(m_page.links.size(), 1u);
        EXPECT_EQ(m_page.links[0], c.strTarget.substr(0, c.nKept));
    }
}

TEST_F(LineParserTest, ImagesNeedTheirPictureAndOnlySeveralFramesRunATimer)
{
    struct Case {
        const char* szLine;
        int nWidth;  // 0: the tag fails
        bool bTimer;
    };
    // The width is that of one frame: 64 divided by 4 frames gives 16, and without a frame count
    // the full 64 remains. The last case fails for the blank before the closing bracket, not for
    // its picture.
    const Case cases[] = {
        {"<img sc=\"Common\\Rich\\Gem.bmp\" frame=\"4\" Delay=\"100\">", 16, true},
        {"<img sc=\"Common\\Rich\\Gem.bmp\">", 64, false},
        {"<img sc=\"Common\\Coin.bmp\" type=\"1\">", 20, false},
        {"<img sc=\"Common\\Rich\\Missing.bmp\">", 0, false},
        {"<img sc=\"Common\\Rich\\Gem.bmp\" >", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLine);
        // Clearing comes first because the failing cases leave the loop body early. It also makes
        // Item(0, 0) the image of this case.
        m_sink.Clear();
        const std::vector<std::string> lines = Parse({c.szLine});
        if (c.nWidth == 0) {
            EXPECT_EQ(lines, (std::vector<std::string>{std::string("0,2|") + c.szLine}));
            continue;
        }
        auto* pImage = dynamic_cast<XItemImage*>(m_sink.Item(0, 0));
        ASSERT_NE(pImage, nullptr);
        EXPECT_EQ(pImage->GetWidth(), c.nWidth);
        EXPECT_EQ(pImage->HasTimer(), c.bTimer);
    }
}

TEST_F(LineParserTest, FailuresLeaveTheirLogLines)
{
    struct Case {
        const char* szLine;
        bool bRefuse;
        const char* szError;
    };
    // The first case has no bracket to end its opening tag, and the message repeats the input
    // line. The others are well formed and fail only because the sink refuses the item.
    const Case cases[] = {
        {"<text s=\"1\"</text>", false, "error: '<' not match; <text s=\"1\"</text>"},
        {"<text>x</text>", true, "CTagParserText::Parse, AddItem return FALSE"},
        {"<link u=\"a\">x</link>", true, "CTagParserJump::Parse, AddItem return FALSE"},
        {"<bookmark m=\"a\">x</bookmark>", true, "CTagParserBookmarkEx::Parse, AddItem return FALSE"},
        {"<img sc=\"Common\\Rich\\Gem.bmp\">", true, "CTagParserImage::Parse, AddItem return FALSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLine);
        m_log.errors.clear();
        m_sink.bRefuse = c.bRefuse;
        // The return value stays true although a tag failed or an item was refused; the log is the
        // only sign of it checked here.
        EXPECT_TRUE(m_parser.ParseLine(c.szLine));
        EXPECT_TRUE(m_log.HasError(c.szError));
    }
    // Old entries are removed so that the check below can only be met by the parser without a
    // container, the one case here where ParseLine returns false.
    m_log.errors.clear();
    XLineParser orphan;
    EXPECT_FALSE(orphan.ParseLine("x"));
    EXPECT_TRUE(m_log.HasError("XLineParser::ParseLine, m_pContainer is NULL"));
}

}  // namespace
}  // namespace test
