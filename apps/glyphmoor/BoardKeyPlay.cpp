/*
 * Turns each kind of key press into one call on the board's keys, which the returned function
 * holds, and gives that function to the host.
 */
#include "BoardKeyPlay.h"

#include "host/desktop/DesktopHost.h"

KeyPlay makeBoardKeyPlay(BoardKeys keys) {
    return [keys = std::move(keys)](const PlayKey& key) {
        switch (key.kind) {
        case PlayKey::Kind::Letter:
            return keys.typeLetter(key.letter);
        case PlayKey::Kind::TakeBack:
            return keys.takeBack();
        case PlayKey::Kind::Submit:
            return keys.submit();
        case PlayKey::Kind::Clear:
            return keys.clear();
        }
        return false;
    };
}

void playBoardWithKeys(DesktopHost& host) {
    // The check holds the host by reference, so it must not be called once the host is gone.
    host.setKeyPlay(makeBoardKeyPlay(BoardKeys([&host] { return host.isCoveringScreen(); })));
}
