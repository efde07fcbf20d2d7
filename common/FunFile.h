// Files and folders of the local disk (not the engine's packs). Paths take '\' or '/'.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The path, file or folder, exists.
bool Fun_IsFileExist(const char* szPath);
// Creates the folder and any missing parents; true when it exists afterwards.
bool Fun_CreateDirectory(const char* szPath);
// Clears the list, then appends the names of the plain files in the folder, in the order
// the system lists them; sub-folders are left out.
void Fun_GetFileList(const char* szFolder, std::vector<std::string>& vList);
// The part before the last separator, "" when there is none after the first character.
// One shared buffer: the next call overwrites it.
const char* Fun_GetParentFolder(const char* szPath);
// Moves the file, replacing the destination whatever its attributes; a failed move keeps it.
bool Fun_MoveFile(const char* szSrc, const char* szDst);
// Deletes the file, read-only or not.
bool Fun_DeleteFile(const char* szPath);
// Moves a file that must not be read or written over again to "<path><suffix>", or when that
// is taken to the first free "<path><suffix>.2", ".3"..., never over anything: each incident
// keeps its own copy. The name it went to; "" when it could not be moved, with errno saying why.
std::string Fun_MoveAside(const char* szPath, const char* szSuffix);
// Deletes what engine writes that a crash interrupted left in the folder: files named as a
// write names its new file before renaming it over the target. The number deleted.
int32_t Fun_RemoveWriteTemps(const char* szFolder);
// Writes a scrambled copy of the source; scrambling the copy again restores the source.
bool Fun_ScrambleFile(const char* szSrc, const char* szDst);
// XORs the data with a mask derived from the length; applying it twice restores the data.
void Fun_ScrambleBuffer(void* pData, int32_t lLen);
