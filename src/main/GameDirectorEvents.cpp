// What the server tells the main screen: pushes about matches, replies to
// requests, and a lost connection.

#include "main/GameDirector.h"

#include "board/ShownSummaries.h"
#include "engine/Director.h"
#include "main/GamePreviewViewCell.h"
#include "main/ListedMatch.h"
#include "model/MoveTimeText.h"
#include "model/Utilities.h"
#include "net/GameDataCenter.h"
#include "ui/UFOView.h"

namespace {

// The match's opponent joins the recent players once the server names them.
void rememberOpponentOf(GameMatch* match) {
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    GameUser* opponent = match->getOppUser(center->getCurrentUserID());
    if (opponent && opponent->getUserName()) {
        center->saveOppIfNeeded(opponent);
    }
}

} // namespace

MatchDirector* GameDirector::makeEntry(GameMatch* match) {
    MatchDirector* md = MatchDirector::create();
    if (md) {
        md->setupWithGameMatch(match);
    }
    return md;
}

// The waiting state ends on each close, reported or not, so the player is not left behind a
// progress view. The message is shown once: after it, further closes stay silent until
// didRecvOpenNotification sets the flag again.
void GameDirector::didRecvCloseNotificatin(Ref*) {
    stopWaiting();
    if (!reportConnectionError) {
        return;
    }
    showFloatingMessage(this, "Connect to server error");
    reportConnectionError = false;
}

void GameDirector::didRecvInvitedMatchNotification(Ref* object) {
    auto* match = dynamic_cast<GameMatch*>(object);
    // A match that already has an entry is left alone, so an invitation that arrives twice does
    // not give two rows.
    if (!match || positionOfMatch(match->getMatchID()) >= 0) {
        return;
    }
    insertMatchDirector(makeEntry(match));
}

void GameDirector::didRecvJoinMatchNotification(Ref* object) {
    auto* match = dynamic_cast<GameMatch*>(object);
    long position = match ? positionOfMatch(match->getMatchID()) : -1;
    if (position < 0) {
        return;
    }
    RefPtr<MatchDirector> entry = entryAt(static_cast<size_t>(position));
    GameMatch* own = entry->getGameMatch();
    own->setPlayers(match->getPlayers());
    entry->updateMatchDirector(own, true);
    updateMatchDirector(entry);
    if (GamePreviewViewCell* row = entry->getPreivewViewCell()) {
        row->updateView(true);
    }
    rememberOpponentOf(match);
}

// The opponent left, or one of the two let the time for a move run out:
// the row and the board show the match as over.
void GameDirector::didRecvLeaveMatchNotification(Ref* object) {
    didRecvUpdateMatchNotification(object);
}

void GameDirector::didRecvMoveReminderNotification(Ref* object) {
    auto* match = dynamic_cast<GameMatch*>(object);
    if (!match) {
        return;
    }
    // The row's time left comes from the reminder's match as well.
    didRecvUpdateMatchNotification(match);
    // In the background the data centre had the host show it.
    if (!GameDataCenter::sharedGameDataCenter()->getIsInForground()) {
        return;
    }
    // On whichever screen is in front: the list or a board over it.
    Director* director = Director::getInstance();
    Node* front = this;
    Scene* scene = director->getRunningScene();
    if (scene && !scene->getChildren().empty()) {
        front = scene->getChildren().front().get();
    }
    Size visible = director->getVisibleSize();
    showFloatingMessage(
        front,
        describeMoveReminder(match, GameDataCenter::sharedGameDataCenter()->getCurrentUserID()),
        Point{visible.width / 2, visible.height / 2}, 20);
}

void GameDirector::didRecvUpdateMatchNotification(Ref* object) {
    auto* match = dynamic_cast<GameMatch*>(object);
    long position = match ? positionOfMatch(match->getMatchID()) : -1;
    if (position < 0) {
        return;
    }
    RefPtr<MatchDirector> entry = entryAt(static_cast<size_t>(position));
    // Unlike a join, an update hands the whole pushed match to the entry.
    entry->updateMatchDirector(match, false);
    updateMatchDirector(entry);
    updateScrollView(true, 0.3f, false);
}

void GameDirector::processGameDataCenterResponse(Ref* object) {
    auto* message = dynamic_cast<GameMessage*>(object);
    if (!message) {
        return;
    }
    // Login, create and leave replies are taken by type alone, whatever their id. A list reply
    // must also carry the id of the latest request: if lists were asked for as 5 and then as 6,
    // reply 5 is dropped, so it cannot rebuild the list from older data.
    switch (message->getMessageType()) {
    case GameDataCenterMessageTypeLogin:
        handleLoginReply(message);
        break;
    case GameDataCenterMessageTypeCreateMatch:
        handleCreateReply(message);
        break;
    case GameDataCenterMessageTypeLeaveMatch:
        handleLeaveReply(message);
        break;
    default:
        if (message->getMessageID() == pendingMessageID &&
            message->getMessageType() == GameDataCenterMessageTypeListMatches) {
            handleListReply(message);
        }
        break;
    }
}

void GameDirector::handleCreateReply(GameMessage* message) {
    if (!message->isOk()) {
        std::string reason =
            message->getResponseMessage() ? message->getResponseMessage()->getText() : "";
        showFloatingMessage(this, "create match error:" + reason, Point{200, 200}, 20);
        return;
    }
    auto* match = dynamic_cast<GameMatch*>(message->getResponse());
    if (!match) {
        return;
    }
    // A waiting match joined names its creator here and nowhere else: the
    // join push goes to the creator.
    rememberOpponentOf(match);
    MatchDirector* md = makeEntry(match);
    insertMatchDirector(md);
    Director* director = Director::getInstance();
    // The main screen stays at the bottom: a rematch asked for from the list
    // pushes the new board over it instead of replacing it.
    if (director->getRunningScene() == getParent() || director->getSceneCount() <= 1) {
        director->pushScene(md->getScene());
    } else {
        director->replaceScene(md->getScene());
    }
}

void GameDirector::handleLeaveReply(GameMessage* message) {
    if (!message->isOk()) {
        return;
    }
    auto* match = dynamic_cast<GameMatch*>(message->getResponse());
    long position = match ? positionOfMatch(match->getMatchID()) : -1;
    if (position >= 0) {
        // The reply to a leave sent by removeMethod normally finds no entry, since that method
        // takes it out before asking the server. A position is found when the entry is still
        // listed.
        removeMatchDirector(static_cast<uint32_t>(position));
    }
}

void GameDirector::handleListReply(GameMessage* message) {
    if (!letterSheetsLoaded) {
        letterSheetsLoaded = true;
        loadLetterSheets();
    }
    // The entries of matches the reply still holds are kept: a board on
    // screen (its scene holds its entry) must go on receiving its match's
    // changes after a reconnection, not be left behind by a fresh copy.
    RefPtr<Array> previous = Array::create();
    for (Ref* entry : *matchDirectors) {
        auto* md = static_cast<MatchDirector*>(entry);
        if (GamePreviewViewCell* row = md->getPreivewViewCell()) {
            md->setPreivewViewCell(nullptr);
            row->setMatchDirector(nullptr);
            row->removeFromParentAndCleanup(true);
        }
        previous->addObject(md);
    }
    matchDirectors->removeAllObjects();
    auto* list = Utilities::asArray(message->getResponse());
    if (message->isOk() && list) {
        std::vector<std::string> listed;
        for (Ref* entry : *list) {
            auto* match = dynamic_cast<GameMatch*>(entry);
            if (match && match->getMatchID()) {
                listed.push_back(match->getMatchID()->getText());
            }
        }
        ShownSummaries::keepOnly(listed);
        for (Ref* entry : *list) {
            auto* match = dynamic_cast<GameMatch*>(entry);
            if (!match) {
                continue;
            }
            MatchDirector* kept = nullptr;
            for (Ref* old : *previous) {
                auto* md = static_cast<MatchDirector*>(old);
                if (md->getGameMatch() &&
                    stringsEqual(md->getGameMatch()->getMatchID(), match->getMatchID())) {
                    kept = md;
                    break;
                }
            }
            if (kept) {
                if (isListedMatchNews(kept->getGameMatch(), match, kept->getIsSubmitting())) {
                    kept->updateMatchDirector(match, false);
                }
                insertMatchDirector(kept);
            } else {
                insertMatchDirector(makeEntry(match));
            }
        }
    }
    stopWaiting();
}
