// The chapter map (window 100), shown in the chapter-select phase: five chapter tabs, the chosen
// chapter's picture and title, and its sixteen scenes' thumbnails; a press on a reached one
// enters it. The chosen chapter is the process's chapter index.
#pragma once
#include <array>
#include <cstdint>

#include "ui/GeneralWnd.h"
#include "wnd/HeadClickListener.h"

class IBitmap;
class XButton_Page;
class XSubWnd_Scene;

class CWndChapter : public XGeneralWnd, public IHeadClickListener {
public:
    static constexpr int CHILD_TITLE = 2;
    static constexpr int TAB_TEMPLATE = 1205;
    static constexpr int FIRST_TAB_ID = 100;
    static constexpr int TABS = 5;
    static constexpr int TAB_STEP = 140;
    static constexpr int SCENE_TEMPLATE = 1206;
    static constexpr int FIRST_SCENE_ID = 200;
    static constexpr int SCENES = 16;
    static constexpr int SCENE_COLUMNS = 4;
    static constexpr int SCENE_STEP_X = 163;
    static constexpr int SCENE_STEP_Y = 109;
    static constexpr int PICTURE_X = 26;
    static constexpr int PICTURE_Y = 48;
    static constexpr int32_t CHAPTER_LAST = TABS - 1;

    // From the window script's node of nWndId with its tabs and thumbnails from their templates;
    // hidden, waiting for the scene phase. False when a node or a child it uses is missing.
    bool Create(int nWndId);

    // The first chapter, so the chapter index is 0 from start-up on.
    int OnInit() override;
    // Shown in the chapter-select phase on the chapter index, brought within the five.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // The thumbnails show the chosen chapter's scenes.
    void OnUpdateWnd(intptr_t a, intptr_t b) override;
    void OnHeadClick(XControlBase* pButton, intptr_t a, intptr_t b) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

    // The chapter's tab disabled and the others enabled, its title, picture and scenes.
    void ChooseChapter(int32_t lChapter);

    int32_t GetChapter() const { return m_lChapter; }
    IBitmap* GetPicture() const { return m_pPicture; }
    XButton_Page* GetTab(int i) const { return m_Tabs[i]; }
    XSubWnd_Scene* GetThumbnail(int i) const { return m_Scenes[i]; }
    XControlBase* GetTitleCtl() const { return m_pTitle; }

protected:
    ~CWndChapter() override;

private:
    XControlBase* m_pTitle = nullptr;
    std::array<XButton_Page*, TABS> m_Tabs{};
    std::array<XSubWnd_Scene*, SCENES> m_Scenes{};
    int32_t m_lChapter = 0;
    IBitmap* m_pPicture = nullptr;
};
