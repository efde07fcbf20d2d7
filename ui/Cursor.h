// The software mouse cursor: a picture, or a strip of frames cycled on a UI timer, drawn last
// in every frame; in hardware rendering mode a 32 x 32 picture goes to the engine's hardware
// cursor instead. While an item is carried, its picture shows centred on the hot spot.
#pragma once
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "ui/ImageHold.h"

class CCursorItem;
class IBitmap;
class ICanvas;
class IResNode;
class ITimeAxis;

class XCursor : public ITimerHandler {
public:
    static constexpr int FRAME_TIMER = 0;

    XCursor();
    ~XCursor() override;

    // The next frame of an animated cursor.
    void OnTimer(int nTimerId) override;
    // Leaves the screen and deletes the cursor.
    virtual void Release();
    virtual IBitmap* SetImage(IBitmap* pImage);
    // A picture the cursor took from the main cache, given back when it goes.
    IBitmap* HoldImage(IBitmap* pImage) { return m_HeldImages.Hold(pImage); }
    virtual IBitmap* GetImage();
    virtual void SetAlpha(int nAlpha);
    virtual void SetMask(int bMask);
    virtual void SetRect(const RECT& rc);
    virtual void GetRect(RECT* pRect);
    virtual void SetAnimated(int bAnimated);
    virtual int IsAnimated();
    virtual void SetInterval(int nMs);
    virtual int GetInterval();
    // Fewer than one frame counts as one: the count divides the strip.
    virtual void SetFrameCount(int nFrames);
    virtual void SetHotSpot(int x, int y);
    virtual POINT GetHotSpot();
    // Null marks the cursor's own rectangle for repaint.
    virtual void Invalidate(const RECT* pRect);
    // The pointing pixel on the screen.
    virtual void GetPos(POINT* pPoint);
    // Moves the hot spot onto the point without marking anything.
    virtual void PlaceAt(POINT pt);
    virtual void SetItemPicture(IBitmap* pPicture);
    virtual IBitmap* GetItemPicture();
    // The carried picture forgotten, as the cursors and their pictures go with the desktop.
    static void ForgetItemPicture() { s_pItemPicture = nullptr; }
    virtual void SetItemData(CCursorItem* pItem);
    virtual CCursorItem* GetItemData();
    virtual void Draw(ICanvas* pCanvas);
    // Moves the hot spot to (x, y), marking the old and new areas.
    virtual int SetPos(int x, int y);
    // Starts or stops the frame timer of an animated soft cursor.
    virtual void Show(bool bShow);
    virtual void SetHWAllowed(int bAllowed);

    // Process-wide: on hides the system pointer and shows this cursor, off brings the arrow back.
    void SetSoftCursor(int bOn);
    static int IsSoftCursor() { return s_bSoftCursor; }

    int GetFrame() const { return m_nFrame; }
    int GetFrameX() const { return m_nFrameX; }

    // One cursor from its window-script entry, or null when its picture does not load.
    static XCursor* CreateFromNode(IResNode* pNode);

private:
    // The carried picture's area: its size centred on the hot spot.
    RECT ItemPictureRect() const;
    static ICanvas* ScreenCanvas();

    IBitmap* m_pImage = nullptr;
    CImageHold m_HeldImages;
    RECT m_rcRect{};
    int m_nAlpha = 256;
    int m_bMask = 1;
    int m_bAnimated = 0;
    int m_nInterval = 0;
    int m_nFrames = 1;
    POINT m_ptHot{0, 0};
    int m_nFrame = 0;
    int m_nFrameX = 0;
    int m_bHWAllowed = 1;
    // On the axis it went on, so the cursor takes it off wherever it dies.
    CTimer m_FrameTimer{this, FRAME_TIMER};

    static inline int s_bSoftCursor = 0;
    static inline IBitmap* s_pItemPicture = nullptr;
    static inline CCursorItem* s_pItemData = nullptr;
};
