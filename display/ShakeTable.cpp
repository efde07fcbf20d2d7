/*
 * Turns the children of a resource node into a fixed table of shake records. Load clears the
 * table, checks each child's row number and five values, and packs the accepted ones through
 * MakeRecord. Get then hands out pointers into the same table, so a later Load or Clear changes
 * what those pointers show.
 */
#include "display/ShakeTable.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"

namespace {

std::string_view Trimmed(const char* szText)
{
    std::string_view text(szText);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A missing key reads 0; a text that is not wholly one number is refused, so "3x" or "1,5"
// never reads as something else.
template <class T>
bool ReadNumber(IResNode* pNode, const char* szKey, T& out)
{
    // Zeroed first, so out holds 0 both for a missing key and for a refused text.
    out = T{};
    const char* szText = pNode->GetString(szKey);
    if (!szText)
        return true;
    const std::string_view text = Trimmed(szText);
    T value{};
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end pointer must reach the
    // end of the text. It takes neither leading blanks nor a plus sign: " 3 " passes because it
    // was trimmed, "+3" is refused.
    if (text.empty() || ec != std::errc() || pEnd != text.data() + text.size())
        return false;
    out = value;
    return true;
}

bool InRange(double d, double dMax)
{
    // Written so that a NaN fails too.
    return d >= 0.0 && d <= dMax;
}

}  // namespace

SShakeRecord CShakeTable::MakeRecord(int32_t lFrames, int32_t lAmpX, int32_t lAmpY, double dDecayX, double dDecayY)
{
    SShakeRecord r;
    r.lValues[0] = lFrames;
    r.lValues[1] = lAmpX;
    r.lValues[2] = lAmpY;
    // Each double covers two 32-bit slots, 4-5 and 6-7. Copying bytes avoids reading an integer
    // array through a double pointer, and slot 3 keeps its zero.
    std::memcpy(&r.lValues[4], &dDecayX, sizeof(dDecayX));
    std::memcpy(&r.lValues[6], &dDecayY, sizeof(dDecayY));
    return r;
}

void CShakeTable::Clear()
{
    for (SShakeRecord& r : m_Rows)
        r = SShakeRecord{};
}

int CShakeTable::Load(IResNode* pRoot)
{
    // Done before the null test, so a load without a root leaves no rows from an earlier one.
    Clear();
    if (!pRoot)
        return 0;
    bool bSeen[ROWS] = {};
    int nRefused = 0;
    const int nRows = pRoot->GetChildCount();
    for (int i = 0; i < nRows; ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        if (!pNode)
            continue;
        const int32_t lRow = pNode->GetID();
        if (lRow < 1 || lRow > ROWS) {
            KX_ERROR("Shake.res, row %d out of range 1..%d", lRow, ROWS);
            ++nRefused;
            continue;
        }
        if (bSeen[lRow - 1]) {
            KX_ERROR("Shake.res, row %d given twice, the first kept", lRow);
            ++nRefused;
            continue;
        }
        // Marked before the values are read: if the first node for a row is refused, a second node
        // for it is refused as well and the row stays zero.
        bSeen[lRow - 1] = true;
        int32_t lFrames = 0, lAmpX = 0, lAmpY = 0;
        double dDecayX = 0.0, dDecayY = 0.0;
        const bool bRead = ReadNumber(pNode, "Frames", lFrames) && ReadNumber(pNode, "AmpX", lAmpX) &&
                           ReadNumber(pNode, "AmpY", lAmpY) && ReadNumber(pNode, "DecayX", dDecayX) &&
                           ReadNumber(pNode, "DecayY", dDecayY);
        if (!bRead || lFrames < 0 || lFrames > MAX_FRAMES || lAmpX < 0 || lAmpX > MAX_AMP || lAmpY < 0 ||
            lAmpY > MAX_AMP || !InRange(dDecayX, MAX_AMP) || !InRange(dDecayY, MAX_AMP)) {
            KX_ERROR("Shake.res, row %d refused: Frames 0..%d, AmpX, AmpY, DecayX, DecayY 0..%d", lRow, MAX_FRAMES,
                     MAX_AMP);
            ++nRefused;
            continue;
        }
        m_Rows[lRow - 1] = MakeRecord(lFrames, lAmpX, lAmpY, dDecayX, dDecayY);
    }
    return nRefused;
}

const SShakeRecord* CShakeTable::Get(int32_t lRow) const
{
    // Rows count from 1, so row 1 is index 0 and row 100 is index 99.
    if (lRow < 1 || lRow > ROWS)
        return nullptr;
    return &m_Rows[lRow - 1];
}
