/*
 * Turns the text of a .res file into a tree of nodes and answers lookups on it. Parse copies the
 * text, ParseText walks it line by line, and IndexIds then maps ids to nodes. Names, types, keys
 * and values are not copied again: the parser writes terminators into the script's buffer and the
 * nodes point there, so nodes and their strings live only as long as the script. Values stay text,
 * and the number getters convert them on each call through ParseIntText.
 */
#include "platform/kxengine/ResScript.h"

#include <climits>
#include <cstring>
#include <strings.h>

namespace kx {

namespace {

// Newline is left out because ParseText splits the text on it first.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Calls f for every number of a comma- (or blank-) separated list; returns how many.
template <class F>
int ForEachInt(const char* szText, F f)
{
    // Runs of separators count as one, so "10, 20,,30" gives 10, 20 and 30 with no zero for the
    // gap. A token without leading digits still counts, as 0. When f returns false the walk stops,
    // and the number just passed is included in the count.
    int nCount = 0;
    const char* p = szText;
    while (*p) {
        while (*p == ',' || IsBlank(*p))
            ++p;
        if (!*p)
            break;
        const char* pEnd = p;
        while (*pEnd && *pEnd != ',' && !IsBlank(*pEnd))
            ++pEnd;
        char token[32];
        size_t nLen = static_cast<size_t>(pEnd - p);
        if (nLen >= sizeof(token))
            nLen = sizeof(token) - 1;  // far past any int: still reads as a clamped number
        std::memcpy(token, p, nLen);
        token[nLen] = '\0';
        if (!f(ParseIntText(token)))
            return nCount + 1;
        ++nCount;
        p = pEnd;
    }
    return nCount;
}

// The file name without its folder; a GBK trail byte may be '\', so walk in characters.
std::string BaseName(const char* szPath)
{
    const char* pStart = szPath;
    for (const char* p = szPath; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // A lead byte takes the next byte with it, so a trail byte equal to '\' is not taken for a
        // separator. Testing p[1] keeps a lone lead byte at the end from carrying the walk past
        // the terminator.
        if (c >= 0x81 && c != 0xFF && p[1]) {
            ++p;
            continue;
        }
        if (c == '/' || c == '\\')
            pStart = p + 1;
    }
    return pStart;
}

}  // namespace

int ParseIntText(const char* szText)
{
    if (!szText)
        return 0;
    const char* p = szText;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    // Held at INT_MAX + 1, one past the positive limit, so that "-2147483648" comes out exact
    // while "2147483648" drops to 2147483647 below. Clamping at each digit also keeps the product
    // far inside long long, however long the text.
    long long nValue = 0;
    for (; IsDigit(*p); ++p) {
        nValue = nValue * 10 + (*p - '0');
        if (nValue > static_cast<long long>(INT_MAX) + 1)
            nValue = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        nValue = -nValue;
    if (nValue > INT_MAX)
        nValue = INT_MAX;
    return static_cast<int>(nValue);
}

// ---- CResNode ----

IResNode* CResNode::FindChild(const char* szName)
{
    if (!szName)
        return nullptr;
    // Direct children only, in file order: of several with the same name the first wins, and the
    // others are reachable through GetChild.
    for (CResNode* pChild : m_children) {
        if (strcasecmp(pChild->m_szName, szName) == 0)
            return pChild;
    }
    return nullptr;
}

IResNode* CResNode::GetChild(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(nIndex)];
}

const char* CResNode::GetString(const char* szKey)
{
    if (!szKey)
        return nullptr;
    // Keys written by hand: case is not a reason to lose a value. A repeated key: the first.
    for (const SProp& prop : m_props) {
        if (strcasecmp(prop.szKey, szKey) == 0)
            return prop.szValue;
    }
    return nullptr;
}

bool CResNode::GetInt(const char* szKey, int* pOut, int nDefault)
{
    const char* szValue = GetString(szKey);
    if (pOut)
        *pOut = szValue ? ParseIntText(szValue) : nDefault;
    // Tells whether the key exists, not whether its text is a number: "abc" stores 0 and returns
    // true.
    return szValue != nullptr;
}

int CResNode::GetValue(const char* szKey, int nDefault)
{
    const char* szValue = GetString(szKey);
    return szValue ? ParseIntText(szValue) : nDefault;
}

int CResNode::GetIntList(const char* szKey, std::vector<int>& list, int)
{
    // Cleared before the lookup, so a missing key leaves an empty list and not the caller's old
    // contents.
    list.clear();
    const char* szValue = GetString(szKey);
    if (!szValue)
        return 0;
    ForEachInt(szValue, [&](int n) {
        list.push_back(n);
        return true;
    });
    return static_cast<int>(list.size());
}

int CResNode::GetIntArray(const char* szKey, int* pOut, int nCount)
{
    const char* szValue = GetString(szKey);
    if (!szValue)
        return 0;
    // A null pOut with nCount 0 asks how many numbers there are, so a caller can size its array
    // first.
    if (!pOut)
        return nCount == 0 ? ForEachInt(szValue, [](int) { return true; }) : 0;
    if (nCount <= 0)
        return 0;
    int nRead = 0;
    ForEachInt(szValue, [&](int n) {
        pOut[nRead++] = n;
        // Stops once the array is full: "1,2,3" with nCount 2 writes 1 and 2 and returns 2. With a
        // shorter list the rest of pOut is left untouched.
        return nRead < nCount;
    });
    return nRead;
}

const char* CResNode::GetPropKey(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetPropCount())
        return nullptr;
    return m_props[static_cast<size_t>(nIndex)].szKey;
}

// ---- CResScript ----

CResScript* CResScript::Parse(const void* pText, size_t nSize, const char* szFileName, ILog* pLog)
{
    if (!szFileName)
        szFileName = "";
    auto* pScript = new CResScript;
    // Our own copy, with a terminator; texts are cut in place.
    pScript->m_text.resize(nSize + 1, '\0');
    if (nSize > 0)
        std::memcpy(pScript->m_text.data(), pText, nSize);
    // Must be set before ParseText, which stores this string's c_str() in the root node; changing
    // it later would leave that name dangling.
    pScript->m_strRootName = BaseName(szFileName);
    if (!pScript->ParseText(szFileName, pLog)) {
        delete pScript;
        return nullptr;
    }
    pScript->IndexIds();
    return pScript;
}

bool CResScript::ParseText(const char* szFileName, ILog* pLog)
{
    // pEndAll is the extra terminator byte, not the last character, so a cut at the end of an
    // unterminated last line still lands inside the buffer.
    char* const pBegin = m_text.data();
    char* const pEndAll = pBegin + m_text.size() - 1;

    m_nodes.emplace_back();
    m_nodes.front().m_szName = m_strRootName.c_str();

    // Open nodes, root first, with the line each opened on.
    std::vector<std::pair<CResNode*, int>> stack;
    // The root stays at the bottom throughout, so a size of 1 means the parser is at top level.
    stack.emplace_back(&m_nodes.front(), 0);

    int nLine = 0;
    auto fail = [&](const char* szWhat, int nAt) {
        if (pLog)
            pLog->WriteError("%s(%d): %s", szFileName, nAt, szWhat);
        return false;
    };

    char* pLine = pBegin;
    while (pLine < pEndAll) {
        ++nLine;
        char* pNext = static_cast<char*>(std::memchr(pLine, '\n', static_cast<size_t>(pEndAll - pLine)));
        char* e = pNext ? pNext : pEndAll;
        // The next line's start is fixed before anything is cut, because a terminator may
        // overwrite this line's newline.
        pNext = pNext ? pNext + 1 : pEndAll;
        char* b = pLine;
        pLine = pNext;

        while (b < e && IsBlank(*b))
            ++b;
        while (e > b && IsBlank(e[-1]))
            --e;
        // '#' starts a comment only as the first non-blank character; further along it belongs to
        // a value or introduces a node id.
        if (b == e || *b == '#')
            continue;

        if (*b == '}') {
            for (char* p = b + 1; p < e; ++p) {
                if (!IsBlank(*p))
                    return fail("text after '}'", nLine);
            }
            // The root has no braces of its own, so it can't be closed.
            if (stack.size() <= 1)
                return fail("'}' without an open node", nLine);
            stack.pop_back();
            continue;
        }

        char* pEq = static_cast<char*>(std::memchr(b, '=', static_cast<size_t>(e - b)));
        char* pBrace = static_cast<char*>(std::memchr(b, '{', static_cast<size_t>(e - b)));

        // Whichever of '=' and '{' comes first decides the kind of line: "text = a{b" is a
        // property, while "Box { x = 1" is a node head and fails on the text after its brace.
        if (pEq && (!pBrace || pEq < pBrace)) {
            CResNode* pNode = stack.back().first;
            // The root takes properties only until its first child node appears.
            if (stack.size() == 1 && !pNode->m_children.empty())
                return fail("property outside a node", nLine);
            // With no blank before it, the '=' itself becomes the key's terminator: "a=1" is cut
            // into "a" and "1".
            char* pKeyEnd = pEq;
            while (pKeyEnd > b && IsBlank(pKeyEnd[-1]))
                --pKeyEnd;
            if (pKeyEnd == b)
                return fail("property without a key", nLine);
            char* v = pEq + 1;
            while (v < e && IsBlank(*v))
                ++v;
            // An unquoted value runs to the last non-blank of the line, '#' included. "key ="
            // gives an empty string, not null, so the key still counts as present. Quotes keep
            // outer blanks: " Hi " stays five characters.
            char* pValueEnd = e;
            if (v < e && *v == '"') {
                // Runs to the next quote: no escapes, a GBK trail byte may be '\'.
                ++v;
                char* pQuote = static_cast<char*>(std::memchr(v, '"', static_cast<size_t>(e - v)));
                if (!pQuote)
                    return fail("unterminated text", nLine);
                for (char* p = pQuote + 1; p < e; ++p) {
                    if (!IsBlank(*p))
                        return fail("text after the closing quote", nLine);
                }
                pValueEnd = pQuote;
            }
            *pKeyEnd = '\0';
            *pValueEnd = '\0';
            pNode->m_props.push_back({b, v});
            continue;
        }

        if (!pBrace)
            return fail("not a node, a property or a comment", nLine);

        // "name [: type] [#id] {", optionally closed on the same line: "{ }".
        bool bClosed = false;
        for (char* p = pBrace + 1; p < e; ++p) {
            if (*p == '}' && !bClosed)
                bClosed = true;
            else if (!IsBlank(*p))
                return fail("text after '{'", nLine);
        }
        char* p = b;
        char* pName = p;
        // Blanks around the parts are optional: "Wnd:Dialog#12 {" gives name "Wnd", type "Dialog"
        // and id 12.
        while (p < pBrace && !IsBlank(*p) && *p != ':' && *p != '#')
            ++p;
        // Only remembered here and cut once the whole head is read: the end may fall on the ':',
        // '#' or '{' that the steps below still test.
        char* pNameEnd = p;
        if (pNameEnd == pName)
            return fail("node without a name", nLine);
        while (p < pBrace && IsBlank(*p))
            ++p;
        char* pType = nullptr;
        char* pTypeEnd = nullptr;
        if (p < pBrace && *p == ':') {
            ++p;
            while (p < pBrace && IsBlank(*p))
                ++p;
            pType = p;
            while (p < pBrace && !IsBlank(*p) && *p != '#')
                ++p;
            pTypeEnd = p;
            if (pTypeEnd == pType)
                return fail("node type missing after ':'", nLine);
            while (p < pBrace && IsBlank(*p))
                ++p;
        }
        // Stays 0 when the head has no id, so a written "#0" means the same as none.
        long long nId = 0;
        if (p < pBrace && *p == '#') {
            ++p;
            if (p == pBrace || !IsDigit(*p))
                return fail("node id is not a number", nLine);
            for (; p < pBrace && IsDigit(*p); ++p) {
                nId = nId * 10 + (*p - '0');
                // Tested at every digit, so nId can't overflow. Unlike ParseIntText, a number too
                // large is refused, not clamped, since clamping would merge different ids.
                if (nId > INT_MAX)
                    return fail("node id out of range", nLine);
            }
            while (p < pBrace && IsBlank(*p))
                ++p;
        }
        // Catches leftovers such as the second word in "Wnd Extra {".
        if (p != pBrace)
            return fail("malformed node head", nLine);
        // The stack includes the root, so a node 64 levels below it is accepted and one at level
        // 65 is refused, even if closed on its own line.
        if (static_cast<int>(stack.size()) > kMaxDepth)
            return fail("nodes nested too deep", nLine);

        *pNameEnd = '\0';
        if (pTypeEnd)
            *pTypeEnd = '\0';
        m_nodes.emplace_back();
        CResNode* pNode = &m_nodes.back();
        pNode->m_szName = pName;
        pNode->m_szType = pType ? pType : "";
        pNode->m_nId = static_cast<int>(nId);
        stack.back().first->m_children.push_back(pNode);
        // A node closed on its own line is never opened, so no later '}' is expected for it.
        if (!bClosed)
            stack.emplace_back(pNode, nLine);
    }
    // Reports the line where the innermost open node began, not the end of the file.
    if (stack.size() > 1)
        return fail("node not closed", stack.back().second);
    return true;
}

void CResScript::IndexIds()
{
    // Breadth first, so the shallowest node with an id is the one kept.
    std::vector<CResNode*> level{&m_nodes.front()};
    std::vector<CResNode*> next;
    while (!level.empty()) {
        next.clear();
        for (CResNode* pNode : level) {
            // emplace leaves an existing entry alone, so of two nodes on the same level with one
            // id, the earlier in the file is kept.
            if (pNode->m_nId != 0)
                m_ids.emplace(pNode->m_nId, pNode);
            next.insert(next.end(), pNode->m_children.begin(), pNode->m_children.end());
        }
        level.swap(next);
    }
}

IResNode* CResScript::GetNode(int nId)
{
    // 0 marks a node without an id, and IndexIds doesn't index it.
    if (nId == 0)
        return nullptr;
    auto it = m_ids.find(nId);
    return it == m_ids.end() ? nullptr : it->second;
}

}  // namespace kx
