/*
 * Drains SDL's event queue and turns it into calls on the Director's touch dispatcher and input
 * method. Mouse positions pass through toDesign, key presses through handleKey, and window events
 * update the view size, end a drag or ask for a repaint. The touching flag ties the mouse cases
 * together: after a touch begins it is either ended or cancelled once, and moves are passed on
 * only in between. viewSize must stay in step with the window, because toDesign scales by it.
 */
#include "engine/sdl/SdlInput.h"

#include "engine/Director.h"
#include "engine/InputMethod.h"
#include "engine/TouchDispatcher.h"

#include <SDL.h>

SdlInput::SdlInput(Size viewSize) : viewSize(viewSize) {
    // Desktop SDL starts with text input on; it belongs to an open keyboard.
    InputMethod* ime = Director::getInstance()->getInputMethod();
    // Brings SDL in line with the keyboard's present state, since it may have been opened before
    // this object existed; the handler below takes care of later changes.
    if (ime->isKeyboardOpen()) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    ime->setKeyboardHandler([](bool open) {
        if (open) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    });
}

// A drag still under way is cancelled first, so the scene isn't left holding a touch that nothing
// will end.
SdlInput::~SdlInput() {
    cancelTouch();
    Director::getInstance()->getInputMethod()->setKeyboardHandler(nullptr);
}

void SdlInput::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}

// Scales by design size over view size and flips y, because SDL counts y downwards. With an
// 800x600 view and a 1600x1200 design, (200, 150) becomes (400, 1200 - 300) = (400, 900). A view
// side of zero falls back to a factor of 1 rather than dividing by zero.
Point SdlInput::toDesign(float x, float y) const {
    Size design = Director::getInstance()->getDesignResolutionSize();
    float sx = viewSize.width > 0 ? design.width / viewSize.width : 1;
    float sy = viewSize.height > 0 ? design.height / viewSize.height : 1;
    return {x * sx, design.height - y * sy};
}

void SdlInput::followWindowSize(uint32_t windowID) {
    // The browser's back end resizes its canvas without a window event.
    SDL_Window* window = windowID ? SDL_GetWindowFromID(windowID) : nullptr;
    // These stay zero when the ID is 0 or names no window, and the test below then leaves the
    // known size alone.
    int width = 0;
    int height = 0;
    if (window) {
        SDL_GetWindowSize(window, &width, &height);
    }
    Size current{static_cast<float>(width), static_cast<float>(height)};
    if (width > 0 && height > 0 &&
        (current.width != viewSize.width || current.height != viewSize.height)) {
        viewSize = current;
        Director::getInstance()->setFrameSize(viewSize.width, viewSize.height);
        repaint();
    }
}

// Does nothing without a touch in progress, so callers needn't check. The flag is cleared before
// the dispatcher is called, so a nested call finds nothing left to cancel.
void SdlInput::cancelTouch() {
    if (touching) {
        touching = false;
        Director::getInstance()->getTouchDispatcher()->touchesCancelled(kMouseTouchID);
    }
}

// Reports changes only: a second minimise event in a row doesn't call the handler again.
void SdlInput::setBackground(bool value) {
    if (value != background) {
        background = value;
        if (backgroundHandler) {
            backgroundHandler(value);
        }
    }
}

void SdlInput::handleEvent(const SDL_Event& event) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    switch (event.type) {
    case SDL_QUIT:
        // Only raises the flag; pumpEvents goes on draining the queue, and the owner reads
        // isQuitRequested afterwards.
        quitRequested = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // The mouse's back button is the back key, as on a phone's bar.
        if (event.button.button == SDL_BUTTON_X1) {
            touches->keyBack();
            break;
        }
        // Must come before toDesign below, or the first press after an unannounced resize would be
        // mapped with the old scale.
        followWindowSize(event.button.windowID);
        if (event.button.button == SDL_BUTTON_LEFT && !touching) {
            touching = true;
            touches->touchesBegan(kMouseTouchID, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (touching) {
            touches->touchesMoved(kMouseTouchID, toDesign(event.motion.x, event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // A release without a touch is ignored, as happens when losing the focus has already
        // cancelled the drag.
        if (event.button.button == SDL_BUTTON_LEFT && touching) {
            touching = false;
            touches->touchesEnded(kMouseTouchID, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    case SDL_TEXTINPUT:
        Director::getInstance()->getInputMethod()->insertText(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            viewSize = {static_cast<float>(event.window.data1),
                        static_cast<float>(event.window.data2)};
            // The director learns the new size before the repaint is requested, so the handler
            // already finds the new size in place.
            Director::getInstance()->setFrameSize(viewSize.width, viewSize.height);
            repaint();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            repaint();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The release may never reach us; a half-finished drag is cancelled.
            cancelTouch();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            cancelTouch();
            setBackground(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            setBackground(false);
            repaint();
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        repaint();
        break;
    default:
        break;
    }
}

void SdlInput::repaint() {
    if (repaintHandler) {
        repaintHandler();
    }
}

// The order of the tests matters. Editing keys are handled before the repeat check, so holding
// Backspace in an open field keeps deleting, while holding it with no field open goes back once.
// Escape isn't an editing key and goes back even while typing.
void SdlInput::handleKey(const SDL_Event& event) {
    InputMethod* ime = Director::getInstance()->getInputMethod();
    SDL_Keycode key = event.key.keysym.sym;
    bool typing = ime->isKeyboardOpen();
    if (typing && key == SDLK_BACKSPACE) {
        ime->deleteBackward();
        return;
    }
    if (typing && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        ime->pressReturn();
        return;
    }
    // A held key repeats; the back key means one press.
    if (event.key.repeat) {
        return;
    }
    if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
        Director::getInstance()->getTouchDispatcher()->keyBack();
    }
}
