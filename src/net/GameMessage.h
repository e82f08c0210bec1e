#pragma once

#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/String.h"

#include <cstdint>

enum GameDataCenterMessageType : int {
    GameDataCenterMessageTypeNone = 0,
    GameDataCenterMessageTypeLogin = 1,
    GameDataCenterMessageTypeCreateMatch = 2,
    GameDataCenterMessageTypeSubmitMatch = 3,
    GameDataCenterMessageTypeListMatches = 4,
    GameDataCenterMessageTypeLeaveMatch = 5,
    GameDataCenterMessageTypeChangeProfile = 6,
};

// What happens to a pending request when the socket closes.
enum GameDataCenterMessageRetryType : int {
    // Dropped without notice.
    GameDataCenterMessageRetryTypeNone = 0,
    // Kept, and sent again once the socket is open again.
    GameDataCenterMessageRetryTypeRestore = 1,
};

// A request waiting for its reply, and the reply once it came.
class GameMessage : public Ref {
public:
    static GameMessage* create();
    bool init() { return true; }

    virtual GameDataCenterMessageRetryType getRetryType() const { return retryType; }
    virtual void setRetryType(GameDataCenterMessageRetryType value) { retryType = value; }
    // The message as sent, "msg_id" included; kept for retained requests.
    virtual Dictionary* getPostData() const { return postData.get(); }
    virtual void setPostData(Dictionary* value) { postData = value; }
    // A GameUser, a GameMatch, an array of GameMatch, or null.
    virtual Ref* getResponse() const { return response.get(); }
    virtual void setResponse(Ref* value) { response = value; }
    // The reply's "msg".
    virtual String* getResponseMessage() const { return responseMessage.get(); }
    virtual void setResponseMessage(String* value) { responseMessage = value; }
    // The reply's "status"; "ok" means success.
    virtual String* getStatus() const { return status.get(); }
    virtual void setStatus(String* value) { status = value; }
    virtual uint32_t getMessageID() const { return messageID; }
    virtual void setMessageID(uint32_t value) { messageID = value; }
    virtual GameDataCenterMessageType getMessageType() const { return messageType; }
    virtual void setMessageType(GameDataCenterMessageType value) { messageType = value; }

    bool isOk() const { return status && status->isEqualToText("ok"); }
    // The id of the match the kept request names (a turn, a leave), or null.
    String* getPostedMatchID() const;

private:
    GameDataCenterMessageRetryType retryType = GameDataCenterMessageRetryTypeNone;
    RefPtr<Dictionary> postData;
    RefPtr<Ref> response;
    RefPtr<String> responseMessage;
    RefPtr<String> status;
    uint32_t messageID = 0;
    GameDataCenterMessageType messageType = GameDataCenterMessageTypeNone;
};
