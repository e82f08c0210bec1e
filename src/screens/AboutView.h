#pragma once

#include "engine/ColorLayer.h"
#include "engine/Scene.h"

// The About page: the logo, the version, where to find the project and its
// licence. It takes no touches; the back key closes it.
class AboutView : public ColorLayer {
public:
    static AboutView* create();
    ~AboutView() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    void keyBackClicked() override;
    // A new scene holding this page.
    Scene* getScene();

    static constexpr const char* kVersionLine = "Version: 1.1";
    static constexpr const char* kContactLine = "https://glyphmoor.invalid/";
    static constexpr const char* kLegalLine = "MIT License";
};
