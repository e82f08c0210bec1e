#include "host/web/WebPage.h"

#include "engine/Director.h"
#include "engine/InputMethod.h"
#include "engine/ShownText.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

SDL_Window* pageWindow = nullptr;
// index.html mounts it on IndexedDB before the program starts.
constexpr const char* kPageDataDir = "/data";

} // namespace

// One save at a time; a save asked for meanwhile runs after it.
EM_JS(void, syncPageStorage, (), {
    if (Module.glyphmoorSaving) {
        Module.glyphmoorSaveAgain = true;
        return;
    }
    Module.glyphmoorSaving = true;
    FS.syncfs(
        false, function(error) {
            Module.glyphmoorSaving = false;
            if (error) {
                console.error('glyphmoor: the browser storage was not saved: ' + error);
            }
            if (Module.glyphmoorSaveAgain) {
                Module.glyphmoorSaveAgain = false;
                _glyphmoorSaveStorage();
            }
        });
});

// A setting the page put on Module (index.html), as text the caller frees;
// null when the page set none.
EM_JS(char*, pageSetting, (const char* name), {
    var value = Module[UTF8ToString(name)];
    if (typeof value != 'string') {
        return 0;
    }
    var size = lengthBytesUTF8(value) + 1;
    var bytes = _malloc(size);
    stringToUTF8(value, bytes, size);
    return bytes;
});

EM_JS(int, pageWidth, (), { return window.innerWidth; });
EM_JS(int, pageHeight, (), { return window.innerHeight; });

EM_JS(void, listenToPage, (), {
    window.addEventListener(
        'resize', function() { _glyphmoorPageResized(); });
    // Back leaves the page only when the game has no screen to go back to;
    // one entry of our own stays on top of the history for it.
    history.pushState({glyphmoor : true}, "");
    window.addEventListener(
        'popstate', function() {
            if (Module.glyphmoorLeaving) {
                return;
            }
            history.pushState({glyphmoor : true}, "");
            _glyphmoorBack();
        });
    var field = document.getElementById('text');
    if (!field) {
        return;
    }
    // The field's keys are the text's alone: SDL listens on the window.
    var keep = function(event) {
        event.stopPropagation();
    };
    field.addEventListener('keyup', keep);
    field.addEventListener('keypress', keep);
    field.addEventListener(
        'keydown', function(event) {
            event.stopPropagation();
            if (event.key == 'Backspace') {
                event.preventDefault();
                _glyphmoorDeleteBackward();
            } else if (event.key == 'Enter') {
                event.preventDefault();
                _glyphmoorPressReturn();
            } else if (event.key == 'Escape') {
                event.preventDefault();
                _glyphmoorBack();
            }
        });
    field.addEventListener(
        'beforeinput', function(event) {
            if (event.inputType == 'deleteContentBackward') {
                event.preventDefault();
                _glyphmoorDeleteBackward();
            }
        });
    field.addEventListener(
        'input', function() {
            var text = field.value;
            field.value = "";
            if (text) {
                var size = lengthBytesUTF8(text) + 1;
                var bytes = _malloc(size);
                stringToUTF8(text, bytes, size);
                _glyphmoorInsertText(bytes);
                _free(bytes);
            }
        });
    // A phone opens its keyboard only for a focus inside a touch's handler.
    Module.canvas.addEventListener(
        'pointerup', function() {
            if (_glyphmoorKeyboardOpen()) {
                field.focus({preventScroll : true});
            }
        });
});

EM_JS(void, goBackInHistory, (), {
    Module.glyphmoorLeaving = true;
    history.go(-2);
});

EM_JS(void, showPageKeyboard, (int open), {
    var field = document.getElementById('text');
    if (field) {
        if (open) {
            field.focus({preventScroll : true});
        } else {
            field.blur();
        }
    }
});

extern "C" {

EMSCRIPTEN_KEEPALIVE void glyphmoorSaveStorage() {
    syncPageStorage();
}

EMSCRIPTEN_KEEPALIVE void glyphmoorPageResized() {
    if (!pageWindow) {
        return;
    }
    Size design = Director::getInstance()->getDesignResolutionSize();
    double scale = std::min(pageWidth() / design.width, pageHeight() / design.height);
    int width = std::max(1, static_cast<int>(std::floor(design.width * scale)));
    int height = std::max(1, static_cast<int>(std::floor(design.height * scale)));
    SDL_SetWindowSize(pageWindow, width, height);
}

EMSCRIPTEN_KEEPALIVE void glyphmoorBack() {
    Director::getInstance()->getTouchDispatcher()->keyBack();
}

EMSCRIPTEN_KEEPALIVE void glyphmoorInsertText(const char* text) {
    Director::getInstance()->getInputMethod()->insertText(text);
}

EMSCRIPTEN_KEEPALIVE void glyphmoorDeleteBackward() {
    Director::getInstance()->getInputMethod()->deleteBackward();
}

EMSCRIPTEN_KEEPALIVE void glyphmoorPressReturn() {
    Director::getInstance()->getInputMethod()->pressReturn();
}

EMSCRIPTEN_KEEPALIVE int glyphmoorKeyboardOpen() {
    return Director::getInstance()->getInputMethod()->isKeyboardOpen() ? 1 : 0;
}

// For the page's tests, which wait for a screen as the script's await does.
EMSCRIPTEN_KEEPALIVE int glyphmoorIsTextShown(const char* text) {
    return isTextShown(text) ? 1 : 0;
}

} // extern "C"

namespace {

std::string readPageSetting(const char* name) {
    char* value = pageSetting(name);
    if (!value) {
        return {};
    }
    std::string text = value;
    std::free(value);
    return text;
}

} // namespace

DesktopOptions readPageOptions() {
    DesktopOptions options;
    if (std::string server = readPageSetting("glyphmoorServer"); !server.empty()) {
        options.server = server;
    }
    options.dataDir = kPageDataDir;
    options.autoplayName = readPageSetting("glyphmoorAutoplay");
    return options;
}

void keepSettingsInBrowser() {
    UserDefault::getInstance()->setFlushedHook(saveBrowserStorage);
}

void saveBrowserStorage() {
    syncPageStorage();
}

void leavePage() {
    goBackInHistory();
}

void fitWindowToPage(SDL_Window* window) {
    pageWindow = window;
    listenToPage();
    glyphmoorPageResized();
    // The engine's keyboard is the page's hidden field.
    Director::getInstance()->getInputMethod()->setKeyboardHandler(
        [](bool open) { showPageKeyboard(open ? 1 : 0); });
}
