// The interface pictures the display layer shows (life bars), through the UI library's
// shared image cache. The UI library defines these; the display layer may not include it.
#pragma once

class IBitmap;

// Null when the picture is missing. Counted in the cache until given back.
IBitmap* Fun_LoadUIImage(const char* szName);
void Fun_ReleaseUIImage(IBitmap* pBitmap);
