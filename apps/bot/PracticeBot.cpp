#include "PracticeBot.h"

#include "BotLog.h"
#include "BotRequests.h"
#include "LevelChooser.h"

#include "process/RandomId.h"
#include "protocol/MemberNames.h"
#include "protocol/MessageKinds.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The wait before reconnecting doubles from 500 ms up to this limit: 500, 1000, 2000, 4000, 8000,
// then 10000 each time.
constexpr std::chrono::milliseconds kMaxBackoff{10000};

} // namespace

PracticeBot::PracticeBot(const PracticeSettings& settings, const WordFinder& finder, BotLoop& loop)
    : settings(settings), finder(finder), loop(loop), random(std::random_device{}()) {}

PracticeBot::~PracticeBot() {
    stop();
}

void PracticeBot::start() {
    loadIdentity();
    later(std::chrono::milliseconds(0), [this] { connect(); });
}

void PracticeBot::stop() {
    // An empty alive means the bot has stopped already, so the destructor may follow an explicit
    // stop().
    if (!alive) {
        return;
    }
    // On the loop's thread, so no callback of the bot runs meanwhile; the
    // ones still queued find the bot gone and do nothing.
    loop.runAndWait([this] {
        stopping = true;
        alive.reset();
        if (connection) {
            connection->close();
            connection.reset();
        }
    });
}

// The task holds only a weak reference to alive. stop() drops the strong one on the loop, so a
// task that comes due later sees it expired and doesn't touch the bot.
void PracticeBot::later(std::chrono::milliseconds delay, std::function<void()> task) {
    loop.after(delay, [token = std::weak_ptr<int>(alive), task = std::move(task)] {
        if (!token.expired()) {
            task();
        }
    });
}

// Reads a copy made at login, because userId itself changes on the loop without a lock.
std::string PracticeBot::getUserId() {
    std::lock_guard lock(idMutex);
    return publishedId;
}

void PracticeBot::loadIdentity() {
    std::ifstream file(settings.identityPath);
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        rapidjson::Document identity;
        identity.Parse(text.str().c_str());
        userId = stringMember(identity, "user_id");
        key = stringMember(identity, "key");
    }
    // Without a stored key the bot makes a new one and drops any user id, which would not go with
    // that key. With a key but no id it keeps the key and registers as a new player.
    if (key.empty()) {
        key = makeRandomId() + makeRandomId();
        userId.clear();
    }
}

void PracticeBot::saveIdentity() {
    // Without a path the identity lasts only as long as this object.
    if (settings.identityPath.empty()) {
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("user_id");
    writer.String(userId.c_str());
    writer.Key("key");
    writer.String(key.c_str());
    writer.EndObject();

    // The key speaks for the bot: readable by its owner only, and replaced
    // whole so a crash never leaves half a file.
    std::filesystem::path path(settings.identityPath);
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    std::string temporary = settings.identityPath + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        botLog("cannot save the practice identity in " + settings.identityPath);
        return;
    }
    // A short write counts as a failure, like an error.
    bool written =
        ::write(fd, buffer.GetString(), buffer.GetSize()) == static_cast<ssize_t>(buffer.GetSize());
    // fsync comes first in the expression so that it runs even after a failed write. The data must
    // reach the disk before the rename gives it the real name.
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    // After a failed write the rename is skipped, so an earlier identity file stays as it was.
    if (!written || std::rename(temporary.c_str(), settings.identityPath.c_str()) != 0) {
        botLog("cannot save the practice identity in " + settings.identityPath);
    }
}

void PracticeBot::connect() {
    if (stopping) {
        return;
    }
    BotConnection::Handlers handlers;
    std::weak_ptr<int> token = alive;
    handlers.onOpen = [this, token] {
        if (!token.expired()) {
            onOpen();
        }
    };
    handlers.onMessage = [this, token](std::string text) {
        if (!token.expired()) {
            onMessage(text);
        }
    };
    handlers.onClose = [this, token](const std::string& reason) {
        if (!token.expired()) {
            onClose(reason);
        }
    };
    connection = BotConnection::open(loop, settings.host, settings.port, key, std::move(handlers));
}

// Without a connection the message is dropped. Turns survive this because sendTurn() has recorded
// them for the next login.
void PracticeBot::send(const std::string& text) {
    if (connection) {
        connection->send(text);
    }
}

// Logs in as the known user, or registers a new one when there is no id. onReply() accepts only
// the answer that carries loginId.
void PracticeBot::onOpen() {
    loginId = nextMessageId();
    send(userId.empty() ? BotRequests::loginNew(loginId, settings.nickname)
                        : BotRequests::loginAs(loginId, userId, settings.nickname));
}

void PracticeBot::onClose(const std::string& reason) {
    bool wasLoggedIn = loggedIn;
    loggedIn = false;
    // The answer to an open create request won't come any more; a createId left set would keep
    // keepOneMatchOpen() from ever asking again. pendingTurns is kept on purpose, for the next
    // login.
    createId = 0;
    scheduled.clear();
    connection.reset();
    if (stopping) {
        return;
    }
    if (wasLoggedIn) {
        botLog("connection lost (" + reason + "); reconnecting");
    }
    // Waits the current delay and doubles it afterwards, so the first retry comes after 500 ms.
    later(backoff, [this] { connect(); });
    backoff = std::min(backoff * 2, kMaxBackoff);
}

void PracticeBot::onMessage(const std::string& text) {
    rapidjson::Document message;
    message.Parse(text.c_str(), text.size());
    if (!message.IsObject() || !message.HasMember(members::kMsgId) ||
        !message[members::kMsgId].IsInt64()) {
        return;
    }
    if (message[members::kMsgId].GetInt64() < 0) {
        onPush(message);
    } else {
        onReply(message);
    }
}

void PracticeBot::onReply(const rapidjson::Document& reply) {
    std::string type = stringMember(reply, members::kType);
    bool ok = stringMember(reply, members::kStatus) == "ok";
    int64_t msgId = reply[members::kMsgId].GetInt64();
    std::optional<ClientMatch> match;
    if (reply.HasMember(members::kMatch)) {
        match = ClientMatch::fromJson(reply[members::kMatch]);
    }

    if (type == kinds::kUserLogin && msgId == loginId) {
        if (!ok) {
            std::string msg = stringMember(reply, members::kMsg);
            botLog("login refused: " + msg);
            // Only this refusal is answered with another login, on the same connection and with
            // the same key. After any other the bot stays logged out.
            if (msg == "Unknown user") {
                userId.clear(); // the server lost us: start as a new player
                onOpen();
            }
            return;
        }
        userId = stringMember(reply[members::kUser], "user_id");
        {
            std::lock_guard lock(idMutex);
            publishedId = userId;
        }
        saveIdentity();
        loggedIn = true;
        // Reset at login rather than on open, so a server that takes connections but completes no
        // login is still retried at growing intervals.
        backoff = std::chrono::milliseconds(500);
        botLog("logged in as " + settings.nickname);
        send(BotRequests::getMatches(nextMessageId(), userId));
        // Turns that went unanswered go out again; the server applies them once.
        std::map<int64_t, PendingTurn> resend;
        // Swapped out first because sendTurn() adds to pendingTurns under new ids, and the loop
        // must not run over entries it has just added.
        resend.swap(pendingTurns);
        for (auto& [oldId, turn] : resend) {
            sendTurn(nextMessageId(), turn);
        }
    } else if (type == kinds::kGetMatches && ok && reply.HasMember(members::kMatches) &&
               reply[members::kMatches].IsArray()) {
        for (const auto& value : reply[members::kMatches].GetArray()) {
            if (std::optional<ClientMatch> listed = ClientMatch::fromJson(value)) {
                takeMatch(*listed);
            }
        }
        // Only after the whole list has been taken in, so that a match already waiting there is
        // found and no second one is opened.
        keepOneMatchOpen();
    } else if (type == kinds::kCreateMatch && msgId == createId) {
        // Cleared first, since keepOneMatchOpen() does nothing while a request is out. If the
        // create failed, the call below tries again, held back by createSpacing.
        createId = 0;
        if (ok && match) {
            takeMatch(*match);
        }
        keepOneMatchOpen();
    } else if (type == kinds::kSubmitMatch) {
        auto pending = pendingTurns.find(msgId);
        if (pending == pendingTurns.end()) {
            return;
        }
        // Erased before takeMatch(), because schedule() refuses a match that still has a pending
        // turn.
        pendingTurns.erase(pending);
        if (ok && match) {
            takeMatch(*match);
        } else if (!ok) {
            botLog("turn refused: " + stringMember(reply, members::kMsg));
            // Fetches the matches afresh: if it is still the bot's turn, takeMatch() schedules
            // another try from the server's state.
            send(BotRequests::getMatches(nextMessageId(), userId));
        }
    }
}

void PracticeBot::onPush(const rapidjson::Document& push) {
    std::string type = stringMember(push, members::kType);
    std::string pushId = stringMember(push, members::kPushId);
    if (!pushId.empty() && loggedIn) {
        send(BotRequests::pushResponse(nextMessageId(), userId, pushId));
    }
    if (!push.HasMember(members::kMatch)) {
        return;
    }
    std::optional<ClientMatch> match = ClientMatch::fromJson(push[members::kMatch]);
    if (!match) {
        return;
    }
    // The opponent has left, so the bot forgets the match and leaves it too.
    if (type == kinds::kLeaveMatch) {
        matches.erase(match->id);
        send(BotRequests::leave(nextMessageId(), userId, match->id));
        return;
    }
    takeMatch(*match);
    // The joined match was the one waiting for an opponent, so another has to be opened.
    if (type == kinds::kJoinMatch) {
        keepOneMatchOpen();
    }
}

// Entry point for every match state, from lists, replies and pushes alike. The newest state
// replaces the stored one, and a match the bot has no seat in is ignored.
void PracticeBot::takeMatch(const ClientMatch& match) {
    if (match.getSeatOf(userId) < 0) {
        return;
    }
    if (match.isOver()) {
        // Nothing more to play: take it off the bot's list.
        matches.erase(match.id);
        send(BotRequests::leave(nextMessageId(), userId, match.id));
        return;
    }
    matches[match.id] = match;
    // Its first move waits for the opponent: the join push brings it back here.
    if (match.players.size() >= 2 && match.isTurnOf(userId)) {
        schedule(match.id);
    }
}

// Makes sure one match with the bot as its only player is waiting, unless a create request is out
// or maxMatches is reached. It may be called at any time, as it checks everything afresh.
void PracticeBot::keepOneMatchOpen() {
    if (!loggedIn || createId != 0 || matches.size() >= settings.maxMatches) {
        return;
    }
    for (const auto& [id, match] : matches) {
        if (match.players.size() == 1 && match.players[0] == userId) {
            return; // one is open already
        }
    }
    auto now = std::chrono::steady_clock::now();
    // Too early: comes back when the spacing is over. With 2000 ms of spacing and the last create
    // 500 ms ago, it waits 1500 ms.
    if (now - lastCreate < settings.createSpacing) {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(settings.createSpacing -
                                                                          (now - lastCreate));
        later(wait, [this] { keepOneMatchOpen(); });
        return;
    }
    lastCreate = now;
    createId = nextMessageId();
    send(BotRequests::createAuto(createId, userId, BotRequests::randomLetters(random)));
}

// Starts one think timer per turn, however many messages report that turn.
void PracticeBot::schedule(const std::string& matchId) {
    if (scheduled[matchId]) {
        return;
    }
    for (const auto& [id, turn] : pendingTurns) {
        if (turn.matchId == matchId) {
            return; // already played, waiting for the answer
        }
    }
    scheduled[matchId] = true;
    later(settings.thinkTime, [this, matchId] {
        // Removed before playing, so that the match's next turn can be scheduled.
        scheduled.erase(matchId);
        play(matchId);
    });
}

void PracticeBot::play(const std::string& matchId) {
    auto it = matches.find(matchId);
    // Checked again because the match may have ended or moved on, or the connection dropped,
    // during the think time.
    if (!loggedIn || it == matches.end() || it->second.players.size() < 2 ||
        !it->second.isTurnOf(userId)) {
        return;
    }
    const ClientMatch& match = it->second;
    std::vector<std::string> candidates = finder.findSpellable(match.letters);
    LevelChooser chooser(finder, settings.commonWords);
    BotMove move = chooser.choose(settings.level, match.letters, match.getStatesFor(userId),
                                  candidates, match.getPlayedWords(), random);
    // The turn keeps its own copy of the match, so a resend goes out with the same board, word and
    // tiles even if matches has changed since.
    sendTurn(nextMessageId(), PendingTurn{matchId, move.word, move.tiles, match});
}

void PracticeBot::sendTurn(int64_t msgId, const PendingTurn& turn) {
    // Recorded before sending, so a turn that can't go out now is sent after the next login.
    pendingTurns[msgId] = turn;
    send(BotRequests::submit(msgId, userId, turn.match, turn.word, turn.tiles));
}
