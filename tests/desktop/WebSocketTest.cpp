/*
 * Runs a desktop host against a WebSocket server on the loopback address and checks what the game
 * hears through NotificationCenter. The host queues socket events until a frame delivers them, so
 * the tests call deliverUntil with a condition on the log and then compare the order of events.
 * The server side is waited for separately, because it works on its own time. Later tests check
 * what the player sees of an outage: the connection strip and the toasts.
 */
#include "DesktopTestSupport.h"
#include "LoopbackWebSocketServer.h"
#include "RefusedPort.h"

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/String.h"
#include "host/Host.h"
#include "host/NativeEntryPoints.h"
#include "host/desktop/ConnectionStrip.h"
#include "host/desktop/DeviceKey.h"
#include "host/desktop/ToastStack.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::chrono_literals;

// Every socket notification the game would hear, in order.
class SocketLog {
public:
    // The callbacks capture `this`, so the log must stay at one address and be unregistered before
    // it dies, which the destructor does.
    SocketLog() {
        NotificationCenter* center = NotificationCenter::getInstance();
        center->addObserver(this, kWebSocketAdapterDidFinishOpenNotification,
                            [this](Ref*) { events.push_back("open"); });
        center->addObserver(this, kWebSocketAdapterDidCloseNotification,
                            [this](Ref*) { events.push_back("close"); });
        center->addObserver(this, kWebSocketAdapterDidRecvDataNotification, [this](Ref* object) {
            // The data notification must carry a String, as the cast does not check it.
            events.push_back("message " + static_cast<String*>(object)->getText());
        });
    }
    ~SocketLog() { NotificationCenter::getInstance()->removeAllObservers(this); }
    size_t count(const std::string& event) const {
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }

    std::vector<std::string> events;
};

class WebSocketTest : public testing::Test {
protected:
    void SetUp() override {
        // The log registers with the current NotificationCenter as soon as it is made, so the
        // resets come before it.
        Director::reset();
        NotificationCenter::reset();
        log = std::make_unique<SocketLog>();
    }
    void TearDown() override {
        // The host goes first, while the log and the singletons it may still call exist. The log
        // follows before the center is reset, since its destructor calls the center.
        host.reset();
        log.reset();
        Director::reset();
        NotificationCenter::reset();
    }
    void connect() {
        host = makeHost(folder.getPath(), server.getUrl());
        ASSERT_TRUE(host);
        host->install();
        Host::openWebSocket();
        ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("open") == 1; }));
        // The client can hear the handshake's answer before the server has
        // taken the connection as open, and a close asked for before then
        // would be lost.
        ASSERT_TRUE(server.waitForConnections(1, 5s));
    }

    // Members are destroyed in reverse order, so the pool, declared first, outlives the others.
    AutoreleasePool pool;
    TemporaryFolder folder;
    LoopbackWebSocketServer server;
    std::unique_ptr<SocketLog> log;
    std::unique_ptr<DesktopHost> host;
};

TEST_F(WebSocketTest, OpensWithTheDeviceKeyAndCarriesMessagesBothWays) {
    connect();
    std::ifstream keyFile(folder.getPath() + "/" + DeviceKey::kFileName);
    std::string key;
    // Extraction stops at white space, so a line end after the key does not become part of it.
    keyFile >> key;
    ASSERT_TRUE(DeviceKey::isValid(key));
    EXPECT_EQ(server.getAuthorizations(), std::vector<std::string>{"Bearer " + key});

    Host::sendMessage(R"({"type":"login","msg_id":2})");
    Host::sendMessage(R"({"type":"list","msg_id":3})");
    // Both messages must be at the server before the push below, so that the push comes after them
    // in the log.
    ASSERT_TRUE(server.waitForMessages(2, 5s));
    EXPECT_EQ(server.getMessages(), (std::vector<std::string>{R"({"type":"login","msg_id":2})",
                                                              R"({"type":"list","msg_id":3})"}));
    server.sendToAll(R"({"msg_id":-1,"push_id":"p1"})");
    // The four events are the open, two echoes and the push, which has no "echo:" before it
    // because it did not come from the client.
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->events.size() == 4; }));
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"open", R"(message echo:{"type":"login","msg_id":2})",
                                        R"(message echo:{"type":"list","msg_id":3})",
                                        R"(message {"msg_id":-1,"push_id":"p1"})"}));
}

TEST_F(WebSocketTest, EventsReachTheGameOnlyWhenTheFrameDeliversThem) {
    connect();
    Host::sendMessage("ping");
    ASSERT_TRUE(server.waitForMessages(1, 5s));
    // The echo is in; it stays queued until the next frame starts.
    std::this_thread::sleep_for(50ms);
    // No frame has run since connect(), so the log still holds just the open.
    EXPECT_EQ(log->events.size(), 1u);
    Director::getInstance()->stepFrame(1.0 / 60);
    // The single frame above is enough if the echo was already queued; this wait covers an echo
    // that took longer than the 50 ms.
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->events.size() == 2; }));
    EXPECT_EQ(log->events.back(), "message echo:ping");
}

TEST_F(WebSocketTest, ReconnectsByItselfAfterTheServerCloses) {
    connect();
    server.closeAll();
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("close") == 1; }));
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("open") == 2; }));
    EXPECT_EQ(log->events, (std::vector<std::string>{"open", "close", "open"}));
    // The client can hear the handshake's answer before the server has
    // finished counting the connection.
    ASSERT_TRUE(server.waitForConnections(2, 5s));
    EXPECT_EQ(server.getConnectionCount(), 2u);
    // The same key comes with every handshake.
    auto authorizations = server.getAuthorizations();
    // An ASSERT, because the next line indexes both entries.
    ASSERT_EQ(authorizations.size(), 2u);
    EXPECT_EQ(authorizations[0], authorizations[1]);

    // The new connection carries messages.
    Host::sendMessage("again");
    // One echo shows that the new connection works in both directions.
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("message echo:again") == 1; }));
}

// Collects the texts of the labels the toast stack holds now, in the stack's order. An empty
// result means that no toast was raised or none is left.
std::vector<std::string> toastTexts(const DesktopHost& host) {
    std::vector<std::string> texts;
    for (Label* label : host.getToasts()->getLabels()) {
        texts.push_back(label->getString());
    }
    return texts;
}

TEST_F(WebSocketTest, LostConnectionShowsTheStripUntilItIsBack) {
    connect();
    ConnectionStrip* strip = host->getConnectionStrip();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(toastTexts(*host).empty()); // the first open is no news
    server.closeAll();
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("close") == 1; }));
    // Looked at before any further delivery, because the open that follows hides the strip again.
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->getLabel()->getString(), "Offline \u2014 reconnecting\u2026");
    EXPECT_EQ(strip->getParent(), host->getOverlay());
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("open") == 2; }));
    EXPECT_FALSE(strip->isVisible());
    // The second open does raise a toast, unlike the first, because a working connection was lost
    // in between.
    EXPECT_EQ(toastTexts(*host), std::vector<std::string>{DesktopHost::kBackOnlineText});
}

TEST_F(WebSocketTest, AServerDownFromTheStartShowsTheStrip) {
    // The fixture's server is running but not used here; the attempt at this other address has to
    // fail and be reported as a close.
    host = makeHost(folder.getPath(), "ws://127.0.0.1:9/");
    host->install();
    Host::openWebSocket();
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("close") == 1; }));
    EXPECT_TRUE(host->getConnectionStrip()->isVisible());
    EXPECT_TRUE(toastTexts(*host).empty());
}

TEST_F(WebSocketTest, AFirstConnectionAfterFailedAttemptsIsNoNewsOnlyAnOutageIs) {
    server.setRefusing(true);
    host = makeHost(folder.getPath(), server.getUrl());
    host->install();
    Host::openWebSocket();
    // A refused first attempt is heard as a close although no open came before it.
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("close") == 1; }));
    EXPECT_TRUE(host->getConnectionStrip()->isVisible());
    server.setRefusing(false);
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("open") == 1; }));
    EXPECT_FALSE(host->getConnectionStrip()->isVisible());
    // The strip was showing, yet its going away brings no toast: that takes an earlier open, not
    // just an earlier close.
    EXPECT_TRUE(toastTexts(*host).empty());

    // As in connect(), closing before the server counts the connection would lose the close.
    ASSERT_TRUE(server.waitForConnections(1, 5s));
    server.closeAll();
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("open") == 2; }));
    EXPECT_FALSE(host->getConnectionStrip()->isVisible());
    EXPECT_EQ(toastTexts(*host), std::vector<std::string>{DesktopHost::kBackOnlineText});
}

TEST_F(WebSocketTest, MessagesSentWhileClosedAreDropped) {
    host = makeHost(folder.getPath(), server.getUrl());
    host->install();
    // Not opened yet: dropped, not saved for later.
    Host::sendMessage("too early");
    Host::openWebSocket();
    ASSERT_TRUE(deliverUntil(*host, [&] { return log->count("open") == 1; }));
    Host::sendMessage("in time");
    ASSERT_TRUE(server.waitForMessages(1, 5s));
    // Gives a stray second message time to reach the server before the list is compared.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(server.getMessages(), std::vector<std::string>{"in time"});
}

TEST(WebSocketFailureTest, AFailedFirstAttemptIsReportedOnceThenRetriedQuietly) {
    // There is no fixture here, so the test does the resets itself, before the log registers with
    // the center.
    AutoreleasePool pool;
    Director::reset();
    NotificationCenter::reset();
    TemporaryFolder folder;
    RefusedPort refused;
    SocketLog log;
    auto host = makeHost(folder.getPath(), refused.getUrl());
    host->install();
    Host::openWebSocket();
    ASSERT_TRUE(deliverUntil(*host, [&] { return log.count("close") == 1; }));
    // Several retries at 0.05 to 0.2 s pass without another report.
    deliverUntil(
        *host, [] { return false; }, 500ms);
    EXPECT_EQ(log.events, std::vector<std::string>{"close"});
    host.reset();
    NotificationCenter::reset();
}

TEST(WebSocketFailureTest, AHostThatGoesAwayWhileConnectingStopsCleanly) {
    Director::reset();
    TemporaryFolder folder;
    LoopbackWebSocketServer server;
    auto host = makeHost(folder.getPath(), server.getUrl());
    host->install();
    Host::openWebSocket();
    // Nothing has been delivered since the open was asked for, so the attempt may be at any stage
    // when the host is destroyed.
    host.reset();
    // The static calls of Host go to the installed implementation, so a destroyed host that stayed
    // installed would leave them with a dangling pointer.
    EXPECT_EQ(Host::getImplementation(), nullptr);
}

} // namespace
