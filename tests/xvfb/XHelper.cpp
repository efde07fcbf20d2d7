// What the X tests ask of the X server beyond xdotool, and the picture converter:
//   xvfb_helper close <title>          a WM_DELETE_WINDOW client message, as a window manager
//                                      sends it when the close box is pressed
//   xvfb_helper focus <title>          the keyboard's focus to the window, as a window
//                                      manager gives it to the window clicked
//   xvfb_helper geometry <title>       "x y width height" of the window's client area on the
//                                      screen, once it is mapped
//   xvfb_helper xwd2bmp <in.xwd> <out.bmp>   an xwd picture as a 24-bit BMP
// Exit 0 on success, 1 with a line on stderr otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The window's title as either name property holds it (SDL sets both, UTF-8 or Latin-1).
std::string TitleOf(Display* pDisplay, Window w)
{
    static const Atom NET_WM_NAME = XInternAtom(pDisplay, "_NET_WM_NAME", False);
    for (Atom atom : {NET_WM_NAME, static_cast<Atom>(XA_WM_NAME)}) {
        Atom type = None;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        if (XGetWindowProperty(pDisplay, w, atom, 0, 256, False, AnyPropertyType, &type, &nFormat, &nItems, &nAfter,
                               &pData) == Success &&
            pData) {
            std::string str(reinterpret_cast<char*>(pData), nFormat == 8 ? nItems : 0);
            XFree(pData);
            if (!str.empty())
                return str;
        }
    }
    return {};
}

// The first mapped window of that title under the root, depth first.
Window FindWindow(Display* pDisplay, Window parent, const std::string& strTitle)
{
    Window root = 0, up = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (!XQueryTree(pDisplay, parent, &root, &up, &pChildren, &nChildren))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < nChildren && !found; ++i) {
        XWindowAttributes attr{};
        if (XGetWindowAttributes(pDisplay, pChildren[i], &attr) && attr.map_state == IsViewable &&
            TitleOf(pDisplay, pChildren[i]) == strTitle)
            found = pChildren[i];
        else
            found = FindWindow(pDisplay, pChildren[i], strTitle);
    }
    if (pChildren)
        XFree(pChildren);
    return found;
}

int Close(Display* pDisplay, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(pDisplay, w, False, NoEventMask, &ev);
    XSync(pDisplay, False);
    return 0;
}

int Focus(Display* pDisplay, Window w)
{
    XSetInputFocus(pDisplay, w, RevertToPointerRoot, CurrentTime);
    XSync(pDisplay, False);
    return 0;
}

int Geometry(Display* pDisplay, Window w)
{
    XWindowAttributes attr{};
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(pDisplay, w, &attr) ||
        !XTranslateCoordinates(pDisplay, w, DefaultRootWindow(pDisplay), 0, 0, &x, &y, &child))
        return 1;
    std::printf("%d %d %d %d\n", x, y, attr.width, attr.height);
    return 0;
}

// --- xwd to BMP. The header and colour map are big-endian; the pixels are in the byte order
// the header names, their colours under its masks.

uint32_t Big32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The 8 bits of the channel under the mask.
uint8_t Channel(uint32_t dwPixel, uint32_t dwMask)
{
    if (!dwMask)
        return 0;
    int nShift = 0;
    while (!((dwMask >> nShift) & 1))
        ++nShift;
    const uint32_t dwMax = dwMask >> nShift;
    return static_cast<uint8_t>(((dwPixel & dwMask) >> nShift) * 255 / dwMax);
}

void Put16(std::vector<uint8_t>& vec, uint32_t dw)
{
    vec.push_back(static_cast<uint8_t>(dw));
    vec.push_back(static_cast<uint8_t>(dw >> 8));
}
void Put32(std::vector<uint8_t>& vec, uint32_t dw)
{
    Put16(vec, dw & 0xFFFF);
    Put16(vec, dw >> 16);
}

int XwdToBmp(const char* szIn, const char* szOut)
{
    std::ifstream in(szIn, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t HEADER = 100;
    if (file.size() < HEADER) {
        std::fprintf(stderr, "%s: no xwd header\n", szIn);
        return 1;
    }
    auto field = [&](int i) { return Big32(&file[static_cast<size_t>(i) * 4]); };
    const uint32_t dwHeaderSize = field(0), dwFormat = field(2), dwWidth = field(4), dwHeight = field(5);
    const uint32_t dwByteOrder = field(7), dwBpp = field(11), dwLine = field(12);
    const uint32_t dwRed = field(14), dwGreen = field(15), dwBlue = field(16), dwColours = field(19);
    // Only what Xvfb's true-colour screens give: a ZPixmap of 16, 24 or 32 bits a pixel.
    if (dwFormat != ZPixmap || (dwBpp != 16 && dwBpp != 24 && dwBpp != 32) || dwWidth == 0 || dwHeight == 0 ||
        dwWidth > 16384 || dwHeight > 16384 || dwLine < dwWidth * (dwBpp / 8)) {
        std::fprintf(stderr, "%s: not a true-colour ZPixmap this converter reads\n", szIn);
        return 1;
    }
    const uint64_t qwPixels = uint64_t{dwHeaderSize} + uint64_t{dwColours} * 12;
    if (qwPixels + uint64_t{dwLine} * dwHeight > file.size()) {
        std::fprintf(stderr, "%s: cut short\n", szIn);
        return 1;
    }
    const uint32_t dwBytes = dwBpp / 8;
    const uint32_t dwRow = (dwWidth * 3 + 3) & ~3u;
    std::vector<uint8_t> bmp;
    bmp.reserve(54 + size_t{dwRow} * dwHeight);
    bmp.push_back('B');
    bmp.push_back('M');
    Put32(bmp, 54 + dwRow * dwHeight);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, dwWidth);
    Put32(bmp, dwHeight);  // bottom-up
    Put16(bmp, 1);
    Put16(bmp, 24);
    Put32(bmp, 0);
    Put32(bmp, dwRow * dwHeight);
    Put32(bmp, 2835);
    Put32(bmp, 2835);
    Put32(bmp, 0);
    Put32(bmp, 0);
    for (uint32_t y = dwHeight; y-- > 0;) {
        const uint8_t* pLine = &file[qwPixels + uint64_t{dwLine} * y];
        for (uint32_t x = 0; x < dwWidth; ++x) {
            const uint8_t* p = pLine + x * dwBytes;
            uint32_t dwPixel = 0;
            for (uint32_t b = 0; b < dwBytes; ++b)
                dwPixel |= uint32_t{p[dwByteOrder == LSBFirst ? b : dwBytes - 1 - b]} << (8 * b);
            bmp.push_back(Channel(dwPixel, dwBlue));
            bmp.push_back(Channel(dwPixel, dwGreen));
            bmp.push_back(Channel(dwPixel, dwRed));
        }
        for (uint32_t b = dwWidth * 3; b < dwRow; ++b)
            bmp.push_back(0);
    }
    std::ofstream out(szOut, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    return out ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: xvfb_helper close|focus|geometry <title> | xwd2bmp <in.xwd> <out.bmp>\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string strMode = argv[1];
    if (strMode == "xwd2bmp")
        return argc == 4 ? XwdToBmp(argv[2], argv[3]) : Usage();
    if (strMode != "close" && strMode != "focus" && strMode != "geometry")
        return Usage();

    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay) {
        std::fprintf(stderr, "xvfb_helper: no X display\n");
        return 1;
    }
    int nResult = 1;
    if (Window w = FindWindow(pDisplay, DefaultRootWindow(pDisplay), argv[2]))
        nResult = strMode == "close" ? Close(pDisplay, w) : strMode == "focus" ? Focus(pDisplay, w) : Geometry(pDisplay, w);
    else
        std::fprintf(stderr, "xvfb_helper: no mapped window \"%s\"\n", argv[2]);
    XCloseDisplay(pDisplay);
    return nResult;
}
