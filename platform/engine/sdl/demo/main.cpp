// Shows the demo scene in a window; try it under Xvfb with
//   xvfb-run -a sdldemo --screenshot demo.png --after 1
// Resources come from $GLYPHMOOR_RESOURCES, else the build's own.

#include "DemoScene.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/TextField.h"
#include "engine/sdl/SdlApplication.h"

#include <SDL_events.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    Director::setStartupDesignSize(Size{720, 1280});
    SdlOptions options;
    options.title = "Glyphmoor engine demo";
    Outcome parsed = options.parse(argc, argv);
    // The leftover arguments count only after a successful parse, so inside this branch a true
    // `parsed` means the list is not empty and front() is valid.
    if (!parsed || !options.otherArguments.empty()) {
        std::string reason = parsed ? "unknown argument \"" + options.otherArguments.front() + "\""
                                    : parsed.getError();
        std::fprintf(stderr, "%s\nusage: sdldemo [options]\n%s", reason.c_str(),
                     SdlOptions::getUsage().c_str());
        // Exit code 2 stands for bad arguments and 1 for a scene that never started; otherwise the
        // application's own status is returned.
        return 2;
    }
    FileUtils::getInstance()->addSearchPathFromEnvironment("GLYPHMOOR_RESOURCES",
                                                           GLYPHMOOR_RESOURCE_DIR);
    // The callback returns nothing, so this flag, captured by reference, carries its result out to
    // the check after the run.
    bool started = false;
    int status = runSdlApplication(options, [&started] {
        Director::getInstance()->setAnimationInterval(1.0 / 60);
        if (Scene* scene = DemoScene::create()) {
            // Something to type into.
            TextField* field = TextField::create("type here", "Museo Sans Rounded", 30);
            field->setPosition(360, 150);
            field->setColor({255, 230, 120});
            scene->addChild(field);
            field->attachWithIME();
            Director::getInstance()->runWithScene(scene);
            started = true;
        } else {
            // With no scene to run, a quit event is queued in place of runWithScene(), and
            // `started` stays false.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    if (!started) {
        std::fprintf(stderr, "the generated sprite sheets were not found\n");
        return 1;
    }
    return status;
}
