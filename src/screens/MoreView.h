#pragma once

#include "engine/ColorLayer.h"
#include "engine/ControlButton.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/TextField.h"

#include <span>

// The settings screen: how to play (the host's help overlay), share, the
// About page and a new nickname. While the help overlay is up, the first
// back (button or key) only closes it.
class MoreView : public ColorLayer {
public:
    static MoreView* create();
    ~MoreView() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    void keyBackClicked() override;
    // A new scene holding this screen.
    Scene* getScene();

    // Lets the four rows react or not (the back button always does).
    void setTouchEnabled(bool enabled);

    void helpBtnPress(Ref* sender);
    void shareBtnPress(Ref* sender);
    void aboutBtnPress(Ref* sender);
    // Opens the nickname panel with the rows held still.
    void modifyUserNameBtnPress(Ref* sender);
    // "Ok" on the nickname panel: sends the name and closes the panel, or
    // keeps it with the name and says why the name cannot go out.
    void submitUserName();
    void backBtnPressed(Ref* sender);

    bool getIsShowingHelp() const { return isShowingHelp; }
    ControlButton* getBackButton() const { return backButton; }
    ControlButton* getHowToPlayButton() const { return howToPlayButton; }
    ControlButton* getShareButton() const { return shareButton; }
    ControlButton* getAboutButton() const { return aboutButton; }
    ControlButton* getChangeNicknameButton() const { return changeNicknameButton; }
    // The panel's field while the nickname panel is open, else null.
    TextField* getNickNameField() const { return nickNameField; }

    // The tag of the nickname panel on this screen.
    static constexpr int kNicknamePanelTag = 1000;
    // The rows' titles share one size: the largest up to kRowFontSize at
    // which the longest ends kArrowGap before its arrow.
    static constexpr const char* kRowFont = "androgynetb.ttf";
    static constexpr float kRowFontSize = 48;
    static constexpr float kArrowGap = 20;
    static float rowFontSizeFor(std::span<const char* const> titles, float width);

private:
    ControlButton* addRow(const char* title, float y, void (MoreView::*handler)(Ref*));
    // Closes the help overlay if it is up; whether it was.
    bool dismissHelp();
    // Closes the nickname panel if it is up, the rows working again.
    void closeNicknamePanel();

    RefPtr<ControlButton> backButton;
    // Children of this screen.
    ControlButton* howToPlayButton = nullptr;
    ControlButton* shareButton = nullptr;
    ControlButton* aboutButton = nullptr;
    ControlButton* changeNicknameButton = nullptr;
    // Owned by the nickname panel.
    TextField* nickNameField = nullptr;
    bool isShowingHelp = false;
    float rowFontSize = kRowFontSize;
};
