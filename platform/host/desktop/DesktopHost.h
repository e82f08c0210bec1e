#pragma once

#include "base/Expected.h"
#include "engine/RefPtr.h"
#include "host/HostImplementation.h"
#include "host/desktop/DesktopHostSettings.h"
#include "host/desktop/KeyPlay.h"
#include "host/desktop/UsageLog.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AlertCard;
class BackButton;
class ColorLayer;
class ConnectionStrip;
class HelpCard;
class Node;
class ToastStack;
class WebSocketConnection;

// The host of the desktop program: all twelve host methods.
//
// The WebSocket runs on its own thread (WebSocketConnection); its events
// are handed to the game through the native entry points at the start of
// each frame, on the engine's thread. Alerts are modal cards, the help
// overlay a card, notifications toasts, the ad banner an empty strip at the
// bottom: all in one overlay that stays on top of whatever scene runs. While
// the socket is closed a strip at the top says so, and a toast tells when
// it is back.
// "share" puts an invitation on the clipboard, "tracEvent" appends to the
// data folder's usage.log, and "hereWeDone" (the back key on the first
// screen) asks "Quit Glyphmoor?" before it ends the program. While a screen
// lies over the first, a back button the host draws stands in for a phone's
// back key. Keys that play the screen (the key play hook) go there before the
// engine sees them.
class DesktopHost : public HostImplementation {
public:
    static constexpr const char* kUsageLogName = "usage.log";
    static constexpr float kAdStripHeight = 100;

    // Null with the reason when the device key can be neither read nor made.
    static Expected<std::unique_ptr<DesktopHost>> create(DesktopHostSettings settings);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    const HostMethod* findMethod(std::string_view name, std::string_view signature) override;

    // Becomes the current host and delivers its events at the start of every
    // frame; both are undone on destruction.
    void install();
    // Hands the socket's queued events to the game and keeps the overlay on
    // the running scene; the frame hook runs last. Done by every frame once
    // installed.
    void deliverEvents();
    // Called at the end of deliverEvents (the script driver's step).
    void setFrameHook(std::function<void()> hook) { frameHook = std::move(hook); }
    // What "Quit" on the question "hereWeDone" asks does; by default the
    // program is asked to quit.
    void setQuitHandler(std::function<void()> handler) { quitHandler = std::move(handler); }

    // The alert on top, or null.
    AlertCard* getAlertCard() const;
    size_t getAlertCount() const { return alerts.size(); }
    bool isShowingAlertView() const { return !alerts.empty(); }
    // Null while the help overlay is closed.
    HelpCard* getHelpCard() const { return help; }
    ToastStack* getToasts() const { return toasts; }
    ColorLayer* getAdStrip() const { return adStrip; }
    // Shown while the connection is lost.
    ConnectionStrip* getConnectionStrip() const { return connectionStrip; }
    static constexpr const char* kBackOnlineText = "Back online";
    static constexpr const char* kQuitQuestion = "Quit Glyphmoor?";
    // The question before quitting, while it is up.
    AlertCard* getQuitQuestion() const { return quitQuestion; }
    BackButton* getBackButton() const { return backButton; }
    Node* getOverlay() const { return overlay; }
    const UsageLog& getUsageLog() const { return usageLog; }
    // Keyboard play, for the window's keys and the script's.
    void setKeyPlay(KeyPlay play) { keyPlay = std::move(play); }
    const KeyPlay& getKeyPlay() const { return keyPlay; }
    // An alert or the help card is over the running screen.
    bool isCoveringScreen() const { return isShowingAlertView() || help || quitQuestion; }
    // Whether a window key press (an SDL key code) went to the screen; the
    // engine never sees it then.
    bool takePlayKey(int keyCode, bool repeat, bool withModifier) const;
    static const char* getInvitationText();

private:
    DesktopHost(DesktopHostSettings settings, std::string deviceKey);
    void addMethods();
    void keepOverlayOnTop();

    void showAlertView(const std::string& description);
    void alertPressed(AlertCard* card, int pressedIndex);
    void dismissAlertView();
    void askToQuit();
    void showHelpView();
    void dismissHelpView();
    void share();
    void tracEvent(const std::string& event);

    DesktopHostSettings settings;
    std::unique_ptr<WebSocketConnection> connection;
    UsageLog usageLog;
    std::map<std::string, HostMethod, std::less<>> methods;
    std::function<void()> frameHook;
    std::function<void()> quitHandler;

    RefPtr<Node> overlay;
    RefPtr<ColorLayer> adStrip;
    RefPtr<ConnectionStrip> connectionStrip;
    RefPtr<BackButton> backButton;
    RefPtr<AlertCard> quitQuestion;
    RefPtr<ToastStack> toasts;
    RefPtr<HelpCard> help;
    std::vector<RefPtr<AlertCard>> alerts;

    KeyPlay keyPlay;
    bool installed = false;
    // The socket has opened at least once this run.
    bool hasBeenOnline = false;
    HostImplementation* previous = nullptr;
    bool usageLogFailed = false;
};
