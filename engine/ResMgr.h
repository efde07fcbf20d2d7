// Resource scripts, their nodes, record tables and the resource manager that opens them.
#pragma once
#include <cstdint>
#include <vector>

// A node of a resource script: a name, an optional type, an id, ordered properties and children.
class IResNode {
public:
    virtual const char* GetName() = 0;
    // Empty when the node has no type.
    virtual const char* GetType() = 0;
    // 0 when the node has no id.
    virtual int GetID() = 0;
    virtual int GetChildCount() = 0;
    virtual IResNode* FindChild(const char* szName) = 0;
    virtual IResNode* GetChild(int nIndex) = 0;
    // Null when the key is absent.
    virtual const char* GetString(const char* szKey) = 0;
    // True when the key is present; otherwise *pOut = nDefault.
    virtual bool GetInt(const char* szKey, int* pOut, int nDefault) = 0;
    virtual int GetValue(const char* szKey, int nDefault) = 0;
    // Replaces the list's contents with the key's numbers; returns how many.
    virtual int GetIntList(const char* szKey, std::vector<int>& list, int nReserved) = 0;
    // Returns the number of values read, 0 when absent. With a null buffer and a count of 0 it
    // only counts; with a buffer it never writes more than nCount values (a count of 0 with a
    // buffer reads nothing).
    virtual int GetIntArray(const char* szKey, int* pOut, int nCount) = 0;
    // Number of properties and the i-th key, in file order.
    virtual int GetPropCount() = 0;
    virtual const char* GetPropKey(int nIndex) = 0;

protected:
    ~IResNode() = default;
};

class IResScript {
public:
    virtual IResNode* GetRoot() = 0;
    // The node with that id anywhere in the tree, the shallowest first; null when none.
    virtual IResNode* GetNode(int nId) = 0;

protected:
    ~IResScript() = default;
};

// A record in a record table; null is no record.
typedef const struct SResRecord* RESHANDLE;

// A binary record table: top-level records by id, each with data bytes and ordered children.
class IResTable {
public:
    virtual RESHANDLE Find(uint32_t dwId) = 0;
    virtual const uint8_t* GetData(RESHANDLE hRecord) = 0;
    virtual int GetSize(RESHANDLE hRecord) = 0;
    // The data of child i, or null.
    virtual const uint8_t* GetItemOffset(RESHANDLE hRecord, int nIndex) = 0;
    virtual bool HasItem(RESHANDLE hRecord, int nIndex) = 0;
    virtual int GetChildCount(RESHANDLE hRecord) = 0;
    virtual RESHANDLE GetChild(RESHANDLE hRecord, int nIndex) = 0;
    virtual uint32_t GetId(RESHANDLE hRecord) = 0;
    virtual int GetRecordCount() = 0;
    virtual RESHANDLE GetRecord(int nIndex) = 0;

protected:
    ~IResTable() = default;
};

// Resource scripts (.res) and record tables (.rcf) from the Script pack or folder.
// Opened once; the manager owns what it opens and hands the same object out again.
class IResMgr {
public:
    virtual IResScript* OpenResScript(const char* szName, int nReserved, const char* szKey) = 0;
    virtual IResTable* OpenResTable(const char* szName) = 0;

protected:
    ~IResMgr() = default;
};
