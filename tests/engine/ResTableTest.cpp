// Record tables: written by the writer, read back by the reader, damaged files refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kxengine/ResTable.h"
#include "tests/support/CaptureLog.h"

namespace {

using kx::SResTableItem;

// The result is owned by the returned pointer, and a refused table comes back as null, which the
// tests compare against directly. Without a log, pLog is passed on as null.
std::unique_ptr<kx::CResTable> Load(const std::vector<uint8_t>& bytes, size_t nSize, test::CaptureLog* pLog = nullptr)
{
    return std::unique_ptr<kx::CResTable>(kx::CResTable::Load(bytes.data(), nSize, "Test.rcf", pLog));
}

std::unique_ptr<kx::CResTable> Load(const std::vector<uint8_t>& bytes, test::CaptureLog* pLog = nullptr)
{
    return Load(bytes, bytes.size(), pLog);
}

// Takes its vectors by value and moves them into the record, so nested calls can build a whole
// tree in one expression.
SResTableItem Item(uint32_t dwId, std::vector<uint8_t> data, std::vector<SResTableItem> children = {})
{
    SResTableItem item;
    item.dwId = dwId;
    item.data = std::move(data);
    item.children = std::move(children);
    return item;
}

// Three top-level records that cover the shapes a table can take: one with data and children, one
// with neither, one with data only. The middle child of record 100 has no data but a child of its
// own, and two children share id 0.
std::vector<SResTableItem> SampleRecords()
{
    return {
        Item(100, {1, 2, 3}, {Item(0, {10}), Item(0, {}, {Item(7, {20, 21})}), Item(5, {30, 31, 32, 33})}),
        Item(0xFFFFFFFF, {}),
        Item(3, {9, 9}),
    };
}

void PutU32(std::vector<uint8_t>& out, uint32_t dw)
{
    // Lowest byte first: 0x40000000 is stored as 00 00 00 40.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(dw >> (8 * i)));
}

TEST(ResTable, RoundTripsThroughTheWriter)
{
    auto pTable = Load(kx::WriteResTable(SampleRecords()));
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(pTable->GetRecordCount(), 3);
    // The largest 32-bit id is an ordinary id, not a marker for a missing record.
    EXPECT_EQ(pTable->GetId(pTable->GetRecord(1)), 0xFFFFFFFFu);
    EXPECT_EQ(pTable->GetRecord(3), nullptr);
    EXPECT_EQ(pTable->GetRecord(-1), nullptr);

    RESHANDLE h = pTable->Find(100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h, pTable->GetRecord(0));
    EXPECT_EQ(pTable->GetId(h), 100u);
    ASSERT_EQ(pTable->GetSize(h), 3);
    // The size is asserted first, because this line reads three bytes from the data pointer.
    EXPECT_EQ(std::vector<uint8_t>(pTable->GetData(h), pTable->GetData(h) + 3), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(pTable->GetChildCount(h), 3);
    EXPECT_TRUE(pTable->HasItem(h, 2));
    EXPECT_FALSE(pTable->HasItem(h, 3));
    EXPECT_FALSE(pTable->HasItem(h, -1));
    EXPECT_EQ(pTable->GetItemOffset(h, 0)[0], 10);
    EXPECT_EQ(pTable->GetItemOffset(h, 2)[3], 33);
    EXPECT_EQ(pTable->GetItemOffset(h, 3), nullptr);
    EXPECT_EQ(pTable->GetId(pTable->GetChild(h, 2)), 5u);

    RESHANDLE hMiddle = pTable->GetChild(h, 1);
    EXPECT_EQ(pTable->GetSize(hMiddle), 0);
    ASSERT_EQ(pTable->GetChildCount(hMiddle), 1);
    RESHANDLE hGrand = pTable->GetChild(hMiddle, 0);
    EXPECT_EQ(pTable->GetId(hGrand), 7u);
    EXPECT_EQ(pTable->GetData(hGrand)[1], 21);
    // Child ids are free: only top-level records are found by id.
    EXPECT_EQ(pTable->Find(7), nullptr);
    EXPECT_EQ(pTable->Find(3), pTable->GetRecord(2));
    EXPECT_EQ(pTable->Find(4), nullptr);

    // Null and foreign handles read as no record.
    auto pOther = Load(kx::WriteResTable(SampleRecords()));
    // Both tables come from the same records, so this handle differs from a valid one only in the
    // table it belongs to.
    RESHANDLE hForeign = pOther->Find(100);
    EXPECT_EQ(pTable->GetData(hForeign), nullptr);
    EXPECT_EQ(pTable->GetChildCount(hForeign), 0);
    EXPECT_EQ(pTable->GetChild(hForeign, 0), nullptr);
    EXPECT_EQ(pTable->GetData(nullptr), nullptr);
    EXPECT_EQ(pTable->GetSize(nullptr), 0);
    EXPECT_EQ(pTable->GetId(nullptr), 0u);
    EXPECT_FALSE(pTable->HasItem(nullptr, 0));
}

TEST(ResTable, EveryTruncationIsRefused)
{
    std::vector<uint8_t> bytes = kx::WriteResTable(SampleRecords());
    // Stops one short of the full length, so each prefix tried, from the empty one up, is an
    // incomplete table.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A copy of exactly n bytes, so a read past them is caught.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(Load(cut), nullptr) << "length " << n;
    }
    // The other direction: one byte left over after a complete table is refused too, and the error
    // names the file.
    bytes.push_back(0);
    test::CaptureLog log;
    EXPECT_EQ(Load(bytes, &log), nullptr);
    EXPECT_TRUE(log.HasError("Test.rcf"));
}

TEST(ResTable, AbsurdCountsAndDepthAreRefused)
{
    // Builds the eight bytes before the first record: the magic and the record count. The cases
    // below append record fields by hand, in the order id, data length, child count.
    auto head = [](uint32_t nCount) {
        std::vector<uint8_t> out = {'R', 'C', 'F', '1'};
        PutU32(out, nCount);
        return out;
    };
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.emplace_back("bad magic", std::vector<uint8_t>{'R', 'C', 'F', '2', 0, 0, 0, 0});
    cases.emplace_back("record count", head(0xFFFFFFFF));
    {
        auto b = head(1);
        PutU32(b, 1);
        // A length chosen to wrap 32-bit sums: added to an offset of 20 it gives 4, which would
        // look in range.
        PutU32(b, 0xFFFFFFF0);  // data length
        PutU32(b, 0);
        cases.emplace_back("data length", b);
    }
    {
        auto b = head(1);
        PutU32(b, 1);
        PutU32(b, 0);
        // Multiplied by the 12 bytes of a record's three fields, this count is 0x300000000, whose
        // low 32 bits are zero.
        PutU32(b, 0x40000000);  // child count
        cases.emplace_back("child count", b);
    }
    {
        // Two records announced, each child count fits alone but not with the pending one.
        auto b = head(2);
        // After this first record's 12 bytes, 12 more remain. They would hold its one child or the
        // second announced record, but not both.
        PutU32(b, 1);
        PutU32(b, 0);
        PutU32(b, 1);
        PutU32(b, 2);
        PutU32(b, 0);
        PutU32(b, 0);
        cases.emplace_back("pending records", b);
    }
    for (const auto& [szWhat, bytes] : cases) {
        test::CaptureLog log;
        EXPECT_EQ(Load(bytes, &log), nullptr) << szWhat;
        // One damaged table gives one error, not one for each level the reader backs out of.
        EXPECT_EQ(log.errors.size(), 1u) << szWhat;
    }

    // Builds from the innermost record outwards. The loop starts at 1 because the first item is
    // already one level, so chain(1) is a single record and chain(n) is n levels deep.
    auto chain = [](int nDepth) {
        SResTableItem item = Item(1, {1});
        for (int i = 1; i < nDepth; ++i)
            item = Item(static_cast<uint32_t>(i + 1), {}, {item});
        return kx::WriteResTable({item});
    };
    // The limit is inclusive: a table of exactly kMaxDepth levels loads, and one level more is
    // refused.
    EXPECT_NE(Load(chain(kx::CResTable::kMaxDepth)), nullptr);
    test::CaptureLog log;
    EXPECT_EQ(Load(chain(kx::CResTable::kMaxDepth + 1), &log), nullptr);
    EXPECT_TRUE(log.HasError("deep"));
}

TEST(ResTable, RepeatedIdKeepsTheFirstRecord)
{
    test::CaptureLog log;
    // A repeated id does not make the table invalid. Both records stay reachable by index, while
    // Find returns the first, and a single log line mentions the id.
    auto pTable = Load(kx::WriteResTable({Item(4, {1}), Item(4, {2})}), &log);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetRecordCount(), 2);
    EXPECT_EQ(pTable->GetData(pTable->Find(4))[0], 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("4"), std::string::npos);
}

TEST(ResTable, EmptyTableHasNoRecords)
{
    // No records is a valid table, so Load returns an object here and not null.
    auto pTable = Load(kx::WriteResTable({}));
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetRecordCount(), 0);
    EXPECT_EQ(pTable->Find(0), nullptr);
}

}  // namespace
