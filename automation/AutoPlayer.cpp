#include "automation/AutoPlayer.h"

#include "board/MatchDirector.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Integer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "host/Host.h"
#include "model/Utilities.h"
#include "net/GameDataCenter.h"
#include "rules/BoardRules.h"
#include "ui/GameAlertCenter.h"

#include "bot/WordFinder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Every played word of the match, both sides, in the order of the entries.
std::vector<std::pair<std::string, std::string>> turnsOf(GameMatch* match) {
    std::vector<std::pair<std::string, std::string>> turns;
    Dictionary* played = match ? match->getPlayedWords() : nullptr;
    if (!played) {
        return turns;
    }
    for (const auto& [player, entries] : *played) {
        if (Array* list = Utilities::asArray(entries.get())) {
            for (Ref* entry : *list) {
                auto* word = Utilities::asDictionary(entry);
                String* text = word ? Utilities::asString(word->objectForKey("word")) : nullptr;
                // An entry without a readable word is kept with an empty text, so the number of
                // turns that reportTurns counts stays right.
                turns.emplace_back(player, text ? text->getText() : "");
            }
        }
    }
    return turns;
}

// Whether a tile other than `aimed` lies over `at`: a tile on its way to the
// word row passes over the board, and a touch takes the tile in front.
bool coveredByAnother(MatchDirector* board, int aimed, Point at) {
    for (size_t i = 0; i < board->getLetterItems()->count(); ++i) {
        if (static_cast<int>(i) != aimed &&
            board->getLetterItem(i)->getBoundingBox().containsPoint(at)) {
            return true;
        }
    }
    return false;
}

} // namespace

MatchDirector* AutoPlayer::getRunningBoard() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* board = dynamic_cast<MatchDirector*>(child.get())) {
            return board;
        }
    }
    return nullptr;
}

AutoPlayer::AutoPlayer(std::string playerName, std::string shots, SaveShot save,
                       std::function<void()> quitProgram)
    : name(std::move(playerName)), shotsDir(std::move(shots)), saveShot(std::move(save)),
      quit(std::move(quitProgram)), finder(loadDictionary()) {}

std::vector<std::string> AutoPlayer::loadDictionary() {
    std::vector<std::string> words;
    // This file is looked up only to learn its folder; every file there is then read word by word.
    // If it isn't found the list is empty, and each turn becomes a pass.
    std::string sample = FileUtils::getInstance()->fullPathForFilename("ca");
    if (sample.empty()) {
        return words;
    }
    std::error_code error;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(sample).parent_path(), error)) {
        std::ifstream in(file.path());
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
    }
    return words;
}

void AutoPlayer::shot(const std::string& what) {
    if (shotsDir.empty() || !saveShot) {
        return;
    }
    char file[64];
    std::snprintf(file, sizeof file, "/%s-%02d-", name.c_str(), ++shotNumber);
    std::string path = shotsDir + file + what + ".png";
    if (Outcome saved = saveShot(path); !saved) {
        std::fprintf(stderr, "%s: no screenshot %s: %s\n", name.c_str(), path.c_str(),
                     saved.getError().c_str());
    }
}

void AutoPlayer::reportTurns(MatchDirector* board) {
    GameMatch* match = board->getGameMatch();
    GameUser* self = GameDataCenter::sharedGameDataCenter()->getCurrentUser();
    auto turns = turnsOf(match);
    // Only the opponent's turns here: each player reports its own.
    size_t theirs = 0;
    for (const auto& [player, word] : turns) {
        // While the own user or its id is unknown, every turn counts as the opponent's.
        if (!self || !self->getUserUUID() || player != self->getUserUUID()->getText()) {
            ++theirs;
        }
    }
    // Compares totals, so two turns that arrive between two looks give one shot, not two.
    if (theirs > reportedTurns) {
        reportedTurns = theirs;
        shot("their-turn");
    }
}

void AutoPlayer::takeTurn(MatchDirector* board) {
    GameMatch* match = board->getGameMatch();
    std::string letters = match->getLetters() ? match->getLetters()->getText() : "";
    std::array<int, rules::kTileCount> states{};
    for (int i = 0; i < rules::kTileCount; ++i) {
        states[static_cast<size_t>(i)] =
            board->getLetterItem(static_cast<size_t>(i))->getLetterSpriteState();
    }
    std::vector<std::string> played = Utilities::textsOf(
        match->getOwnPlayedWords(GameDataCenter::sharedGameDataCenter()->getCurrentUserID()));
    ownTurnsBefore = played.size();
    submitBefore = board->getSubmitMessageID();
    framesUnsent = 0;
    std::vector<std::string> theirs = Utilities::textsOf(
        match->getOppPlayedWords(GameDataCenter::sharedGameDataCenter()->getCurrentUserID()));
    played.insert(played.end(), theirs.begin(), theirs.end());
    std::vector<int> word;
    if (letters.size() == rules::kTileCount) {
        word = finder.chooseMove(letters, states, finder.findSpellable(letters), played, 0, random)
                   .tiles;
    }
    if (word.empty()) {
        std::printf("%s passes\n", name.c_str());
        std::fflush(stdout);
        board->passMethod();
        phase = Phase::Submitted;
        return;
    }
    std::string spelled;
    for (int tile : word) {
        spelled += letters[static_cast<size_t>(tile)];
        // Its place on the board, even while it still flies back there.
        Point at = board->boardPlaceOf(tile);
        taps.push_back(Tap{at.x, at.y, tile});
    }
    taps.push_back(
        Tap{board->getSubmitButton()->getPosition().x, board->getSubmitButton()->getPosition().y});
    int before = board->getOwnScore();
    int gained = 0;
    for (int tile : word) {
        gained += states[static_cast<size_t>(tile)] == rules::kNeutral ||
                  states[static_cast<size_t>(tile)] == rules::kOpp;
    }
    std::printf("%s plays %s (+%d, %d -> %d)\n", name.c_str(), spelled.c_str(), gained, before,
                before + gained);
    std::fflush(stdout);
    tapStep = 0;
    phase = Phase::Tapping;
}

void AutoPlayer::step() {
    if (framesToWait > 0) {
        --framesToWait;
        return;
    }
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    if (phase == Phase::Tapping) {
        // Each tap: down on one frame, up on the next.
        size_t tap = tapStep / 2;
        if (tap >= taps.size()) {
            taps.clear();
            phase = Phase::Submitted;
            return;
        }
        Point at{taps[tap].x, taps[tap].y};
        if (tapStep % 2 == 0 && taps[tap].tile >= 0) {
            // A person waits for the tile flying over the one they aim at:
            // tapped now, it would leave the word instead. Never for long:
            // a turn that does not go out is taken again.
            MatchDirector* board = getRunningBoard();
            if (board && coveredByAnother(board, taps[tap].tile, at) && ++framesCovered < 60) {
                return;
            }
            framesCovered = 0;
        }
        if (tapStep % 2 == 0) {
            touches->touchesBegan(7, at);
        } else {
            touches->touchesEnded(7, at);
            framesToWait = 6;
        }
        ++tapStep;
        return;
    }
    MatchDirector* board = getRunningBoard();
    if (phase == Phase::Finished) {
        // The last picture shows the board settled, its arrow on the winner.
        if (finalShotDue) {
            finalShotDue = false;
            shot("final");
            if (quit) {
                quit();
            }
        }
        return;
    }
    if (!board || !board->getGameMatch()) {
        // Summaries of earlier matches open over the list; they would hold
        // the touches of the sign-in script.
        if (Host::isShowingAlertView()) {
            GameAlertCenter::sharedGameAlertCenter()->dismissAlertViewIfExsist();
        }
        return;
    }
    if (board->getIsEating()) {
        return;
    }
    GameMatch* match = board->getGameMatch();
    if (match->checkIfMatchDone()) {
        phase = Phase::Finished;
        std::printf("%s: match over, %s %d to %d\n", name.c_str(),
                    match->checkIfMatchWin() ? "won" : "lost", board->getOwnScore(),
                    board->getOppScore());
        std::fflush(stdout);
        framesToWait = 30;
        finalShotDue = true;
        return;
    }
    if (Host::isShowingAlertView()) {
        GameAlertCenter::sharedGameAlertCenter()->dismissAlertViewIfExsist();
        return;
    }
    if (phase == Phase::Submitted) {
        Array* own =
            match->getOwnPlayedWords(GameDataCenter::sharedGameDataCenter()->getCurrentUserID());
        if (board->getPlayerType() == 1 || (own && own->count() > ownTurnsBefore)) {
            shot("my-turn");
            phase = Phase::Idle;
        } else if (board->getSubmitMessageID() == submitBefore && ++framesUnsent > 60) {
            // The taps did not send the turn (the board was redrawn under
            // them, or the connection was down at the submit): once nothing
            // is selected, the turn is taken again.
            std::string left = board->getSelectedWord();
            std::printf("%s: the turn did not go out%s; again\n", name.c_str(),
                        left.empty() ? "" : (" (" + left + " in the row)").c_str());
            std::fflush(stdout);
            if (!board->getSelectedLetterItems()->empty()) {
                // A word left in the row would keep the next turn from
                // starting: the cross (the back button while spelling)
                // sends its tiles back first.
                Point cross = board->getBackButton()->getPosition();
                taps = {Tap{cross.x, cross.y}};
                tapStep = 0;
                framesUnsent = 0;
                phase = Phase::Tapping;
                return;
            }
            phase = Phase::Idle;
        }
        return;
    }
    reportTurns(board);
    if (board->getPlayerType() == 0 && board->getTouchEnabled() &&
        board->getSelectedLetterItems()->empty() &&
        GameDataCenter::sharedGameDataCenter()->checkGameDataCenterReady()) {
        takeTurn(board);
    }
}
