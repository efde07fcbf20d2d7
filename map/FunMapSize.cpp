/*
 * Answers two questions about a map without building it: whether a tile's world position falls
 * inside a given pixel size, and what size the header of a map file leads to.
 */
#include "map/FunMapSize.h"

#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/FileSystem.h"
#include "map/MapCoord.h"
#include "map/MapFormat.h"

bool Fun_IsTileOnMapOfSize(const POINT& ptTile, LONG lWidth, LONG lHeight)
{
    CMapCoord coord;
    coord.SetMapSize(lWidth, lHeight);
    const POINT pt = coord.TileToWorld(ptTile);
    return pt.x >= 0 && pt.y >= 0 && pt.x < lWidth && pt.y < lHeight;
}

bool Fun_ReadMapSize(const char* szMapFile, LONG& lWidth, LONG& lHeight)
{
    IFileSystem* pArea = g_pFileSystem[FS_AREA];
    IFileObject* pFile = pArea && szMapFile ? pArea->GetFile(szMapFile) : nullptr;
    if (!pFile)
        return false;
    // The layout check wants the file's length too, as the load has it.
    std::vector<uint8_t> bytes(MAP_HEADER_SIZE);
    bool bRead = pFile->Open("rb");
    const int nLength = bRead ? pFile->GetLength() : 0;
    // Read has to fill the whole header buffer, so a file shorter than the header fails here, and
    // a length of zero or less never reaches the unsigned cast below.
    bRead = bRead && nLength > 0 && nLength <= MAP_FILE_MAX_LENGTH &&
        pFile->Read(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    // Released before any parsing, so none of the returns below has to do it.
    pFile->Release();
    SMapFileHeader header;
    SMapLayout layout;
    if (!bRead || !ReadMapHeader(bytes, header) || !CheckMapHeader(header) ||
        CheckMapLayout(header, static_cast<uint64_t>(nLength), layout))
        return false;
    lWidth = layout.lWidth;
    lHeight = layout.lHeight;
    return true;
}
