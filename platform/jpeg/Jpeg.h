// The JPEG layer the game decodes its ground pieces and UI pictures with: a properties record
// that the caller fills, one call that reads the picture's parameters and a second that decodes
// the whole picture from memory into the caller's BGR (or grey) rows, or hands it over a row
// at a time.
//
// Row order: a positive DIBHeight receives the rows top-down (the first row of the picture at
// DIBBytes), as the game's callers expect; a negative one bottom-up. Rows read one at a time
// come top-down, and DIBHeight must then be the picture's height.
#pragma once

// Results: 0 is success, every failure is negative.
typedef int IJLERR;
constexpr IJLERR IJL_OK = 0;
constexpr IJLERR IJL_ERR_BAD_ARGUMENT = -1;     // null record, no bytes, an unknown I/O type
constexpr IJLERR IJL_ERR_NOT_INITIALISED = -2;  // ijlRead before ijlInit
constexpr IJLERR IJL_ERR_BAD_DATA = -3;         // not a JPEG, truncated or damaged
constexpr IJLERR IJL_ERR_TOO_LARGE = -4;        // a width or height of 0 or above the limit
constexpr IJLERR IJL_ERR_DIB_MISMATCH = -5;     // the caller's buffer does not describe the picture
constexpr IJLERR IJL_ERR_UNSUPPORTED = -6;      // a colour layout we do not convert
constexpr IJLERR IJL_ERR_ROW_REFUSED = -7;      // RowFunc asked to stop

// What ijlRead does.
enum IJLIOTYPE {
    IJL_JBUFF_READPARAMS = 1,      // width, height and channels of the bytes in JPGBytes
    IJL_JBUFF_READWHOLEIMAGE = 3,  // the whole picture into DIBBytes
    IJL_JBUFF_READROWS = 4         // each row into DIBBytes (one row long), then to RowFunc
};

// Given each row as soon as it is decoded, numbered from the top; the bytes are good until it
// returns. Nonzero goes on to the next row. A read that fails after some rows has failed: what
// was handed over is no picture.
typedef int (*IJL_ROWFUNC)(void* pContext, int nRow, const unsigned char* pRow);

// Colour kinds of the picture (JPGColor) and of the caller's buffer (DIBColor).
enum IJL_COLOR {
    IJL_RGB = 1,
    IJL_BGR = 2,
    IJL_YCBCR = 3,
    IJL_G = 4,
    IJL_OTHER = 255
};

// Pictures wider or taller than this are refused before anything is allocated.
constexpr int IJL_MAX_SIDE = 8192;

struct JPEG_CORE_PROPERTIES {
    // The caller's buffer.
    unsigned char* DIBBytes;
    int DIBWidth;
    int DIBHeight;    // negative for bottom-up rows
    int DIBPadBytes;  // bytes after each row
    int DIBChannels;  // 3 for IJL_BGR / IJL_RGB, 1 for IJL_G
    int DIBColor;

    // The picture. Only memory sources are read: JPGFile stays null.
    const char* JPGFile;
    const unsigned char* JPGBytes;
    int JPGSizeBytes;
    int JPGWidth;
    int JPGHeight;
    int JPGChannels;
    int JPGColor;

    // IJL_JBUFF_READROWS only.
    IJL_ROWFUNC RowFunc;
    void* RowContext;

    // Set by ijlInit, cleared by ijlFree.
    unsigned int uInitTag;
};

// Resets the record to an empty source and a BGR buffer.
IJLERR ijlInit(JPEG_CORE_PROPERTIES* pProps);
IJLERR ijlRead(JPEG_CORE_PROPERTIES* pProps, IJLIOTYPE ioType);
IJLERR ijlFree(JPEG_CORE_PROPERTIES* pProps);
