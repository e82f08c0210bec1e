#pragma once

#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/String.h"

// A player as the server describes one:
// {"user_id": id, "user_data": {"nickname": name}}.
class GameUser : public Ref {
public:
    static GameUser* create();
    // Null when `info` is null.
    static GameUser* userWithUserInfo(Dictionary* info);
    bool init() { return true; }

    // Both properties are reset, then read from `info`; a member of the
    // wrong kind counts as missing.
    void initGameUser(Dictionary* info);
    // A new user dictionary; "user_data" is always present.
    Dictionary* userInfo() const;

    virtual String* getUserName() const { return userName.get(); }
    virtual void setUserName(String* name) { userName = name; }
    virtual String* getUserUUID() const { return userUUID.get(); }
    virtual void setUserUUID(String* uuid) { userUUID = uuid; }

private:
    RefPtr<String> userName;
    RefPtr<String> userUUID;
};
