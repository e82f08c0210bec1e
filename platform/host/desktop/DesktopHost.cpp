/*
 * Connects the game's named host methods to the desktop: socket, cards, toasts, clipboard and
 * usage log. Calls from the game arrive through a table of methods filled at construction. Traffic
 * the other way runs through deliverEvents, which after install is called each frame, passes
 * socket events to the native entry points and then moves the overlay to the running scene. What
 * is drawn here hangs on that one overlay node. Window keys take a separate path, through an SDL
 * event filter that offers them to the key play hook first.
 */
#include "host/desktop/DesktopHost.h"

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/InputMethod.h"
#include "engine/Scene.h"
#include "host/Host.h"
#include "host/NativeEntryPoints.h"
#include "host/desktop/AlertCard.h"
#include "host/desktop/BackButton.h"
#include "host/desktop/ConnectionStrip.h"
#include "host/desktop/DeviceKey.h"
#include "host/desktop/HelpCard.h"
#include "host/desktop/ToastStack.h"
#include "host/desktop/WebSocketConnection.h"

#include <SDL.h>

#include <cstdio>

namespace {

// Above anything a screen adds to its scene.
constexpr int kOverlayZ = 1 << 24;
// Order within the overlay: a higher number lies on top, so toasts show even over an alert.
constexpr int kAdStripZ = 0;
constexpr int kConnectionZ = 1;
// Over the connection strip, which shares its corner.
constexpr int kBackButtonZ = 2;
constexpr int kHelpZ = 3;
constexpr int kAlertZ = 4;
constexpr int kToastZ = 5;

constexpr Color4B kAdStripColor{205, 205, 205, 255};

// A value that holds no string reads as empty text. The empty string is static because a reference
// to it is returned.
const std::string& textOf(const HostValue& value) {
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : empty;
}

// Index 1 means quit and 0 means cancel; askToQuit tests for the 1, so the two must change
// together.
AlertDescription makeQuitQuestion() {
    auto run = [](const char* text, int size, const char* color) {
        AlertDescription::Run r;
        r.content = text;
        r.font = "androgynetb.ttf";
        r.color = color;
        r.size = size;
        return r;
    };
    AlertDescription question;
    question.uuid = "quit_question";
    question.titles.push_back(run(DesktopHost::kQuitQuestion, 25, "#000000"));
    question.otherButtons.push_back({run("Quit", 20, "#585858"), 1});
    question.cancelButton = {run("Cancel", 20, "#585858"), 0};
    return question;
}

// Queues SDL's quit event rather than ending the program on the spot, so the caller, still inside
// a button's handler, can finish first. SDL copies the event, so a local one will do.
void requestQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

} // namespace

const char* DesktopHost::getInvitationText() {
    return "Play Glyphmoor with me! A word game for two: spell words from a 5 x 5 board of "
           "letter tiles, capture your opponent's tiles, and hold the most when the board is "
           "full.";
}

Expected<std::unique_ptr<DesktopHost>> DesktopHost::create(DesktopHostSettings settings) {
    // The key comes first, so a failure is reported before any host or connection is made.
    Expected<std::string> key = DeviceKey::loadOrCreate(settings.dataDir);
    if (!key) {
        return Expected<std::unique_ptr<DesktopHost>>::failure("no device key: " + key.getError());
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<DesktopHost>(new DesktopHost(std::move(settings), std::move(*key)));
}

// The connection and the usage log read the settings member, not the parameter, which has been
// moved from by then. This relies on settings being declared before both of them in the class.
DesktopHost::DesktopHost(DesktopHostSettings hostSettings, std::string deviceKey)
    : settings(std::move(hostSettings)),
      connection(std::make_unique<WebSocketConnection>(settings.server, std::move(deviceKey),
                                                       settings.reconnectDelays, settings.caFile)),
      usageLog(settings.dataDir + "/" + kUsageLogName), quitHandler(requestQuit) {
    overlay = Node::create();
    Size visible = Director::getInstance()->getVisibleSize();
    adStrip = ColorLayer::create(kAdStripColor, visible.width, kAdStripHeight);
    // Hidden until the game asks for it through setShowAdViewState.
    adStrip->setVisible(false);
    overlay->addChild(adStrip, kAdStripZ);
    connectionStrip = ConnectionStrip::create();
    connectionStrip->setVisible(false);
    overlay->addChild(connectionStrip, kConnectionZ);
    toasts = ToastStack::create();
    overlay->addChild(toasts, kToastZ);
    backButton = BackButton::create();
    backButton->setVisible(false);
    overlay->addChild(backButton, kBackButtonZ);
    addMethods();
}

// Undoes install, since the filter and the event pump both hold a plain pointer to this host. The
// previous host comes back only if this one is still current; otherwise a host set later would be
// pushed out.
DesktopHost::~DesktopHost() {
    if (installed) {
        SDL_SetEventFilter(nullptr, nullptr);
        if (Host::getImplementation() == this) {
            Host::setImplementation(previous);
        }
        Director::getInstance()->setHostEventPump(nullptr);
    }
    overlay->removeFromParent();
}

// Fills the table that findMethod searches. Each key joins the name and the signature, written in
// JNI notation: "(Z)V" takes a bool and returns nothing. The handlers capture this host, so they
// must not be called after it is gone.
void DesktopHost::addMethods() {
    auto add = [this](const char* name, const char* signature, HostMethod method) {
        methods[hostMethodKey(name, signature)] = std::move(method);
    };
    add("openWebSocket", "()V", [this](const HostValue&) {
        connection->start();
        return HostValue();
    });
    // The byte array arrives in the same string form as text does.
    add("sendMessage", "([B)V", [this](const HostValue& bytes) {
        connection->send(textOf(bytes));
        return HostValue();
    });
    add("setShowAdViewState", "(Z)V", [this](const HostValue& show) {
        // Anything but a bool that is true hides the strip.
        const bool* flag = std::get_if<bool>(&show);
        adStrip->setVisible(flag && *flag);
        return HostValue();
    });
    add("showNotification", "(Ljava/lang/String;)V", [this](const HostValue& text) {
        toasts->show(textOf(text));
        return HostValue();
    });
    add("showHelpView", "()V", [this](const HostValue&) {
        showHelpView();
        return HostValue();
    });
    add("dismissHelpView", "()V", [this](const HostValue&) {
        dismissHelpView();
        return HostValue();
    });
    add("hereWeDone", "()V", [this](const HostValue&) {
        askToQuit();
        return HostValue();
    });
    add("tracEvent", "(Ljava/lang/String;)V", [this](const HostValue& event) {
        tracEvent(textOf(event));
        return HostValue();
    });
    add("share", "()V", [this](const HostValue&) {
        share();
        return HostValue();
    });
    add("showAlertView", "(Ljava/lang/String;)V", [this](const HostValue& description) {
        showAlertView(textOf(description));
        return HostValue();
    });
    add("isShowingAlertView", "()Z",
        [this](const HostValue&) { return HostValue(isShowingAlertView()); });
    add("dismissAlertView", "()V", [this](const HostValue&) {
        dismissAlertView();
        return HostValue();
    });
}

// Name and signature must both match, else the result is null. The pointer stays good for the
// host's lifetime, because the table is not changed after construction.
const HostMethod* DesktopHost::findMethod(std::string_view name, std::string_view signature) {
    auto found = methods.find(hostMethodKey(name, signature));
    return found == methods.end() ? nullptr : &found->second;
}

namespace {

// SDL calls it as each event is queued, on the thread that pumps events:
// the engine's. Returning 0 drops the event.
int filterPlayKeys(void* data, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN) {
        return 1;
    }
    const SDL_KeyboardEvent& key = event->key;
    // Shift is not among these: SDL's key code for a letter is the same with or without it, so
    // Shift+A still plays an "a".
    bool modifier = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
    return static_cast<DesktopHost*>(data)->takePlayKey(key.keysym.sym, key.repeat != 0, modifier)
               ? 0
               : 1;
}

} // namespace

// False lets the key go on to the engine. That is also the result when the hook declines a key, so
// Escape, for one, keeps its usual meaning there when the hook has no use for it.
bool DesktopHost::takePlayKey(int keyCode, bool repeat, bool withModifier) const {
    // A text field has the keyboard; a held key means one press.
    if (!keyPlay || repeat || withModifier ||
        Director::getInstance()->getInputMethod()->isKeyboardOpen()) {
        return false;
    }
    switch (keyCode) {
    case SDLK_BACKSPACE:
        return keyPlay({PlayKey::Kind::TakeBack});
    case SDLK_ESCAPE:
        return keyPlay({PlayKey::Kind::Clear});
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return keyPlay({PlayKey::Kind::Submit});
    default:
        // SDL's codes for letter keys are their lowercase ASCII values, SDLK_a being 97, so the
        // cast yields the letter itself.
        return keyCode >= SDLK_a && keyCode <= SDLK_z &&
               keyPlay({PlayKey::Kind::Letter, static_cast<char>(keyCode)});
    }
}

void DesktopHost::install() {
    // A second call does nothing; otherwise the host would record itself as the previous one.
    if (!installed) {
        SDL_SetEventFilter(filterPlayKeys, this);
        previous = Host::getImplementation();
        Host::setImplementation(this);
        Director::getInstance()->setHostEventPump([this] { deliverEvents(); });
        installed = true;
    }
}

// Events are handled in the order they were taken. For each, the host's own strip and toast are
// brought up to date before the game is told, so the game's reaction meets a current overlay.
void DesktopHost::deliverEvents() {
    for (const SocketEvent& event : connection->takeEvents()) {
        switch (event.kind) {
        case SocketEvent::Kind::Open:
            // Drops any reason for an earlier refusal, so the next outage starts with the plain
            // offline text.
            connectionStrip->setTrouble({});
            // Only an outage ends in "Back online", not a first connection
            // that took several attempts.
            if (connectionStrip->isVisible()) {
                connectionStrip->setVisible(false);
                if (hasBeenOnline) {
                    toasts->show(kBackOnlineText);
                }
            }
            // Set after the test above, so the first opening of a run passes without a toast.
            hasBeenOnline = true;
            nativeDidOpen();
            break;
        case SocketEvent::Kind::Message:
            nativeDidRecvMessage(event.text);
            break;
        case SocketEvent::Kind::Close:
            // The connection retries by itself; the strip stays until it opens.
            connectionStrip->setVisible(true);
            nativeDidClose();
            break;
        case SocketEvent::Kind::Trouble:
            // Changes the words only; showing the strip is left to the Close event.
            connectionStrip->setTrouble(event.text);
            break;
        }
    }
    // Comes after the events, because the game may have changed scenes while handling them.
    keepOverlayOnTop();
    backButton->setVisible(Director::getInstance()->getSceneCount() > 1);
    if (frameHook) {
        std::function<void()> hook = frameHook; // it may replace itself
        hook();
    }
}

// Moves the overlay to the running scene if it is not there yet. It is cheap to call when nothing
// changed, so it runs each frame and after a card is added.
void DesktopHost::keepOverlayOnTop() {
    Director* director = Director::getInstance();
    // A sliding scene change carries the overlay along; it moves after.
    if (director->isInTransition()) {
        return;
    }
    Scene* scene = director->getRunningScene();
    if (!scene || overlay->getParent() == scene) {
        return;
    }
    // The host's own reference keeps the overlay alive between its two parents. It is removed
    // without cleanup because it goes straight into another scene.
    overlay->removeFromParentAndCleanup(false);
    scene->addChild(overlay, kOverlayZ);
}

AlertCard* DesktopHost::getAlertCard() const {
    return alerts.empty() ? nullptr : alerts.back().get();
}

// A description that cannot be parsed is reported on stderr and no card appears, so no dismissal
// follows for it either.
void DesktopHost::showAlertView(const std::string& text) {
    Expected<AlertDescription> description = AlertDescription::parse(text);
    if (!description) {
        std::fprintf(stderr, "glyphmoor: alert not shown, its description is %s\n",
                     description.getError().c_str());
        return;
    }
    AlertCard* card = AlertCard::create(
        *description, [this](AlertCard* pressed, int index) { alertPressed(pressed, index); });
    // A second alert goes over the first, as dialogs do.
    overlay->addChild(card, kAlertZ);
    // The newest card is last, which is the one getAlertCard returns.
    alerts.emplace_back(card);
    keepOverlayOnTop();
}

void DesktopHost::alertPressed(AlertCard* card, int pressedIndex) {
    // Taking the card out of the list and off the overlay drops the host's references, yet its
    // description is read below; this one keeps it alive until then.
    RefPtr<AlertCard> keep(card);
    // Searches by pointer instead of taking the last, so the right card goes wherever it lies in
    // the stack.
    std::erase_if(alerts, [card](const RefPtr<AlertCard>& shown) { return shown.get() == card; });
    card->removeFromParent();
    // Gone before the game hears of it, so it may show the next alert at once.
    const AlertDescription& description = card->getDescription();
    nativeAlertViewDidDismiss(AlertDescription::makeDismissReport(description.uuid, pressedIndex,
                                                                  description.cancelButton.index));
}

void DesktopHost::askToQuit() {
    // Under "make play" the server and the bot go with the window: one
    // stray back key must not end them all.
    if (quitQuestion) {
        return;
    }
    // Kept apart from the game's alerts: it does not count in isShowingAlertView, dismissAlertView
    // leaves it up, and its answer is not reported to the game.
    quitQuestion = AlertCard::create(makeQuitQuestion(), [this](AlertCard* card, int index) {
        RefPtr<AlertCard> keep(card);
        card->removeFromParent();
        // Cleared before the handler runs, so the question can be asked again if the handler does
        // not end the program.
        quitQuestion = nullptr;
        if (index == 1 && quitHandler) {
            quitHandler();
        }
    });
    overlay->addChild(quitQuestion, kAlertZ);
    keepOverlayOnTop();
}

void DesktopHost::dismissAlertView() {
    // Closed without a report: the game asked for it.
    for (const RefPtr<AlertCard>& card : alerts) {
        // The list still holds each card while it leaves the overlay; the references are let go
        // together afterwards.
        card->removeFromParent();
    }
    alerts.clear();
}

void DesktopHost::showHelpView() {
    // One help card at a time: asking again while it is open changes nothing.
    if (!help) {
        help = HelpCard::create();
        overlay->addChild(help, kHelpZ);
        keepOverlayOnTop();
    }
}

void DesktopHost::dismissHelpView() {
    if (help) {
        help->removeFromParent();
        // Back to null, which both isCoveringScreen and the next showHelpView go by.
        help = nullptr;
    }
}

void DesktopHost::share() {
    const char* invitation = getInvitationText();
    // SDL returns 0 on success. Without a clipboard in the settings SDL is not asked at all, and
    // in either failing case the toast carries the whole invitation, so the player can still read
    // it.
    if (settings.hasClipboard && SDL_SetClipboardText(invitation) == 0) {
        toasts->show("Invitation copied to the clipboard");
    } else {
        toasts->show(std::string("No clipboard to copy to. The invitation: ") + invitation);
    }
}

void DesktopHost::tracEvent(const std::string& event) {
    // Each event is still tried after a failure, but the message is printed only for the first, so
    // a log that cannot be written does not flood stderr.
    if (!usageLog.append(event) && !usageLogFailed) {
        usageLogFailed = true;
        std::fprintf(stderr, "glyphmoor: cannot write the usage log %s\n",
                     usageLog.getPath().c_str());
    }
}
