/*
 * Feeds the built help pages through the line parser into a sink that records what it is given,
 * then checks that links lead to existing pages and marks and that both language folders agree.
 * The fixture joins the tag parsers, the line parser and the sink; ParsePage copies the sink's
 * record out before the next page clears it. A second test takes some of the same files as plain
 * text and checks how lines are cut to a pixel width, measured with the font they were cut for.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/SamplePacks.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiKit.h"
#include "ui/FileHelper.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/TagParser.h"

namespace test {
namespace {

// What a page gave the line parser: its lines' alignments, its items, its links and marks.
class PageSink final : public XItemSink, public XJumpHost {
public:
    ~PageSink() { Clear(); }
    // Items taken by AddItem are owned here, so they are released before their pointers are
    // dropped. A second call finds empty lists, which lets TearDown and the destructor both run
    // it.
    void Clear()
    {
        for (XItem* pItem : items)
            pItem->Release();
        items.clear();
        aligns.clear();
        links.clear();
        marks.clear();
    }
    bool NewLine(int nAlign, int) override
    {
        aligns.push_back(nAlign);
        return true;
    }
    // True means the item is kept and later released by Clear. A null or invalid item is turned
    // down and not stored, so Clear does not touch it.
    bool AddItem(XItem* pItem, int, int, int) override
    {
        if (!pItem || !pItem->IsValid())
            return false;
        items.push_back(pItem);
        return true;
    }
    void SetLinkVisited(const char*, int) override {}
    int IsLinkVisited(const char*) override { return 0; }
    void AddLink(const char* szTarget, int) override { links.insert(szTarget); }
    void AddBookmark(const char* szName) override { marks.insert(szName); }
    bool Navigate(const char*) override { return true; }

    std::vector<int> aligns;
    std::vector<XItem*> items;
    std::set<std::string> links;
    std::set<std::string> marks;
};

// Copies of the sink's record for one page, still valid once the sink is cleared. Being sets, they
// count a link used twice on a page once.
struct PageFacts {
    std::set<std::string> links;
    std::set<std::string> marks;
    int nImages = 0;
};

class HelpPagesTest : public UiTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside StartUi returns from StartUi alone; the wrapper passes it on, so
        // the steps below do not run on a half-started UI.
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        ASSERT_TRUE(SamplePacksMade());
        ASSERT_TRUE(OpenSamplePacks(m_pEngine));
        XFontCreate::Get()->SetFaceName("01.ttf");
        // The list type is spelt out because the addresses have five different pointer types, from
        // which the loop could not deduce one.
        for (CTagParser* pParser : std::initializer_list<CTagParser*>{&m_para, &m_text, &m_jump, &m_mark, &m_image})
            m_parser.AddParser(pParser);
        m_parser.SetContainer(&m_sink);
    }
    void TearDown() override
    {
        // The recorded items go before the UI stops; the sink's own destructor runs after
        // TearDown, too late for that.
        m_sink.Clear();
        StopUi();
    }

    // Reads and parses one built page; every tag must come out as items, none as raw markup.
    PageFacts ParsePage(const std::string& strFolder, const std::string& strPage)
    {
        SCOPED_TRACE(strFolder + strPage);
        m_sink.Clear();
        std::vector<std::string> entries;
        EXPECT_TRUE(FileHelper::Read((std::string(RunFolder()) + "/Help/" + strFolder + strPage).c_str(), entries));
        EXPECT_FALSE(entries.empty());
        for (std::string& strEntry : entries) {
            // The emptiness test comes first because back() on an empty string is undefined.
            if (!strEntry.empty() && strEntry.back() == '\n')
                strEntry.pop_back();
            EXPECT_TRUE(m_parser.ParseLine(strEntry.c_str())) << strEntry;
        }
        PageFacts facts{m_sink.links, m_sink.marks, 0};
        for (XItem* pItem : m_sink.items) {
            // Markup that failed to parse is expected to come through as text, so a '<' in a text
            // item gives it away. For the same reason a page cannot show a '<' of its own without
            // failing here.
            if (auto* pText = dynamic_cast<XItemText*>(pItem)) {
                EXPECT_EQ(pText->GetText().find('<'), std::string::npos) << "a failed tag: " << pText->GetText();
            }
            if (auto* pImage = dynamic_cast<XItemImage*>(pItem)) {
                EXPECT_EQ(pImage->GetFrameCount(), 4);
                ++facts.nImages;
            }
        }
        // -1 stands for a page without lines, so that case fails the check instead of indexing an
        // empty vector.
        EXPECT_EQ(m_sink.aligns.empty() ? -1 : m_sink.aligns[0], 1) << "a centred title opens the page";
        // The streamed message is evaluated only when the check fails, and then front() has an
        // element to return.
        EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
        return facts;
    }

    // Stays above the parsers so that it outlives them: m_jump and m_mark are built with its
    // address, and m_parser is given it in SetUp.
    PageSink m_sink;
    XLineParser m_parser;
    CTagParserParagraph m_para;
    CTagParserText m_text;
    CTagParserJump m_jump{&m_sink};
    CTagParserBookmarkEx m_mark{&m_sink};
    CTagParserImage m_image;
};

TEST_F(HelpPagesTest, TheBuiltPagesParseWholeAndTheirLinksLandOnPagesAndMarksThatExist)
{
    const char* const kPages[] = {"Index.txt", "Heroes.txt", "Controls.txt"};
    std::map<std::string, PageFacts> english;
    // The plain folder must come first: its pages are saved as english, and the CH/ round is
    // compared with them.
    for (const std::string strFolder : {"", "CH/"}) {
        std::map<std::string, PageFacts> pages;
        for (const char* szPage : kPages)
            pages[szPage] = ParsePage(strFolder, szPage);
        for (const auto& [strPage, facts] : pages) {
            for (const std::string& strLink : facts.links) {
                SCOPED_TRACE(strFolder + strPage + " -> " + strLink);
                // On Index.txt, "#Controls" has its hash at 0, so the file is Index.txt itself and
                // the mark is Controls. "Heroes.txt" has no hash, so substr keeps the whole name
                // and no mark is looked up.
                const size_t nHash = strLink.find('#');
                const std::string strFile = nHash == 0 ? strPage : strLink.substr(0, nHash);
                // Stops before the indexing below, which would add an empty entry for an unknown
                // name to the map being walked.
                ASSERT_TRUE(pages.count(strFile));
                if (nHash != std::string::npos) {
                    EXPECT_TRUE(pages[strFile].marks.count(strLink.substr(nHash + 1)));
                }
            }
        }
        EXPECT_EQ(pages["Heroes.txt"].nImages, 1) << strFolder;
        for (const char* szLink : {"Heroes.txt", "Controls.txt", "#Controls"})
            EXPECT_TRUE(pages["Index.txt"].links.count(szLink)) << strFolder << szLink;
        EXPECT_TRUE(pages["Heroes.txt"].links.count("Index.txt")) << strFolder;
        if (strFolder.empty()) {
            english = pages;
            continue;
        }
        // The Chinese pages are twins: the same links and marks.
        for (const char* szPage : kPages) {
            EXPECT_EQ(pages[szPage].links, english[szPage].links) << szPage;
            EXPECT_EQ(pages[szPage].marks, english[szPage].marks) << szPage;
        }
    }
}

// The game's windows wrap plain texts with the cache's fonts; the pages give real widths of both
// scripts.
TEST_F(HelpPagesTest, WrappedPageTextJoinsBackAndEveryPieceFitsWithoutSplittingACharacter)
{
    constexpr int kWidth = 150;
    // The size must match the last argument of SplitLinesToWidth below, or pieces would be
    // measured with another font than they were cut for.
    ITTFont* pFont = XFontCreate::Get()->GetFont(12);
    ASSERT_NE(pFont, nullptr);
    for (const char* szPage : {"Heroes.txt", "CH/Heroes.txt", "CH/Controls.txt"}) {
        SCOPED_TRACE(szPage);
        std::vector<std::string> entries;
        ASSERT_TRUE(FileHelper::Read((std::string(RunFolder()) + "/Help/" + szPage).c_str(), entries));
        std::string strText;
        for (const std::string& strEntry : entries)
            strText += strEntry;
        std::vector<std::string> lines;
        std::vector<std::string> pieces;
        FileHelper::SplitLines(strText.c_str(), lines);
        FileHelper::SplitLinesToWidth(strText.c_str(), pieces, kWidth, 12);
        // With equal counts nothing need have been cut, and the checks below would prove little
        // about cutting.
        ASSERT_GT(pieces.size(), lines.size()) << "some lines are wider than the width";
        std::string strJoined;
        std::string strLines;
        for (const std::string& strLine : lines)
            strLines += strLine;
        for (const std::string& strPiece : pieces) {
            strJoined += strPiece;
            EXPECT_LE(pFont->GetTextWidth(strPiece.c_str()), kWidth) << strPiece;
            // A piece cut inside a GBK pair would end on a lone lead byte.
            size_t i = 0;
            // A byte above 128 counts as the first of a pair. A piece of one letter and a lone
            // lead byte steps from 0 to 1 to 3, past its size of 2, and fails the check after the
            // loop.
            while (i < strPiece.size())
                i += static_cast<uint8_t>(strPiece[i]) > 128 ? 2 : 1;
            EXPECT_EQ(i, strPiece.size()) << strPiece;
        }
        EXPECT_EQ(strJoined, strLines);
    }
}

}  // namespace
}  // namespace test
