// A map's size and extent known without loading it: the scene table checks its rows against
// the maps they name at start, and the map manager its tiles against the loaded one.
#pragma once
#include "platform/win/WinTypes.h"

// The tile lies within a map of that size in pixels.
bool Fun_IsTileOnMapOfSize(const POINT& ptTile, LONG lWidth, LONG lHeight);
// The size a load of the map file would give its map, from the header alone; false when the
// file does not open or its header is no map's. Nothing is loaded and nothing logged.
bool Fun_ReadMapSize(const char* szMapFile, LONG& lWidth, LONG& lHeight);
