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

struct PageFacts {
    std::set<std::string> links;
    std::set<std::string> marks;
    int nImages = 0;
};

class HelpPagesTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        ASSERT_TRUE(SamplePacksMade());
        ASSERT_TRUE(OpenSamplePacks(m_pEngine));
        XFontCreate::Get()->SetFaceName("01.ttf");
        for (CTagParser* pParser : std::initializer_list<CTagParser*>{&m_para, &m_text, &m_jump, &m_mark, &m_image})
            m_parser.AddParser(pParser);
        m_parser.SetContainer(&m_sink);
    }
    void TearDown() override
    {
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
            if (!strEntry.empty() && strEntry.back() == '\n')
                strEntry.pop_back();
            EXPECT_TRUE(m_parser.ParseLine(strEntry.c_str())) << strEntry;
        }
        PageFacts facts{m_sink.links, m_sink.marks, 0};
        for (XItem* pItem : m_sink.items) {
            if (auto* pText = dynamic_cast<XItemText*>(pItem)) {
                EXPECT_EQ(pText->GetText().find('<'), std::string::npos) << "a failed tag: " << pText->GetText();
            }
            if (auto* pImage = dynamic_cast<XItemImage*>(pItem)) {
                EXPECT_EQ(pImage->GetFrameCount(), 4);
                ++facts.nImages;
            }
        }
        EXPECT_EQ(m_sink.aligns.empty() ? -1 : m_sink.aligns[0], 1) << "a centred title opens the page";
        EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
        return facts;
    }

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
    for (const std::string strFolder : {"", "CH/"}) {
        std::map<std::string, PageFacts> pages;
        for (const char* szPage : kPages)
            pages[szPage] = ParsePage(strFolder, szPage);
        for (const auto& [strPage, facts] : pages) {
            for (const std::string& strLink : facts.links) {
                SCOPED_TRACE(strFolder + strPage + " -> " + strLink);
                const size_t nHash = strLink.find('#');
                const std::string strFile = nHash == 0 ? strPage : strLink.substr(0, nHash);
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

}  // namespace
}  // namespace test
