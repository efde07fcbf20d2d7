// The options window (window 103): music and sound volumes heard while their sliders move, full
// screen, and the current user's difficulty chosen from the drop list. OK stores them in
// Config.ini and the user list; Cancel brings the stored volumes back.
#pragma once
#include <cstdint>

#include "ui/GeneralWnd.h"
#include "wnd/DropListSelector.h"

class XButton;
class XCheckBox;
class XProgressBar;
class XSlideBar;

class CWndOption : public XGeneralWnd {
public:
    static constexpr int CHILD_OK = 2;
    static constexpr int CHILD_CANCEL = 3;
    static constexpr int CHILD_MUSIC_BAR = 8;
    static constexpr int CHILD_MUSIC = 9;
    static constexpr int CHILD_SOUND_BAR = 10;
    static constexpr int CHILD_SOUND = 11;
    static constexpr int CHILD_FULL_SCREEN = 12;
    static constexpr int CHILD_DIFFICULTY = 13;
    static constexpr int CHILD_DIFFICULTY_FIELD = 14;
    static constexpr int VOLUME_MAX = 100;
    static constexpr int VOLUME_DEFAULT = 50;
    // Below this a volume is silence.
    static constexpr int VOLUME_LOWEST = 9;

    // The stored volumes as they are heard: within 0..100, and silent below 9 as the sliders
    // make them. What the options show and store again, and what the game starts with.
    static int StoredMusicVolume();
    static int StoredSoundVolume();

    // From the window script's node of nWndId; hidden afterwards. False when the node or one of
    // the children it uses is missing or of another class.
    bool Create(int nWndId);

    // Shown: the stored options and the user's difficulty.
    void OnShow(bool bShow) override;
    // The drop list's reply (text a, row b) chooses the difficulty.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // Enter and Space store, Esc cancels; the key is taken.
    int OnEnterKey() override;
    int OnSpaceKey() override { return OnEnterKey(); }
    int OnEscapeKey() override;

    XProgressBar* GetMusicBar() const { return m_pMusicBar; }
    XProgressBar* GetSoundBar() const { return m_pSoundBar; }
    XSlideBar* GetMusicSlider() const { return m_pMusic; }
    XSlideBar* GetSoundSlider() const { return m_pSound; }
    XCheckBox* GetFullScreenBox() const { return m_pFullScreen; }
    CDropListSelector& GetDifficulty() { return m_Difficulty; }

protected:
    ~CWndOption() override = default;

private:
    void Load();
    void Apply();
    void OnOK();
    void OnCancel();
    void OnMusicMoved(int nValue);
    void OnSoundMoved(int nValue);

    XButton* m_pOK = nullptr;
    XButton* m_pCancel = nullptr;
    XProgressBar* m_pMusicBar = nullptr;
    XSlideBar* m_pMusic = nullptr;
    XProgressBar* m_pSoundBar = nullptr;
    XSlideBar* m_pSound = nullptr;
    XCheckBox* m_pFullScreen = nullptr;
    CDropListSelector m_Difficulty;
    // The sliders are set to the stored values without being heard.
    bool m_bLoading = false;
};
