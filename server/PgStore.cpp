/*
 * Stores users, matches, turns and pushes in PostgreSQL over a single connection. Requests are
 * grouped into batches: a batch is one transaction, and each request in it runs behind a
 * savepoint, so one that fails is undone without losing the others. Lookups try the cache first
 * and writes update it once the database has accepted them; it is told to forget when the
 * transaction ends. Statement failures are not returned by the lookups and writes but gathered in
 * `requestFailed`, which endRequest turns into a rollback.
 */
#include "PgStore.h"

#include "Log.h"
#include "PgSchema.h"
#include "RecordText.h"
#include "process/RandomId.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

struct Statement {
    const char* name;
    const char* sql;
};

// Prepared by name on each new connection. The callers of run() pass their parameters by position,
// so the order of $1, $2 and so on, and of the columns selected, must match the code that uses
// them.
const Statement kStatements[] = {
    {"find_user", "SELECT id, nickname, key_hash FROM users WHERE id = $1"},
    {"insert_user", "INSERT INTO users (id, nickname, key_hash, created) VALUES ($1, $2, $3, $4)"},
    {"set_nickname", "UPDATE users SET nickname = $2 WHERE id = $1"},
    // The lock makes every other server wait for this batch before it reads
    // the match, so no two change it at once. A statement that waited for the
    // lock sees the locked row as it is now but the joined turns as they were
    // when it began: `turn_count` tells when they must be read again.
    {"find_match",
     "SELECT m.id, m.letters, m.states, m.player0, m.player1, m.automatic, m.left_by, "
     "m.hidden0, m.hidden1, m.changed, m.turn_count, t.user_id, t.word, t.tiles, t.states, "
     "m.created, m.move_deadline, m.alarm_at "
     "FROM matches m LEFT JOIN turns t ON t.match_id = m.id WHERE m.id = $1 ORDER BY t.seq "
     "FOR UPDATE OF m"},
    {"find_turns", "SELECT user_id, word, tiles, states FROM turns WHERE match_id = $1 "
                   "ORDER BY seq"},
    // A match another server is joining right now is passed over, not waited
    // for: it may be taken, and the next one is as good.
    {"find_waiting", "SELECT id FROM matches WHERE player1 IS NULL AND automatic = 1 AND "
                     "left_by IS NULL AND player0 <> $1 AND strpos(states, '0') > 0 "
                     "AND created >= $2 ORDER BY seq LIMIT $3 FOR UPDATE SKIP LOCKED"},
    {"find_own_waiting", "SELECT id FROM matches WHERE player1 IS NULL AND automatic = 1 AND "
                         "left_by IS NULL AND player0 = $1 AND strpos(states, '0') > 0 "
                         "AND created >= $2 ORDER BY seq LIMIT 1"},
    {"count_own", "SELECT (SELECT COUNT(*) FROM matches WHERE player0 = $1 AND left_by IS NULL "
                  "AND strpos(states, '0') > 0 AND (automatic = 1 OR created >= $2 OR "
                  "turn_count >= 2)) + (SELECT COUNT(*) FROM matches WHERE player1 = $1 AND "
                  "left_by IS NULL AND strpos(states, '0') > 0 AND (automatic = 1 OR "
                  "turn_count >= 2))"},
    {"count_invitations", "SELECT COUNT(*) FROM matches WHERE player1 = $2 AND player0 = $1 "
                          "AND automatic = 0 AND left_by IS NULL AND strpos(states, '0') > 0 "
                          "AND created >= $3 AND turn_count < 2"},
    {"count_unanswered", "SELECT COUNT(*) FROM matches WHERE player1 = $1 AND automatic = 0 "
                         "AND left_by IS NULL AND strpos(states, '0') > 0 AND created >= $2 "
                         "AND turn_count < 2"},
    {"played_against", "SELECT COUNT(*) FROM (SELECT 1 FROM matches m JOIN turns t ON "
                       "t.match_id = m.id WHERE t.user_id = $1 AND ((m.player0 = $1 AND "
                       "m.player1 = $2) OR (m.player0 = $2 AND m.player1 = $1)) LIMIT 1) AS found"},
    // A match another server's sweep holds is that server's to handle.
    {"find_due", "SELECT id FROM matches WHERE alarm_at > 0 AND alarm_at <= $1 ORDER BY "
                 "alarm_at LIMIT $2 FOR UPDATE SKIP LOCKED"},
    // Read when asked, not when the transaction began: a turn that waited
    // for its match's lock is judged by the time it got it.
    {"database_time", "SELECT floor(extract(epoch FROM clock_timestamp()))::bigint"},
    {"list_matches", "SELECT id FROM matches WHERE (player0 = $1 AND hidden0 = 0) OR "
                     "(player1 = $1 AND hidden1 = 0) ORDER BY changed"},
    {"insert_match", "INSERT INTO matches (id, letters, states, player0, player1, automatic, "
                     "left_by, hidden0, hidden1, changed, created, move_deadline, alarm_at) VALUES "
                     "($1, $2, $3, $4, $5, $6, $7, $8, $9, nextval('match_changes'), $10, $11, "
                     "$12) RETURNING changed"},
    {"update_match", "UPDATE matches SET states = $2, player1 = $3, left_by = $4, hidden0 = $5, "
                     "hidden1 = $6, changed = nextval('match_changes'), move_deadline = $7, "
                     "alarm_at = $8 WHERE id = $1 RETURNING changed"},
    {"append_turn", "WITH turn AS (INSERT INTO turns (match_id, seq, user_id, word, tiles, "
                    "states) VALUES ($1, $2, $3, $4, $5, $6)) UPDATE matches SET states = $7, "
                    "turn_count = $2, changed = nextval('match_changes'), move_deadline = $8, "
                    "alarm_at = $9 WHERE id = $1 RETURNING changed"},
    {"add_push", "INSERT INTO pushes (user_id, match_id, kind, created) VALUES ($1, $2, $3, $4) "
                 "RETURNING id"},
    {"pending_pushes", "SELECT id, match_id, kind FROM pushes WHERE user_id = $1 ORDER BY id"},
    {"pending_pushes_after", "SELECT id, match_id, kind FROM pushes WHERE user_id = $1 AND "
                             "id > $2 ORDER BY id LIMIT $3"},
    {"remove_push", "DELETE FROM pushes WHERE id = $2 AND user_id = $1"},
    {"remove_pushes", "DELETE FROM pushes WHERE user_id = $1 AND match_id = $2"},
    {"announce", "SELECT pg_notify($1, payload) FROM unnest($2::text[]) AS payload"},
};

// A notification carries at most 8000 bytes.
constexpr size_t kMaxPayload = 7999;

// Seconds since the epoch as text, because run() sends its parameters in text form.
std::string now() {
    return std::to_string(static_cast<int64_t>(std::time(nullptr)));
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

// One element of an array literal, quoted so any text is taken as it is.
void appendArrayElement(std::string& array, const std::string& text) {
    // The array must already hold its opening brace: a size of 1 means no element precedes this
    // one. Starting from {, adding a and then b gives {"a","b" and the caller closes it.
    array += array.size() > 1 ? ",\"" : "\"";
    for (char c : text) {
        // Quotes and backslashes are the two characters with a meaning inside a quoted element, so
        // x"y goes in as "x\"y".
        if (c == '"' || c == '\\') {
            array += '\\';
        }
        array += c;
    }
    array += '"';
}

} // namespace

// The order matters: the layout is upgraded before the statements are prepared, because the server
// refuses to prepare a statement that names a missing table or column. On an early return the
// store's destructor closes the connection.
Expected<std::unique_ptr<PgStore>> PgStore::open(const std::string& uri) {
    using Result = Expected<std::unique_ptr<PgStore>>;
    std::unique_ptr<PgStore> store(new PgStore());
    store->uri = uri;
    // Heads each payload that announcePushes sends, so a notification tells which store it came
    // from.
    store->origin = makeRandomId();
    Outcome connected = store->connect();
    if (!connected) {
        return Result::failure(connected.getError());
    }
    Expected<int> version = upgradePgSchema(store->connection);
    if (!version) {
        return Result::failure(version.getError());
    }
    store->schemaVersion = *version;
    Outcome prepared = store->prepareStatements();
    if (!prepared) {
        return Result::failure(prepared.getError());
    }
    return store;
}

PGconn* PgStore::connectTo(const std::string& uri) {
    std::string timeout = std::to_string(kConnectSeconds);
    // The URI comes after the default, so a timeout it names wins.
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), uri.c_str(), nullptr};
    // The last argument asks libpq to expand `dbname` as a connection string, which is what lets a
    // whole URI stand there.
    return PQconnectdbParams(keywords, values, 1);
}

PgStore::~PgStore() {
    PQfinish(connection);
}

// Replaces the connection, and with it the session's prepared statements and settings. Whoever
// calls this must prepare the statements again before using run(), as open() and reconnect() do.
Outcome PgStore::connect() {
    PQfinish(connection);
    connection = connectTo(uri);
    // A failed attempt still yields a connection object, which holds the message and is freed by
    // the next connect() or the destructor.
    if (PQstatus(connection) != CONNECTION_OK) {
        // libpq's message names the host and the reason, never the password.
        return Outcome::failure(std::string("cannot connect to the database: ") +
                                PQerrorMessage(connection));
    }
    // An acknowledged turn must outlive a crash of the database server too,
    // whatever the role or database says by default.
    PgResult set(
        PQexec(connection, "SET synchronous_commit = on; SET client_min_messages = warning"));
    // Both settings went in one call, which stops at the first error, so this one result answers
    // for the two of them.
    if (!set.is(PGRES_COMMAND_OK)) {
        return Outcome::failure(std::string("cannot configure the database: ") +
                                PQerrorMessage(connection));
    }
    return succeeded();
}

Outcome PgStore::prepareStatements() {
    for (const Statement& statement : kStatements) {
        // No parameter types are given, so the server infers them from how each statement uses its
        // parameters.
        PgResult prepared(PQprepare(connection, statement.name, statement.sql, 0, nullptr));
        if (!prepared.is(PGRES_COMMAND_OK)) {
            return Outcome::failure(std::string("cannot prepare a database statement: ") +
                                    PQerrorMessage(connection));
        }
    }
    return succeeded();
}

// Marks the request as failed when a result is not of the expected kind. Only the first failure of
// a request is logged: after it PostgreSQL rejects further statements in the transaction, and
// those errors would bury the cause.
bool PgStore::check(const PgResult& result, ExecStatusType expected) {
    if (result.is(expected)) {
        return true;
    }
    if (!requestFailed) {
        const char* message = result.get() ? PQresultErrorMessage(result.get()) : "";
        Log::line(std::string("database error: ") +
                  (*message ? message : PQerrorMessage(connection)));
    }
    requestFailed = true;
    return false;
}

// Runs a prepared statement, putting the request's savepoint in front of it if none has been set
// yet. A null parameter becomes SQL NULL. The arrays only borrow the strings, so these must live
// until the call returns, and there may be at most 16 of them; insert_match passes 12.
PgResult PgStore::run(const char* name, std::initializer_list<const std::string*> parameters,
                      ExecStatusType expected) {
    const char* values[16];
    int lengths[16];
    int count = 0;
    for (const std::string* parameter : parameters) {
        values[count] = parameter ? parameter->c_str() : nullptr;
        lengths[count] = parameter ? static_cast<int>(parameter->size()) : 0;
        ++count;
    }
    if (!savepointPending) {
        PgResult result(PQexecPrepared(connection, name, count, values, lengths, nullptr, 0));
        check(result, expected);
        return result;
    }
    // The request's savepoint (and the release of the last one) go ahead of
    // its first statement in one pipeline: one round trip, not three.
    savepointPending = false;
    if (!PQenterPipelineMode(connection)) {
        // The empty result goes through check() so that the request counts as failed although
        // nothing was sent.
        PgResult failed;
        check(failed, expected);
        return failed;
    }
    // An earlier request of this batch left its savepoint behind. The first request sends
    // SAVEPOINT and its statement; the second sends RELEASE, SAVEPOINT and its statement, so
    // savepoints do not pile up over a long batch.
    bool release = savepointOpen;
    savepointOpen = true;
    if (release) {
        PQsendQueryParams(connection, "RELEASE SAVEPOINT request", 0, nullptr, nullptr, nullptr,
                          nullptr, 0);
    }
    PQsendQueryParams(connection, "SAVEPOINT request", 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQsendQueryPrepared(connection, name, count, values, lengths, nullptr, 0);
    // Ends the pipeline and flushes it. If one of its statements fails, the server skips those
    // after it up to this point.
    PQpipelineSync(connection);
    // In a pipeline each statement's results are followed by a null, which has to be read before
    // the next statement's results can be reached.
    auto take = [&] {
        PgResult taken(PQgetResult(connection));
        if (taken.get()) {
            PgResult(PQgetResult(connection)); // the end of that statement's results
        }
        return taken;
    };
    bool set = true;
    if (release) {
        set = check(take(), PGRES_COMMAND_OK);
    }
    // check(take()) stands first so the result is read even when the release failed; the other way
    // round, && would skip it and the results would no longer match their statements.
    set = check(take(), PGRES_COMMAND_OK) && set;
    PgResult result = take();
    // Without a savepoint the statement was skipped as well, and the request is already marked as
    // failed.
    if (set) {
        check(result, expected);
    }
    // Reads on to the sync marker, because libpq refuses to leave pipeline mode while results are
    // still waiting.
    for (PgResult rest(PQgetResult(connection)); rest.get() && !rest.is(PGRES_PIPELINE_SYNC);
         rest = PgResult(PQgetResult(connection))) {
    }
    PQexitPipelineMode(connection);
    return result;
}

PgResult PgStore::runText(const char* sql, ExecStatusType expected) {
    PgResult result(PQexec(connection, sql));
    check(result, expected);
    return result;
}

// The new session knows none of the prepared statements, so both parts must succeed before the
// link can be used.
Outcome PgStore::reconnect() {
    Outcome reconnected = connect();
    if (reconnected) {
        reconnected = prepareStatements();
    }
    if (reconnected) {
        Log::line("reconnected to the database");
    }
    return reconnected;
}

Outcome PgStore::beginBatch() {
    commitUnknown = false;
    if (PQstatus(connection) != CONNECTION_OK) {
        // The database went away and may be back: start over on a new link.
        Outcome reconnected = reconnect();
        if (!reconnected) {
            return reconnected;
        }
    }
    PgResult begun(PQexec(connection, "BEGIN"));
    // Only a broken link earns a second try. A BEGIN refused on a working connection is reported
    // as it is.
    if (!begun.is(PGRES_COMMAND_OK) && PQstatus(connection) != CONNECTION_OK) {
        // A link that broke since its last use (the database restarted)
        // shows only now.
        Outcome reconnected = reconnect();
        if (!reconnected) {
            return reconnected;
        }
        begun = PgResult(PQexec(connection, "BEGIN"));
    }
    if (!begun.is(PGRES_COMMAND_OK)) {
        return Outcome::failure(PQerrorMessage(connection));
    }
    inBatch = true;
    // A new transaction has no savepoints, so the batch's first request must not try to release
    // one.
    savepointOpen = false;
    return succeeded();
}

Outcome PgStore::commitBatch() {
    inBatch = false;
    savepointOpen = false;
    // The commit gives up the row locks, after which other servers may change what was read here.
    cache.forget();
    // The transaction's number, if it wrote anything, is how its fate is
    // found out should the link break before COMMIT is answered.
    PgResult number(PQexec(connection, "SELECT txid_current_if_assigned()"));
    // Empty when the transaction wrote nothing or had already failed. In neither case is there a
    // commit whose fate could be in doubt.
    std::string transaction =
        number.is(PGRES_TUPLES_OK) && number.getRowCount() == 1 && !number.isNull(0, 0)
            ? number.getText(0, 0)
            : "";
    PgResult committed(PQexec(connection, "COMMIT"));
    // A transaction that failed answers COMMIT with ROLLBACK.
    if (!committed.is(PGRES_COMMAND_OK) || std::string(committed.getCommandStatus()) != "COMMIT") {
        std::string message = PQerrorMessage(connection);
        // Only a transaction that wrote something and lost its link is uncertain: the server may
        // have committed before the answer got lost. Any other failure is a definite one.
        if (!transaction.empty() && PQstatus(connection) != CONNECTION_OK) {
            Log::line("the link to the database broke during a commit (" + message +
                      "); finding out whether it was made");
            return findCommitOutcome(transaction);
        }
        Log::line("database commit failed: " + message);
        if (PQtransactionStatus(connection) != PQTRANS_IDLE) {
            PgResult(PQexec(connection, "ROLLBACK"));
        }
        // When the server answers COMMIT with ROLLBACK there is no error, so the message can be
        // empty and gets a text here.
        return Outcome::failure(message.empty() ? "the transaction was rolled back" : message);
    }
    return succeeded();
}

// Asks the database, over a fresh link, what became of a transaction whose COMMIT went unanswered.
// It tries at least once and then every 200 ms until the deadline, which is tested between
// attempts, so a slow connection attempt can carry it past that time.
Outcome PgStore::findCommitOutcome(const std::string& transaction) {
    auto deadline = std::chrono::steady_clock::now() + kOutcomeDeadline;
    const char* values[] = {transaction.c_str()};
    for (;;) {
        if (reconnect()) {
            PgResult status(PQexecParams(connection, "SELECT txid_status($1::bigint)", 1, nullptr,
                                         values, nullptr, nullptr, 0));
            std::string fate =
                status.is(PGRES_TUPLES_OK) && status.getRowCount() == 1 ? status.getText(0, 0) : "";
            if (fate == "committed") {
                Log::line("the commit was made");
                return succeeded();
            }
            if (fate == "aborted") {
                Log::line("the commit was not made");
                return Outcome::failure("the transaction was rolled back");
            }
            // "in progress": the old link's server process is still at it.
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    Log::line("whether the commit was made could not be found out");
    // Tells this failure apart from a commit known to have been rolled back: the writes may be in
    // the database. The next beginBatch clears it.
    commitUnknown = true;
    return Outcome::failure("the commit's outcome is unknown");
}

// Tests the database by running an empty batch through the same begin and commit as real ones,
// including the reconnection in beginBatch.
Outcome PgStore::probe(bool write) {
    Outcome began = beginBatch();
    if (began && write) {
        // Taking a transaction number makes the commit a durable write.
        PgResult number(PQexec(connection, "SELECT txid_current()"));
        if (!number.is(PGRES_TUPLES_OK)) {
            began = Outcome::failure(PQerrorMessage(connection));
        }
    }
    Outcome committed = began ? commitBatch() : began;
    if (!committed) {
        rollbackBatch();
    }
    return committed;
}

// May follow a failed beginBatch or commitBatch as well: ROLLBACK is sent only if libpq does not
// report the connection as idle.
void PgStore::rollbackBatch() {
    inBatch = false;
    savepointOpen = false;
    cache.forget();
    if (PQtransactionStatus(connection) != PQTRANS_IDLE) {
        PgResult(PQexec(connection, "ROLLBACK"));
    }
}

void PgStore::beginRequest() {
    // Cleared before BEGIN runs below, so that a failure to begin still counts against this
    // request.
    requestFailed = false;
    cache.beginRequest();
    // Outside a batch the request gets a transaction of its own, which endRequest commits.
    if (!inBatch) {
        runText("BEGIN", PGRES_COMMAND_OK);
        ownTransaction = true;
    }
    // Set with the request's first statement, in the same round trip.
    savepointPending = true;
}

// Keeps or undoes the request's writes. A failed statement overrides `keep`, and the cache is told
// the same decision, so it does not hold on to values the database has dropped.
void PgStore::endRequest(bool keep) {
    cache.endRequest(keep && !requestFailed);
    if (savepointPending) {
        savepointPending = false; // the request ran no statement: nothing to undo
    } else if (!keep || requestFailed) {
        // Rolling back to a savepoint also makes a failed transaction usable again, so the batch's
        // later requests can go on. The savepoint itself stays, which is why the next request can
        // still release it.
        PgResult(PQexec(connection, "ROLLBACK TO SAVEPOINT request"));
    }
    if (ownTransaction) {
        PgResult(PQexec(connection, "COMMIT"));
        ownTransaction = false;
        savepointOpen = false;
        cache.forget();
    }
}

std::optional<StoredUser> PgStore::findUser(const std::string& id) {
    if (const StoredUser* cached = cache.findUser(id)) {
        return *cached;
    }
    PgResult found = run("find_user", {&id}, PGRES_TUPLES_OK);
    // A failed query has no rows either, so an absent user and a database error look alike here;
    // `requestFailed` tells them apart.
    if (found.getRowCount() == 0) {
        return std::nullopt;
    }
    StoredUser user{found.getText(0, 0), found.getText(0, 1), found.getText(0, 2)};
    cache.putUser(user);
    return user;
}

void PgStore::insertUser(const StoredUser& user) {
    std::string created = now();
    PgResult done =
        run("insert_user", {&user.id, &user.nickname, &user.keyHash, &created}, PGRES_COMMAND_OK);
    if (done.is(PGRES_COMMAND_OK)) {
        cache.putUser(user);
    }
}

void PgStore::setNickname(const std::string& id, const std::string& nickname) {
    // Read first because the cache takes whole records, while the update carries just the
    // nickname. An unknown id updates no row and still succeeds, so `user` is tested again before
    // caching.
    std::optional<StoredUser> user = findUser(id);
    PgResult done = run("set_nickname", {&id, &nickname}, PGRES_COMMAND_OK);
    if (done.is(PGRES_COMMAND_OK) && user) {
        user->nickname = nickname;
        cache.putUser(*user);
    }
}

// Reads a match with its turns and locks its row until the transaction ends. Gives none when the
// match is absent, a statement fails or the stored text cannot be decoded.
std::optional<StoredMatch> PgStore::findMatch(const std::string& id) {
    if (const StoredMatch* cached = cache.findMatch(id)) {
        return *cached;
    }
    PgResult rows = run("find_match", {&id}, PGRES_TUPLES_OK);
    if (rows.getRowCount() == 0) {
        return std::nullopt;
    }
    // Each joined row repeats the match's columns, so these are taken from row 0. The turn's
    // columns are 11 to 14, and three turns make three rows.
    StoredMatch match;
    match.id = rows.getText(0, 0);
    match.letters = rows.getText(0, 1);
    bool intact = decodeStates(rows.getText(0, 2), match.states);
    match.players.push_back(rows.getText(0, 3));
    if (!rows.isNull(0, 4)) {
        match.players.push_back(rows.getText(0, 4));
    }
    match.automatic = rows.getInt(0, 5) != 0;
    match.leftBy = rows.isNull(0, 6) ? "" : rows.getText(0, 6);
    match.hidden = {rows.getInt(0, 7) != 0, rows.getInt(0, 8) != 0};
    match.changed = rows.getInt(0, 9);
    match.created = rows.getInt(0, 15);
    match.moveDeadline = rows.getInt(0, 16);
    match.alarmAt = rows.getInt(0, 17);
    // `first` is the column where a turn begins: 11 in the joined rows, 0 in those of find_turns.
    // Earlier turns are cleared, since a second reading replaces the first.
    auto readTurns = [&](const PgResult& from, int first) {
        match.turns.clear();
        for (int row = 0; intact && row < from.getRowCount(); ++row) {
            if (from.isNull(row, first)) {
                break; // no turns: the one row of the outer join
            }
            PlayedTurn turn;
            turn.userId = from.getText(row, first);
            turn.word = from.getText(row, first + 1);
            intact = decodeTiles(from.getText(row, first + 2), turn.tiles) &&
                     decodeStates(from.getText(row, first + 3), turn.statesAfter);
            match.turns.push_back(std::move(turn));
        }
    };
    readTurns(rows, 11);
    // If `turn_count` is 3 but the join brought 2 turns, they are read again by a new statement,
    // which sees what was committed before the lock was granted.
    if (intact && static_cast<int64_t>(match.turns.size()) != rows.getInt(0, 10)) {
        // Another server added turns while this one waited for the lock.
        PgResult turns = run("find_turns", {&id}, PGRES_TUPLES_OK);
        if (!turns.is(PGRES_TUPLES_OK)) {
            return std::nullopt;
        }
        readTurns(turns, 0);
    }
    if (!intact) {
        if (!requestFailed) {
            Log::line("database error: match " + id + " is damaged");
        }
        // Marks the request as failed, so that a damaged match is not taken for a missing one and
        // the request's writes are undone.
        requestFailed = true;
        return std::nullopt;
    }
    cache.putMatch(match);
    return match;
}

namespace {

std::vector<std::string> readIds(const PgResult& found) {
    std::vector<std::string> ids;
    for (int row = 0; row < found.getRowCount(); ++row) {
        ids.push_back(found.getText(row, 0));
    }
    return ids;
}

std::vector<StoredPush> readPushes(const PgResult& found, const std::string& userId) {
    std::vector<StoredPush> pushes;
    for (int row = 0; row < found.getRowCount(); ++row) {
        pushes.push_back(
            StoredPush{found.getInt(row, 0), userId, found.getText(row, 1), found.getText(row, 2)});
    }
    return pushes;
}

} // namespace

// The matches found stay locked until the transaction ends, so another server looking meanwhile
// passes over them.
std::vector<std::string> PgStore::findWaitingMatches(const std::string& userId,
                                                     int64_t createdSince, size_t limit) {
    std::string since = std::to_string(createdSince);
    std::string most = std::to_string(limit);
    return readIds(run("find_waiting", {&userId, &since, &most}, PGRES_TUPLES_OK));
}

std::optional<std::string> PgStore::findOwnWaitingMatch(const std::string& userId,
                                                        int64_t createdSince) {
    std::string since = std::to_string(createdSince);
    std::vector<std::string> ids =
        readIds(run("find_own_waiting", {&userId, &since}, PGRES_TUPLES_OK));
    if (ids.empty()) {
        return std::nullopt;
    }
    return ids[0];
}

// Gives 0 when the query fails, so a count of 0 is only to be relied on while `requestFailed` is
// unset.
size_t PgStore::readCount(const char* name, std::initializer_list<const std::string*> parameters) {
    PgResult found = run(name, parameters, PGRES_TUPLES_OK);
    return found.getRowCount() == 1 ? static_cast<size_t>(found.getInt(0, 0)) : 0;
}

// Counts the user's unfinished matches. An invitation they sent counts while it is no older than
// `invitedSince` or once it has two turns; one they received counts only from its second turn.
// Automatic matches count on either side, whatever their age.
size_t PgStore::countOwnMatches(const std::string& userId, int64_t invitedSince) {
    std::string since = std::to_string(invitedSince);
    return readCount("count_own", {&userId, &since});
}

size_t PgStore::countWaitingInvitations(const std::string& senderId, const std::string& userId,
                                        int64_t invitedSince) {
    std::string since = std::to_string(invitedSince);
    return readCount("count_invitations", {&senderId, &userId, &since});
}

size_t PgStore::countUnansweredInvitations(const std::string& userId, int64_t invitedSince) {
    std::string since = std::to_string(invitedSince);
    return readCount("count_unanswered", {&userId, &since});
}

// Asks whether `userId` has made a turn in a match between the two, so the answer can differ when
// the arguments are swapped. The query stops at the first such turn.
bool PgStore::hasPlayedAgainst(const std::string& userId, const std::string& otherId) {
    return readCount("played_against", {&userId, &otherId}) > 0;
}

std::vector<std::string> PgStore::listMatches(const std::string& userId) {
    return readIds(run("list_matches", {&userId}, PGRES_TUPLES_OK));
}

// An `alarm_at` of 0 means no alarm. One at exactly `now` is due, the earliest come first, and
// their rows stay locked until the transaction ends.
std::vector<std::string> PgStore::findDueMatches(int64_t now, size_t limit) {
    std::string at = std::to_string(now);
    std::string most = std::to_string(limit);
    return readIds(run("find_due", {&at, &most}, PGRES_TUPLES_OK));
}

std::optional<int64_t> PgStore::readDatabaseTime() {
    PgResult found = run("database_time", {}, PGRES_TUPLES_OK);
    if (found.getRowCount() != 1) {
        return std::nullopt;
    }
    return found.getInt(0, 0);
}

void PgStore::insertMatch(StoredMatch& match) {
    std::string states = encodeStates(match.states);
    const std::string* second = match.players.size() > 1 ? &match.players[1] : nullptr;
    std::string automatic = flag(match.automatic);
    const std::string* leftBy = match.leftBy.empty() ? nullptr : &match.leftBy;
    std::string hidden0 = flag(match.hidden[0]);
    std::string hidden1 = flag(match.hidden[1]);
    // 0 stands for a time not yet set. It is filled in on the caller's match, so the cached copy
    // and the caller agree with the row.
    if (match.created == 0) {
        match.created = static_cast<int64_t>(std::time(nullptr));
    }
    std::string created = std::to_string(match.created);
    std::string deadline = std::to_string(match.moveDeadline);
    std::string alarm = std::to_string(match.alarmAt);
    PgResult done = run("insert_match",
                        {&match.id, &match.letters, &states, &match.players.at(0), second,
                         &automatic, leftBy, &hidden0, &hidden1, &created, &deadline, &alarm},
                        PGRES_TUPLES_OK);
    // The statement returns the new `changed` number, hence the check for one row rather than for
    // a plain success. On failure the caller's match keeps its old number and the cache is left
    // alone.
    if (done.getRowCount() == 1) {
        match.changed = done.getInt(0, 0);
        cache.putMatch(match);
    }
}

// Writes the parts that change in play: states, second player, who left, hidden flags and times.
// Letters, the automatic flag and turns are not written, so a change to those would reach the
// cache but not the database.
void PgStore::updateMatch(StoredMatch& match) {
    std::string states = encodeStates(match.states);
    const std::string* second = match.players.size() > 1 ? &match.players[1] : nullptr;
    const std::string* leftBy = match.leftBy.empty() ? nullptr : &match.leftBy;
    std::string hidden0 = flag(match.hidden[0]);
    std::string hidden1 = flag(match.hidden[1]);
    std::string deadline = std::to_string(match.moveDeadline);
    std::string alarm = std::to_string(match.alarmAt);
    PgResult done = run("update_match",
                        {&match.id, &states, second, leftBy, &hidden0, &hidden1, &deadline, &alarm},
                        PGRES_TUPLES_OK);
    if (done.getRowCount() == 1) {
        match.changed = done.getInt(0, 0);
        cache.putMatch(match);
    }
}

// Expects the new turn to be the last in `match.turns` already, and `match` to hold the state
// after it. One statement stores the turn and updates the match, so neither can be saved without
// the other.
void PgStore::appendTurn(StoredMatch& match) {
    const PlayedTurn& turn = match.turns.back();
    // Counts from 1 and includes the new turn: the third turn gets 3, which also becomes the
    // `turn_count` that findMatch compares with the turns it reads.
    std::string seq = std::to_string(match.turns.size());
    std::string tiles = encodeTiles(turn.tiles);
    std::string after = encodeStates(turn.statesAfter);
    std::string states = encodeStates(match.states);
    std::string deadline = std::to_string(match.moveDeadline);
    std::string alarm = std::to_string(match.alarmAt);
    PgResult done =
        run("append_turn",
            {&match.id, &seq, &turn.userId, &turn.word, &tiles, &after, &states, &deadline, &alarm},
            PGRES_TUPLES_OK);
    if (done.getRowCount() == 1) {
        match.changed = done.getInt(0, 0);
        cache.putMatch(match);
    }
}

// Returns the new push's id, or 0 when it could not be stored.
int64_t PgStore::addPush(const std::string& userId, const std::string& matchId,
                         const std::string& kind) {
    std::string created = now();
    PgResult done = run("add_push", {&userId, &matchId, &kind, &created}, PGRES_TUPLES_OK);
    return done.getRowCount() == 1 ? done.getInt(0, 0) : 0;
}

std::vector<StoredPush> PgStore::pendingPushes(const std::string& userId) {
    return readPushes(run("pending_pushes", {&userId}, PGRES_TUPLES_OK), userId);
}

// Reads one page in order of id. Passing the last id received as `afterId` gives the next page.
std::vector<StoredPush> PgStore::pendingPushes(const std::string& userId, int64_t afterId,
                                               size_t limit) {
    std::string after = std::to_string(afterId);
    std::string most = std::to_string(limit);
    return readPushes(run("pending_pushes_after", {&userId, &after, &most}, PGRES_TUPLES_OK),
                      userId);
}

void PgStore::removePush(const std::string& userId, int64_t pushId) {
    // The statement also compares the user, so an id belonging to someone else's push removes
    // nothing.
    std::string id = std::to_string(pushId);
    run("remove_push", {&userId, &id}, PGRES_COMMAND_OK);
}

void PgStore::removePushes(const std::string& userId, const std::string& matchId) {
    run("remove_pushes", {&userId, &matchId}, PGRES_COMMAND_OK);
}

// Sends all the pushes as one array in one statement. PostgreSQL delivers notifications when the
// transaction commits, so listeners hear nothing of a batch that was rolled back.
void PgStore::announcePushes(const std::vector<const OutgoingPush*>& pushes) {
    if (pushes.empty()) {
        return;
    }
    // "origin user\ntext"; a push too long to carry leaves its text out,
    // and its receiver gets it with their next login instead.
    std::string array = "{";
    for (const OutgoingPush* push : pushes) {
        std::string payload = origin + ' ' + push->userId + '\n';
        // With a head of 40 bytes, a text of 7959 bytes still goes along; at 7960 only the head is
        // sent.
        if (payload.size() + push->text.size() <= kMaxPayload) {
            payload += push->text;
        }
        appendArrayElement(array, payload);
    }
    array += '}';
    std::string channel = kPushChannel;
    // A failure here fails the batch's commit, as any other statement would.
    run("announce", {&channel, &array}, PGRES_TUPLES_OK);
}
