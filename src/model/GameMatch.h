#pragma once

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/String.h"
#include "model/GameUser.h"

// One match as the server describes it, and the questions every screen asks
// of it. Properties hold the very objects they are given (never copies), so
// the board's changes to `LetterStats` are seen through the match.
//
// Tile states in `LetterStats` are 0 neutral, 1/2 one side, 3/4 the other;
// which side is which depends on who holds the record (stored or board view).
// Queries about "own" and "opponent" are asked for a player: `selfID` is the
// id of the player of this device (null when nobody is signed in).
class GameMatch : public Ref {
public:
    static GameMatch* create();
    // An empty match when `info` is null.
    static GameMatch* matchWithMatchInfo(Dictionary* info);
    // 25 random letters, every tile neutral, nothing else.
    static GameMatch* createRandomMatch();
    bool init() { return true; }

    // Members that are present replace properties; "match_data" replaces all
    // four of its properties, a missing (or mistyped) one becoming empty.
    GameMatch* initWithMatchInfo(Dictionary* info);
    // A new match dictionary; "match_data" is always present.
    Dictionary* getMatchInfo() const;

    virtual String* getMatchID() const { return matchID.get(); }
    virtual void setMatchID(String* value) { matchID = value; }
    virtual Array* getLetterStats() const { return letterStats.get(); }
    virtual void setLetterStats(Array* value) { letterStats = value; }
    virtual Array* getPlayers() const { return players.get(); }
    virtual void setPlayers(Array* value) { players = value; }
    virtual String* getLastPlayerID() const { return lastPlayerID.get(); }
    virtual void setLastPlayerID(String* value) { lastPlayerID = value; }
    virtual String* getLetters() const { return letters.get(); }
    virtual void setLetters(String* value) { letters = value; }
    virtual Dictionary* getPlayedWords() const { return playedWords.get(); }
    virtual void setPlayedWords(Dictionary* value) { playedWords = value; }
    // The player who left the match ("left_by"), by resigning or by letting
    // the time for a move run out; null while nobody has.
    virtual String* getLeftBy() const { return leftBy.get(); }
    virtual void setLeftBy(String* value) { leftBy = value; }
    // Seconds the player to move has left ("move_time_left", counted down
    // by the engine's clock since the match was read); negative while no
    // clock runs.
    double getMoveSecondsLeft() const;
    void setMoveSecondsLeft(double seconds);

    // The first player whose id is not `selfID`.
    GameUser* getOppUser(const String* selfID) const;
    String* getOppID(const String* selfID) const;
    String* getOppName(const String* selfID) const;

    // Words (oldest first), last word and last word's tile indexes of each
    // side; null when that side has played nothing.
    Array* getOwnPlayedWords(const String* selfID) const;
    String* getOwnPlayedWord(const String* selfID) const;
    Array* getOwnPlayedIndexs(const String* selfID) const;
    Array* getOppPlayedWords(const String* selfID) const;
    String* getOppPlayedWord(const String* selfID) const;
    Array* getOppPlayedIndexs(const String* selfID) const;

    // No neutral tile left, or a player left the match.
    bool checkIfMatchDone() const;
    // True without players, else whether `selfID` is the first player's.
    bool checkThePlayerIsCreator(const String* selfID) const;
    // For a match a player left, given `selfID`: whether that player was
    // the other one. Otherwise more tiles in 1/2 than in 3/4, as the record
    // holds them now.
    bool checkIfMatchWin(const String* selfID = nullptr) const;

private:
    // The played-word entries of one player, or null when there are none.
    Array* playedEntriesOf(const String* userID) const;

    RefPtr<String> matchID;
    RefPtr<Array> letterStats;
    RefPtr<Array> players;
    RefPtr<String> lastPlayerID;
    RefPtr<String> letters;
    RefPtr<Dictionary> playedWords;
    RefPtr<String> leftBy;
    double moveDeadline = -1; // by the engine's clock
};
