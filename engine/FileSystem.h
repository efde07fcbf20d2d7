// Pack and folder file systems and the files opened from them.
#pragma once
#include <cstdint>

// A file opened from a pack file system or from disk.
class IFileObject {
public:
    virtual void Release() = 0;
    // Only "rb" is supported for files from packs. When a disk file does not open, errno says
    // why (ENOENT: it is not there).
    virtual bool Open(const char* szMode) = 0;
    virtual int GetLength() = 0;
    // Origin 0 = start, 1 = current, 2 = end. False when the new position is outside the file.
    virtual bool Seek(int nOffset, int nOrigin) = 0;
    // The number of bytes read.
    virtual int Read(void* pBuffer, int nSize) = 0;
    virtual const char* GetName() = 0;

protected:
    ~IFileObject() = default;
};

// A pack (.pak, a zip archive) or a plain folder. Names match ignoring case, with '\' and '/'
// alike; names with ".." or an absolute path are refused.
class IFileSystem {
public:
    // Null when the file is not there.
    virtual IFileObject* GetFile(const char* szPath) = 0;
    virtual bool Exists(const char* szPath) = 0;

protected:
    ~IFileSystem() = default;
};
