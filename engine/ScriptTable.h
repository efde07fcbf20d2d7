// Script tables: typed cells, parsed tables, the load callback and the script update manager.
#pragma once
#include <cstdint>

class IScriptTable;
class IResScript;

enum class ScriptValueType : int32_t { Nil = 0, Int = 1, Double = 2, String = 3, Table = 4 };

// One cell of a script table. Conversions rewrite the payload in place, so a cell read as
// an int stays an int; szText keeps the cell's text for readers that ask for text later.
struct SScriptValue {
    ScriptValueType nType;
    union {
        int32_t lValue;
        double dValue;
        const char* szValue;
        IScriptTable* pTable;
    };
    const char* szText;
};

class IScriptTable {
public:
    virtual int GetCount() = 0;
    // Null outside 0..count-1.
    virtual SScriptValue* GetAt(int nIndex) = 0;

protected:
    ~IScriptTable() = default;
};

// Receives a parsed table (.cse) or resource script (.res) inside IScriptUpdateMgr::LoadScript.
class IScriptLoadCallback {
public:
    virtual bool OnLoadScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) = 0;
    virtual bool OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) = 0;
    virtual ~IScriptLoadCallback() = default;
};

class IScriptUpdateMgr {
public:
    // Parses the file from the Script pack and calls the callback during the call; false when
    // the file is missing or broken or the callback answered false.
    virtual bool LoadScript(const char* szFileName, IScriptLoadCallback* pCallback, int nReserved) = 0;

protected:
    ~IScriptUpdateMgr() = default;
};
