// Resource scripts (.res): a tree of named nodes with ordered text properties.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/ResMgr.h"

namespace kx {

class CResNode final : public IResNode {
public:
    const char* GetName() override { return m_szName; }
    const char* GetType() override { return m_szType; }
    int GetID() override { return m_nId; }
    int GetChildCount() override { return static_cast<int>(m_children.size()); }
    IResNode* FindChild(const char* szName) override;
    IResNode* GetChild(int nIndex) override;
    const char* GetString(const char* szKey) override;
    bool GetInt(const char* szKey, int* pOut, int nDefault) override;
    int GetValue(const char* szKey, int nDefault) override;
    int GetIntList(const char* szKey, std::vector<int>& list, int nReserved) override;
    int GetIntArray(const char* szKey, int* pOut, int nCount) override;
    int GetPropCount() override { return static_cast<int>(m_props.size()); }
    const char* GetPropKey(int nIndex) override;

private:
    friend class CResScript;
    struct SProp {
        const char* szKey;
        const char* szValue;
    };

    // Texts point into the script's own copy of the file.
    const char* m_szName = "";
    const char* m_szType = "";
    int m_nId = 0;
    std::vector<CResNode*> m_children;
    std::vector<SProp> m_props;
};

class CResScript : public IResScript {
public:
    // Nodes deeper than this are refused rather than trusted.
    static constexpr int kMaxDepth = 64;

    // Parses the text of a .res file; null, with an error line giving the file name and line
    // number, when the file is broken. The root is named after the file without its folder.
    static CResScript* Parse(const void* pText, size_t nSize, const char* szFileName, ILog* pLog);
    virtual ~CResScript() = default;
    CResScript(const CResScript&) = delete;
    CResScript& operator=(const CResScript&) = delete;

    IResNode* GetRoot() override { return &m_nodes.front(); }
    IResNode* GetNode(int nId) override;

private:
    CResScript() = default;
    bool ParseText(const char* szFileName, ILog* pLog);
    void IndexIds();

    std::vector<char> m_text;
    std::string m_strRootName;
    // A deque keeps nodes where they are while the tree grows.
    std::deque<CResNode> m_nodes;
    // Id -> the shallowest node with it.
    std::unordered_map<int, CResNode*> m_ids;
};

// The int a text gives the way atoi reads it (blanks, a sign, digits), held within int range.
int ParseIntText(const char* szText);

}  // namespace kx
