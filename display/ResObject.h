// The base of every resource the resource cache holds: sprites and pictures.
#pragma once
#include <cstdint>

class CResObject {
public:
    // Bytes the cache counts against its memory budget.
    virtual uint32_t GetResSize() = 0;
    // Deletes the object.
    virtual void Release() = 0;

protected:
    // Ended through Release only; the resources add their own virtual destructor.
    ~CResObject() = default;
};
