#pragma once

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/String.h"
#include "model/GameUser.h"
#include "net/GameDataCenterNotifications.h"
#include "net/GameMessage.h"
#include "net/WebSocketClient.h"
#include "net/WebSocketClientDelegate.h"
#include "rules/BoardRules.h"

#include <cstdint>
#include <string>
#include <string_view>

class GameMatch;

// The one controller through which the game reaches the server, the settings
// store and the host. Created on first use, alive for the whole run.
//
// Requests return the message id their reply will carry. Replies complete
// the pending request and are announced with
// kGameDataCenterDidFinishRequestNotification; pushes are announced under
// their own names and acknowledged.
class GameDataCenter : public Ref, public WebSocketClientDelegate {
public:
    static GameDataCenter* sharedGameDataCenter();
    ~GameDataCenter() override;

    // Recent opponents, as user dictionaries.
    virtual Array* getOpps() const { return opps.get(); }
    virtual void setOpps(Array* value) { opps = value; }

    void webSocketClientDidRecvData(JSONObject* json) override;
    void webSocketClientDidOpen() override;
    void webSocketClientDidClose() override;

    // The signed-in player, or null.
    virtual GameUser* getCurrentUser() const { return currentUser.get(); }
    virtual void setCurrentUser(GameUser* user) { currentUser = user; }
    // The signed-in user's id, or null: the player a match is seen by.
    String* getCurrentUserID() const;
    // Whether `userID` is the signed-in player's id (false while nobody is).
    bool checkIsSelf(const String* userID) const;
    // The player of this device: the signed-in one, or while the socket is
    // down (which signs nobody in) the one stored by the last login.
    GameUser* getLocalUser() const;

    WebSocketClient* getWebSocketClient() const { return webSocketClient; }
    // Requests awaiting a reply, in the order they were sent.
    Array* getPendingMessages() const { return pendingMessages.get(); }

    // Connection and requests.
    //
    // Opens the socket unless it is connected.
    void hereWeGo();
    // Whether the socket is open.
    bool checkGameDataCenterReady() const;
    uint32_t loginWithUserInfo(GameUser* user);
    uint32_t loginWithUserName(String* name);
    uint32_t modifyUserName(String* name);
    uint32_t createMatch();
    // 2147483647 and nothing sent when `opponent` is null.
    uint32_t createMatchWithUser(GameUser* opponent);
    uint32_t submitMatch(GameMatch* match);
    uint32_t leavematch(GameMatch* match);
    uint32_t listMatches();
    // Acknowledges a push; -1 (as unsigned) and nothing sent without an id.
    uint32_t notificationProcessed(Ref* pushID);
    // Sends every retained request again, each with a fresh id. Retained
    // requests are also kept in the settings store until their reply comes,
    // and a new start takes them up again: a turn made just before the game
    // was closed still reaches the server.
    void restoreRequests();

    // Local store.
    void loadLocalOpps();
    void updateLocalOpps();
    // Moves a known opponent to the front (in memory only), or stores a new
    // one at the front.
    void saveOppIfNeeded(GameUser* opponent);
    // The recent opponents as users, newest first.
    Array* getPlayedOpps() const;
    // The user stored under kLocalUserInfoKey, or null.
    GameUser* getStoredUser() const;

    // Host services.
    bool getIsInForground() const { return isInForground; }
    void setIsInForground(bool value) { isInForground = value; }
    void applicationDidEnterBackground(Ref* object);
    void applicationDidEnterForground(Ref* object);
    void showAds(bool show);
    void showNotification(std::string_view text);
    void showHelpView();
    void dismissHelpView();
    void hereWeDone();
    // The host gets "name;value".
    void tracvEvent(std::string_view name, std::string_view value);

    // Dictionary and letter supply.
    //
    // Whether `word` (capital letters as spelled on the board) is in the word
    // list file named by its first two letters.
    static bool checkWordExsist(const String* word);
    // A copy with A-Z turned to a-z; every other byte kept.
    static std::string UpToLow(std::string_view text);
    // 25 capital letters drawn from the letter table, one per tile.
    static String* randomLetters();

    // The letter table: a letter's share is its chance of being drawn.
    static constexpr std::string_view kLetterTable = rules::kLetterTable;

protected:
    // For a second instance in tests (a restart of the game on the same
    // store); the game itself only uses the shared one.
    GameDataCenter() = default;
    bool init();

private:
    // Sends `message` and, for a tracked request, records it as pending.
    uint32_t sendRequest(Dictionary* message, GameDataCenterMessageType type, bool retained);
    // The user a request names: the signed-in one, or for retained requests
    // the stored one while nobody is signed in (a turn finished just as the
    // socket closed must still go out).
    GameUser* requestUser(bool retained) const;
    // The retained requests of an earlier run, from the settings store; they
    // carry no id until restoreRequests sends them.
    void loadRetainedRequests();
    void storeRetainedRequests() const;
    // `id` is the message's "msg_id", read once by the caller.
    void completeRequest(Dictionary* message, int32_t id, Ref* result);
    void takePush(Dictionary* message, int32_t id, const std::string& type);

    RefPtr<WebSocketClient> webSocketClient;
    RefPtr<Array> pendingMessages;
    RefPtr<Array> opps;
    RefPtr<GameUser> currentUser;
    bool isInForground = true;
};
