/*
 * Simulates many players against one or more servers and measures how long their turns take. run()
 * starts the players, waits for them to log in, lets them warm up, counts turns for a fixed time,
 * then closes the connections and merges the results. Each LoadPlayer is driven by its
 * connection's handlers: an answer or a push brings its match up to date, which may lead to the
 * next turn or a new match. The players share counters and the pacing clock through atomics, while
 * their latency lists are read only after the loop has stopped.
 */
#include "LoadRunner.h"

#include "BotConnection.h"
#include "BotRequests.h"

#include "process/RandomId.h"
#include "protocol/MemberNames.h"
#include "protocol/MessageKinds.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// run() sets `measuring` and `stopping` for the handlers on the loop's threads; the counters go
// the other way. It must outlive the loop's threads, as the players hold a reference.
struct Shared {
    std::atomic<int> loggedIn{0};
    std::atomic<bool> measuring{false};
    std::atomic<bool> stopping{false};
    std::atomic<uint64_t> turns{0};
    std::atomic<uint64_t> refused{0};
    std::atomic<uint64_t> failures{0};
    std::atomic<uint64_t> finished{0};
    std::atomic<int64_t> nextSlot{0}; // steady-clock nanoseconds of the next paced turn
};

// A message shaped like a turn in the middle of a match, for the echo
// baseline: the same size as what a player sends for a turn.
std::string sampleTurn() {
    ClientMatch match;
    match.id = makeRandomId();
    match.letters = "CATSDOGBIRDHENFOXPIGCOWEL";
    match.players = {makeRandomId(), makeRandomId()};
    match.nicknames = {"load-1", "load-2"};
    // Tiles are indexes into `letters`: BIRD starts at 7, after CATS (0 to 3) and DOG (4 to 6).
    // Three words against two make it the second player's turn, who plays PIG at 17 to 19.
    match.played = {{{"CATS", {0, 1, 2, 3}}, {"BIRD", {7, 8, 9, 10}}, {"FOX", {14, 15, 16}}},
                    {{"DOG", {4, 5, 6}}, {"HEN", {11, 12, 13}}}};
    return BotRequests::submit(1000, match.players[1], match, "PIG", {17, 18, 19});
}

// The handlers capture a bare `this`, so a player must stay alive until the loop has stopped.
class LoadPlayer {
public:
    // The seed depends on the index alone (17 for player 0, 7936 for player 1), so players differ
    // from each other while a player's random sequence repeats from run to run.
    LoadPlayer(int index, const LoadSettings& settings, const WordFinder* finder, Shared& shared,
               BotLoop& loop)
        : index(index), settings(settings), finder(finder), shared(shared), loop(loop),
          random(static_cast<unsigned>(index) * 7919u + 17u) {}

    void start() {
        BotConnection::Handlers handlers;
        handlers.onOpen = [this] { onOpen(); };
        handlers.onMessage = [this](std::string text) { onMessage(text); };
        handlers.onClose = [this](const std::string& reason) {
            // A closing counts as a failure only before the shutdown, when run() closes the
            // connections on purpose. The lines stop once the shared count reaches 5, so a dead
            // server does not flood the output.
            if (!shared.stopping) {
                ++shared.failures;
                if (shared.failures < 5) {
                    std::fprintf(stderr, "glyphmoor-bot: player %d lost: %s\n", index,
                                 reason.c_str());
                }
            }
        };
        // With two extra servers the divisor is 3: players 0, 1, 2 and 3 get the main server, the
        // first extra, the second extra and the main one again.
        size_t server = static_cast<size_t>(index) % (settings.moreServers.size() + 1);
        const std::string& host =
            server == 0 ? settings.host : settings.moreServers[server - 1].first;
        uint16_t port = server == 0 ? settings.port : settings.moreServers[server - 1].second;
        connection = BotConnection::open(loop, host, port, makeRandomId() + makeRandomId(),
                                         std::move(handlers));
    }

    void close() {
        if (connection) {
            connection->close();
        }
    }

    // Echo mode: the two players of a pair take turns.
    void setPartner(LoadPlayer* other) { partner = other; }
    void beginEcho() {
        connection->post([this] { sendBig(); });
    }

    std::vector<uint32_t> takeLatencies() { return std::move(latencies); }

private:
    void onOpen() {
        if (settings.mode == LoadSettings::Mode::kEcho) {
            ++shared.loggedIn;
            return;
        }
        connection->send(BotRequests::loginNew(nextId(), "load-" + std::to_string(index)));
    }

    void onMessage(const std::string& text) {
        if (shared.stopping) {
            return;
        }
        if (settings.mode == LoadSettings::Mode::kEcho) {
            onEcho(text);
            return;
        }
        rapidjson::Document message;
        message.Parse(text.c_str(), text.size());
        if (!message.IsObject() || !message.HasMember(members::kMsgId) ||
            !message[members::kMsgId].IsInt64()) {
            return;
        }
        std::string type = stringMember(message, members::kType);
        bool ok = stringMember(message, members::kStatus) == "ok";
        int64_t msgId = message[members::kMsgId].GetInt64();
        std::optional<ClientMatch> match;
        if (message.HasMember(members::kMatch)) {
            match = ClientMatch::fromJson(message[members::kMatch]);
        }

        // A push is acknowledged whatever match it concerns, but acted on only for the current
        // one: if that was left, a new match follows without a leave request; other kinds bring
        // the new state.
        if (msgId < 0) { // a push
            std::string pushId = stringMember(message, members::kPushId);
            connection->send(BotRequests::pushResponse(nextId(), userId, pushId));
            if (match && current && match->id == current->id) {
                if (type == kinds::kLeaveMatch) {
                    nextMatch(false);
                } else {
                    take(*match);
                }
            }
            return;
        }
        if (type == kinds::kUserLogin) {
            if (!ok) {
                ++shared.failures;
                return;
            }
            userId = stringMember(message[members::kUser], "user_id");
            ++shared.loggedIn;
            if (settings.mode == LoadSettings::Mode::kPlay) {
                nextMatch(false);
            }
        } else if (type == kinds::kCreateMatch) {
            if (ok && match) {
                take(*match);
            } else {
                ++shared.failures;
            }
        } else if (type == kinds::kSubmitMatch && msgId == submitId) {
            // Cleared before take(), which plays only while no submission is open.
            submitId = 0;
            // Checked when the answer arrives, so a turn sent during the warm-up but answered
            // within the window counts, and so does a refused one.
            if (shared.measuring) {
                auto elapsed =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - submitted);
                latencies.push_back(static_cast<uint32_t>(elapsed.count()));
                ++shared.turns;
            }
            if (!ok) {
                ++shared.refused;
                nextMatch(true);
                return;
            }
            if (match) {
                take(*match);
            }
        }
    }

    // Takes over the server's state and decides what follows: a new match when this one is over,
    // leaving it at the turn limit, or a turn when it is ours. submitId is non-zero from the
    // choice of a turn until its answer, pacing delay included, so a push in between does not
    // cause a second turn.
    void take(const ClientMatch& match) {
        current = match;
        if (match.isOver()) {
            shared.finished += match.state == "finished";
            nextMatch(false);
            return;
        }
        if (match.getTurnCount() >= settings.maxTurnsPerMatch) {
            nextMatch(true);
            return;
        }
        if (match.isTurnOf(userId) && submitId == 0) {
            play();
        }
    }

    void play() {
        // The spellable words are looked up once per set of letters and reused for the later turns
        // of the match.
        if (candidatesFor != current->letters) {
            candidates = finder->findSpellable(current->letters);
            candidatesFor = current->letters;
        }
        BotMove move = finder->chooseMove(current->letters, current->getStatesFor(userId),
                                          candidates, current->getPlayedWords(), 24, random);
        submitId = nextId();
        std::string text = BotRequests::submit(submitId, userId, *current, move.word, move.tiles);
        auto delay = paceDelay();
        if (delay.count() > 0) {
            connection->after(delay, [this, text = std::move(text)] { sendTurn(text); });
        } else {
            sendTurn(text);
        }
    }

    void sendTurn(const std::string& text) {
        // Stamped after the pacing delay, so the latency does not include the wait for a slot.
        submitted = Clock::now();
        connection->send(text);
    }

    // How long to wait for this player's slot in the even spread of turns.
    std::chrono::nanoseconds paceDelay() {
        if (settings.turnsPerSecond <= 0) {
            return std::chrono::nanoseconds(0);
        }
        // At 500 turns per second the interval is 2,000,000 ns. If the next slot lies 4 ms ahead,
        // this turn waits 4 ms and the slot moves on to 6 ms; if it lies in the past, the turn
        // starts now, so idle time is not made up with a burst.
        int64_t interval = static_cast<int64_t>(1e9 / settings.turnsPerSecond);
        int64_t now = Clock::now().time_since_epoch().count();
        int64_t slot = shared.nextSlot.load();
        int64_t start;
        // After a lost race compare_exchange_weak() loads the other player's value into `slot` and
        // the start is worked out again, so two turns do not claim the same slot.
        do {
            start = std::max(slot, now);
        } while (!shared.nextSlot.compare_exchange_weak(slot, start + interval));
        return std::chrono::nanoseconds(start - now);
    }

    // `leaveCurrent` is for a match that is still running; one that is finished or was left by the
    // opponent needs no leave request. With `current` empty, late pushes about the old match are
    // acknowledged and otherwise ignored.
    void nextMatch(bool leaveCurrent) {
        if (leaveCurrent && current) {
            connection->send(BotRequests::leave(nextId(), userId, current->id));
        }
        current.reset();
        submitId = 0;
        connection->send(
            BotRequests::createAuto(nextId(), userId, BotRequests::randomLetters(random)));
    }

    void sendBig() {
        if (shared.stopping) {
            return;
        }
        auto delay = paceDelay();
        if (delay.count() > 0) {
            connection->after(delay, [this] { sendTurn(bigMessage()); });
        } else {
            sendTurn(bigMessage());
        }
    }

    void onEcho(const std::string& text) {
        // Size tells the two messages apart: the echo of the big one completes this player's turn,
        // and any other is the echo of its small acknowledgement, after which its own turn starts.
        if (text.size() == bigMessage().size()) {
            if (shared.measuring) {
                auto elapsed =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - submitted);
                latencies.push_back(static_cast<uint32_t>(elapsed.count()));
                ++shared.turns;
            }
            // The opponent acknowledges, then it is their turn.
            partner->connection->post([other = partner] {
                other->connection->send(
                    BotRequests::pushResponse(2, "0123456789abcdef0123456789abcdef", "123456"));
            });
        } else {
            sendBig();
        }
    }

    static const std::string& bigMessage() {
        static const std::string text = sampleTurn();
        return text;
    }

    int64_t nextId() { return ++lastId; }

    int index;
    const LoadSettings& settings;
    const WordFinder* finder;
    Shared& shared;
    BotLoop& loop;
    std::mt19937 random;
    std::shared_ptr<BotConnection> connection;
    LoadPlayer* partner = nullptr;
    std::string userId;
    int64_t lastId = 1;
    std::optional<ClientMatch> current;
    std::string candidatesFor;
    std::vector<std::string> candidates;
    int64_t submitId = 0;
    Clock::time_point submitted;
    std::vector<uint32_t> latencies;
};

// Reorders `values`. For 200 latencies and 0.50 the index is 100, the 101st smallest; the cap
// keeps a fraction of 1 within the list. Microseconds become milliseconds, and an empty list gives
// 0.
double percentile(std::vector<uint32_t>& values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[at] / 1000.0;
}

} // namespace

LoadRunner::LoadRunner(const LoadSettings& settings, const WordFinder* finder)
    : settings(settings), finder(finder) {}

LoadReport LoadRunner::run(const std::function<void(int)>& onReady) {
    Shared shared;
    BotLoop loop;
    // Comes before the players are built; on failure no thread has been started and the report
    // holds its defaults.
    if (Outcome secured = loop.useTls(settings.tls); !secured) {
        std::fprintf(stderr, "glyphmoor-bot: %s\n", secured.getError().c_str());
        return {};
    }
    loop.start(settings.threads);
    std::vector<std::unique_ptr<LoadPlayer>> players;
    for (int i = 0; i < settings.players; ++i) {
        players.push_back(std::make_unique<LoadPlayer>(i, settings, finder, shared, loop));
    }
    if (settings.mode == LoadSettings::Mode::kEcho) {
        // Pairs are 0 and 1, 2 and 3 and so on; with an odd count the last player connects but
        // gets no turn. Done before start(), so no handler runs while partners are being set.
        for (size_t i = 0; i + 1 < players.size(); i += 2) {
            players[i]->setPartner(players[i + 1].get());
            players[i + 1]->setPartner(players[i].get());
        }
    }
    // Connect in waves so the listener's backlog never overflows.
    for (size_t i = 0; i < players.size(); ++i) {
        players[i]->start();
        if (i % 250 == 249) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The wait below ends once the logins and failures together reach the number of players. The
    // deadline covers players who get no answer: 60 seconds plus half a millisecond each, so 65
    // seconds for 10000.
    auto deadline =
        Clock::now() + std::chrono::seconds(60) + std::chrono::milliseconds(settings.players / 2);
    while (shared.loggedIn + static_cast<int>(shared.failures) < settings.players &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    LoadReport report;
    report.connected = shared.loggedIn;
    if (onReady) {
        onReady(report.connected);
    }
    if (settings.mode == LoadSettings::Mode::kEcho) {
        for (size_t i = 0; i + 1 < players.size(); i += 2) {
            players[i]->beginEcho();
        }
    }

    std::this_thread::sleep_for(settings.warmup);
    shared.measuring = true;
    auto began = Clock::now();
    std::this_thread::sleep_for(settings.duration);
    shared.measuring = false;
    auto ended = Clock::now();
    // Set before the closes, so that they do not count as failures. The pause gives the closing
    // handshakes time, and stop() joins the threads, after which the players' lists can be read
    // without a lock.
    shared.stopping = true;

    for (auto& player : players) {
        player->close();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    loop.stop();

    std::vector<uint32_t> latencies;
    for (auto& player : players) {
        std::vector<uint32_t> own = player->takeLatencies();
        latencies.insert(latencies.end(), own.begin(), own.end());
    }
    report.turns = shared.turns;
    report.seconds = std::chrono::duration<double>(ended - began).count();
    report.turnsPerSecond = report.seconds > 0 ? report.turns / report.seconds : 0;
    report.p50Milliseconds = percentile(latencies, 0.50);
    report.p99Milliseconds = percentile(latencies, 0.99);
    report.refused = shared.refused;
    report.failures = shared.failures;
    report.matchesFinished = shared.finished;
    return report;
}

// The casts give %llu exactly the type it expects, as a 64-bit count may be declared as another
// type of the same size.
std::string LoadRunner::format(const LoadReport& report) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "connected=%d turns=%llu seconds=%.2f turns_per_s=%.1f p50_ms=%.3f p99_ms=%.3f "
                  "refused=%llu failures=%llu matches_finished=%llu",
                  report.connected, static_cast<unsigned long long>(report.turns), report.seconds,
                  report.turnsPerSecond, report.p50Milliseconds, report.p99Milliseconds,
                  static_cast<unsigned long long>(report.refused),
                  static_cast<unsigned long long>(report.failures),
                  static_cast<unsigned long long>(report.matchesFinished));
    return line;
}
