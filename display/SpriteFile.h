// What the sprite, sprite-group and picture readers share about their file: it is opened at
// load, kept open until the image data has been read, and a file that fails its checks is
// refused with one error line naming it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IBitmap;
class IFileObject;
class IFileSystem;

// The file opened for reading, or null when it is missing or will not open. The name is kept
// in strName for the error lines.
IFileObject* OpenSpriteFile(IFileSystem* pFileSystem, const char* szFileName, std::string& strName);
// Gives the file object back and forgets it.
void CloseSpriteFile(IFileObject*& pFile);
// The length of an open file; 0 for one that reports none.
uint64_t SpriteFileLength(IFileObject* pFile);
// The alpha the blend flags draw at when no alpha is given.
constexpr uint8_t SPRITE_BLEND_ALPHA = 150;
// Sets a frame's alpha for a draw and gives the flags to draw with: a given alpha blends and
// keys; without one the blend flags blend at the usual alpha.
int32_t SetDrawAlpha(IBitmap* pFrame, uint8_t byAlpha, int32_t lFlags);

// Releases the decoded frames and empties the list.
void ReleaseSpriteFrames(std::vector<IBitmap*>& frames);
// "<reader>::Load: file [<name>] refused: <why>".
void LogRefusedFile(const char* szReader, const char* szFileName, const char* szWhy);
