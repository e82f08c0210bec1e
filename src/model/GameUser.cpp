/*
 * Converts a player between the server's nested dictionary and two plain properties, the id and
 * the nickname; userInfo writes the keys that initGameUser reads.
 */
#include "model/GameUser.h"

#include "model/Utilities.h"

GameUser* GameUser::create() {
    return createAutoreleased<GameUser>();
}

GameUser* GameUser::userWithUserInfo(Dictionary* info) {
    if (!info) {
        return nullptr;
    }
    GameUser* user = create();
    user->initGameUser(info);
    return user;
}

void GameUser::initGameUser(Dictionary* info) {
    // Cleared first so that a reused object cannot keep the previous player's name when the new
    // info has none.
    setUserName(nullptr);
    setUserUUID(nullptr);
    if (!info) {
        return;
    }
    setUserUUID(Utilities::asString(info->objectForKey("user_id")));
    if (Dictionary* data = Utilities::asDictionary(info->objectForKey("user_data"))) {
        setUserName(Utilities::asString(data->objectForKey("nickname")));
    }
}

Dictionary* GameUser::userInfo() const {
    Dictionary* info = Dictionary::create();
    if (userUUID) {
        info->setObject(userUUID, "user_id");
    }
    Dictionary* data = Dictionary::create();
    // A missing name leaves its key out, and reading the result back gives null again.
    if (userName) {
        data->setObject(userName, "nickname");
    }
    info->setObject(data, "user_data");
    return info;
}
