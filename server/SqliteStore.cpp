/*
 * Stores users, matches, turns and pending pushes in SQLite, with a RecordCache in front of the
 * lookups of single users and matches. A batch is one transaction, and a request inside it is a
 * savepoint that can be undone alone. The data methods bind a statement prepared by setUp, step
 * it, hand the result code to check and reset it. They report a database error only through
 * requestFailed, which makes endRequest undo the request; their own results are then empty,
 * partial or zero. The cache is told how requests and batches end, so that it can follow the
 * database.
 */
#include "SqliteStore.h"

#include "Log.h"
#include "RecordText.h"
#include "Schema.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Whole seconds of wall-clock time, used to fill the created columns. findDueMatches has a
// parameter of the same name that hides this function.
int64_t now() {
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace

// Kept in one object so that the destructor can finalize them all before it closes the connection.
// Several share their name with the method that runs them.
struct SqliteStore::Statements {
    SqliteStatement begin, commit, rollback, savepoint, release, rollbackTo;
    SqliteStatement findUser, insertUser, setNickname;
    SqliteStatement findMatch, findTurns, findWaiting, findOwnWaiting, listMatches, findDue;
    SqliteStatement countOwn, countInvitations, countUnanswered, playedAgainst;
    SqliteStatement insertMatch, updateMatch, updateProgress, insertTurn;
    SqliteStatement addPush, pendingPushes, pendingPushesAfter, removePush, removePushes;
};

Expected<std::unique_ptr<SqliteStore>> SqliteStore::open(const std::string& path) {
    // The constructor is private, so std::make_unique cannot reach it. If setUp fails, returning
    // destroys the store, which also closes a handle that was already opened.
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    Outcome ready = store->setUp(path);
    if (!ready) {
        return Expected<std::unique_ptr<SqliteStore>>::failure(ready.getError());
    }
    return store;
}

SqliteStore::~SqliteStore() {
    // Statements go first: sqlite3_close_v2 keeps a connection alive until its last statement is
    // finalized, and the file's lock would stay with it.
    statements.reset();
    sqlite3_close_v2(db);
}

// SQLite calls this after a commit has been written to the log, with the number of pages now in
// it. It only passes the number on; the checkpointer does its work later, when commitBatch calls
// afterCommit. `store` is the pointer given to sqlite3_wal_hook.
int SqliteStore::onLogWritten(void* store, sqlite3*, const char*, int frames) {
    static_cast<SqliteStore*>(store)->checkpointer->noteLogFrames(frames);
    return SQLITE_OK;
}

bool SqliteStore::execute(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs once, from open, and stops at the first failure. The order matters: lock, then log mode,
// then schema, then statements, because each step relies on the ones before it.
Outcome SqliteStore::setUp(const std::string& location) {
    path = location;
    // NOMUTEX leaves out SQLite's own lock around the connection, so two threads must not use this
    // store at the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message; it is null only
        // when SQLite could not allocate one.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        return Outcome::failure("cannot open the database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db, 5000);
    // Makes step return the detailed code, such as SQLITE_IOERR_FSYNC instead of plain
    // SQLITE_IOERR, so the log lines in check and commitBatch say more. Comparisons with
    // SQLITE_ROW and SQLITE_DONE are not affected.
    sqlite3_extended_result_codes(db, 1);

    // This server is the file's only user. Locking it for good keeps the
    // log's index in this process's memory instead of a shared file mapped
    // into it, whose pages a full or unwritable disk would turn into a
    // crash; it must be set before the log is first used.
    if (path != ":memory:" && !execute("PRAGMA locking_mode=EXCLUSIVE")) {
        return Outcome::failure("cannot lock the database " + path + ": " + sqlite3_errmsg(db));
    }
    // WAL lets a commit append instead of rewriting pages in place; FULL
    // makes every commit wait for the disk, which is the promise an
    // acknowledged turn makes.
    std::string journal;
    {
        SqliteStatement mode;
        if (mode.prepare(db, "PRAGMA journal_mode=WAL") && mode.step() == SQLITE_ROW) {
            journal = mode.getText(0);
        }
    }
    // A private database cannot use WAL and reports another mode, so it is let through.
    if (journal != "wal" && path != ":memory:") {
        return Outcome::failure("the database " + path + " cannot use write-ahead logging");
    }
    // These settings, foreign_keys among them, belong to the connection and have to be made on
    // every open. A negative cache_size counts KiB: 65536 KiB is 64 MiB. The size limit makes
    // SQLite cut a larger log file back once the log is reset.
    if (!execute("PRAGMA synchronous=FULL") || !execute("PRAGMA foreign_keys=ON") ||
        !execute("PRAGMA cache_size=-65536") ||
        !execute(
            ("PRAGMA journal_size_limit=" + std::to_string(Checkpointer::kKeptLogBytes)).c_str())) {
        return Outcome::failure(std::string("cannot configure the database: ") +
                                sqlite3_errmsg(db));
    }

    // Must come before the statements are prepared, since preparing looks up the tables and
    // columns they name.
    Outcome upgraded = upgradeSchema(db);
    if (!upgraded) {
        return Outcome::failure(path + ": " + upgraded.getError());
    }
    Expected<int> version = readSchemaVersion(db);
    if (!version) {
        return Outcome::failure(version.getError());
    }
    schemaVersion = *version;

    statements = std::make_unique<Statements>();
    Statements& s = *statements;
    struct Entry {
        SqliteStatement& statement;
        const char* sql;
    };
    // Pairs each statement with its SQL; a new member of Statements needs an entry here, or it
    // stays null and cannot be stepped. The ?N numbers are the indexes the methods bind, and the
    // column order is the one they read by. BEGIN IMMEDIATE takes the write lock at once, so a
    // conflict shows in beginBatch and not halfway through a batch.
    const Entry entries[] = {
        {s.begin, "BEGIN IMMEDIATE"},
        {s.commit, "COMMIT"},
        {s.rollback, "ROLLBACK"},
        {s.savepoint, "SAVEPOINT request"},
        {s.release, "RELEASE request"},
        {s.rollbackTo, "ROLLBACK TO request"},
        {s.findUser, "SELECT id, nickname, key_hash FROM users WHERE id = ?1"},
        {s.insertUser, "INSERT INTO users (id, nickname, key_hash, created) VALUES (?1, ?2, ?3, "
                       "?4)"},
        {s.setNickname, "UPDATE users SET nickname = ?2 WHERE id = ?1"},
        {s.findMatch,
         "SELECT id, letters, states, player0, player1, automatic, left_by, hidden0, "
         "hidden1, changed, created, move_deadline, alarm_at FROM matches WHERE id = ?1"},
        {s.findTurns, "SELECT user_id, word, tiles, states FROM turns WHERE match_id = ?1 ORDER "
                      "BY seq"},
        {s.findWaiting, "SELECT id FROM matches WHERE player1 IS NULL AND automatic = 1 AND "
                        "left_by IS NULL AND player0 <> ?1 AND instr(states, '0') > 0 "
                        "AND created >= ?2 ORDER BY rowid LIMIT ?3"},
        {s.findOwnWaiting, "SELECT id FROM matches WHERE player1 IS NULL AND automatic = 1 AND "
                           "left_by IS NULL AND player0 = ?1 AND instr(states, '0') > 0 "
                           "AND created >= ?2 ORDER BY rowid LIMIT 1"},
        {s.countOwn, "SELECT (SELECT COUNT(*) FROM matches WHERE player0 = ?1 AND left_by IS "
                     "NULL AND instr(states, '0') > 0 AND (automatic = 1 OR created >= ?2 OR "
                     "(SELECT COUNT(*) FROM turns WHERE match_id = matches.id) >= 2)) + (SELECT "
                     "COUNT(*) FROM matches WHERE player1 = ?1 AND left_by IS NULL AND "
                     "instr(states, '0') > 0 AND (automatic = 1 OR (SELECT COUNT(*) FROM turns "
                     "WHERE match_id = matches.id) >= 2))"},
        {s.countInvitations, "SELECT COUNT(*) FROM matches WHERE player1 = ?2 AND player0 = ?1 "
                             "AND automatic = 0 AND left_by IS NULL AND instr(states, '0') > 0 "
                             "AND created >= ?3 AND (SELECT COUNT(*) FROM turns WHERE match_id = "
                             "matches.id) < 2"},
        {s.countUnanswered, "SELECT COUNT(*) FROM matches WHERE player1 = ?1 AND automatic = 0 "
                            "AND left_by IS NULL AND instr(states, '0') > 0 AND created >= ?2 "
                            "AND (SELECT COUNT(*) FROM turns WHERE match_id = matches.id) < 2"},
        {s.playedAgainst, "SELECT EXISTS (SELECT 1 FROM matches m JOIN turns t ON t.match_id = "
                          "m.id WHERE t.user_id = ?1 AND ((m.player0 = ?1 AND m.player1 = ?2) OR "
                          "(m.player0 = ?2 AND m.player1 = ?1)))"},
        {s.listMatches, "SELECT id FROM matches WHERE (player0 = ?1 AND hidden0 = 0) OR "
                        "(player1 = ?1 AND hidden1 = 0) ORDER BY changed"},
        {s.findDue, "SELECT id FROM matches WHERE alarm_at > 0 AND alarm_at <= ?1 ORDER BY "
                    "alarm_at LIMIT ?2"},
        {s.insertMatch,
         "INSERT INTO matches (id, letters, states, player0, player1, automatic, "
         "left_by, hidden0, hidden1, changed, created, move_deadline, alarm_at) VALUES "
         "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"},
        {s.updateMatch,
         "UPDATE matches SET states = ?2, player1 = ?3, left_by = ?4, hidden0 = "
         "?5, hidden1 = ?6, changed = ?7, move_deadline = ?8, alarm_at = ?9 WHERE id = ?1"},
        // A turn changes only these: leaving the indexed columns out of the
        // statement spares rewriting their index entries.
        {s.updateProgress, "UPDATE matches SET states = ?2, changed = ?3, move_deadline = ?4, "
                           "alarm_at = ?5 WHERE id = ?1"},
        {s.insertTurn, "INSERT INTO turns (match_id, seq, user_id, word, tiles, states) VALUES "
                       "(?1, ?2, ?3, ?4, ?5, ?6)"},
        {s.addPush, "INSERT INTO pushes (user_id, match_id, kind, created) VALUES (?1, ?2, ?3, "
                    "?4)"},
        {s.pendingPushes, "SELECT id, match_id, kind FROM pushes WHERE user_id = ?1 ORDER BY id"},
        {s.pendingPushesAfter, "SELECT id, match_id, kind FROM pushes WHERE user_id = ?1 AND id > "
                               "?2 ORDER BY id LIMIT ?3"},
        {s.removePush, "DELETE FROM pushes WHERE id = ?2 AND user_id = ?1"},
        {s.removePushes, "DELETE FROM pushes WHERE user_id = ?1 AND match_id = ?2"},
    };
    for (const Entry& entry : entries) {
        if (!entry.statement.prepare(db, entry.sql)) {
            return Outcome::failure(std::string("cannot prepare a database statement: ") +
                                    sqlite3_errmsg(db));
        }
    }
    // A private database keeps a null checkpointer, which is why beginBatch and commitBatch test
    // for it.
    if (path != ":memory:") {
        // This hook replaces the automatic checkpoints, which would run
        // inside a commit and keep their failures to themselves.
        checkpointer = std::make_unique<Checkpointer>(db);
        // The hook keeps a bare `this`, which stays valid because open builds the store on the
        // heap and hands over only its pointer.
        sqlite3_wal_hook(db, &SqliteStore::onLogWritten, this);
    }

    SqliteStatement last;
    if (!last.prepare(db, "SELECT COALESCE(MAX(changed), 0) FROM matches") ||
        last.step() != SQLITE_ROW) {
        return Outcome::failure(std::string("cannot read the database: ") + sqlite3_errmsg(db));
    }
    // Change numbers go on from the highest one stored: after 41 the next write gets 42, and an
    // empty table starts at 1.
    lastChange = last.getInt(0);
    return succeeded();
}

// Only the first failure of a request is logged, as later ones tend to follow from it. The flag
// stays set until the next beginRequest.
bool SqliteStore::check(int rc, int expected) {
    if (rc == expected) {
        return true;
    }
    if (!requestFailed) {
        Log::line(std::string("database error: ") + sqlite3_errstr(rc) + ": " + sqlite3_errmsg(db));
    }
    requestFailed = true;
    return false;
}

// Fails without touching the database while the checkpointer refuses writes. It must not be called
// inside an open batch, since SQLite does not nest BEGIN.
Outcome SqliteStore::beginBatch() {
    if (checkpointer && !checkpointer->mayWrite()) {
        return Outcome::failure(checkpointer->getRefusal());
    }
    SqliteStatement& begin = statements->begin;
    int rc = begin.step();
    begin.reset();
    if (rc != SQLITE_DONE) {
        return Outcome::failure(sqlite3_errmsg(db));
    }
    return succeeded();
}

// After a failure the transaction may still be open and the cache has not been told anything, so
// the caller has to follow with rollbackBatch, as probe does.
Outcome SqliteStore::commitBatch() {
    SqliteStatement& commit = statements->commit;
    int rc = commit.step();
    commit.reset();
    if (rc != SQLITE_DONE) {
        std::string message = std::string(sqlite3_errstr(rc)) + ": " + sqlite3_errmsg(db);
        Log::line("database commit failed: " + message);
        return Outcome::failure(message);
    }
    // Only now is the cache told that the batch holds; doing it before COMMIT succeeded would let
    // it keep records the database may lose.
    cache.commitBatch();
    if (checkpointer) {
        // A failure is logged and tried again; the commit stands.
        checkpointer->afterCommit();
    }
    return succeeded();
}

// Tries the path real batches take, from beginBatch to commitBatch, so it reports a refusing
// checkpointer or a failed commit as they would. It opens its own batch and cannot run inside
// another.
Outcome SqliteStore::probe(bool write) {
    Outcome began = beginBatch();
    if (!began) {
        return began;
    }
    if (write) {
        // Rewriting the header's spare number with its own value is a write
        // that changes nothing.
        SqliteStatement version;
        // Starts as an error so that failing to read the number counts as a failure too.
        int rc = SQLITE_ERROR;
        if (version.prepare(db, "PRAGMA user_version") && version.step() == SQLITE_ROW) {
            std::string set = "PRAGMA user_version=" + std::to_string(version.getInt(0));
            rc = sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            // Copied before the rollback, whose own statements would replace the connection's
            // message.
            std::string message = sqlite3_errmsg(db);
            rollbackBatch();
            return Outcome::failure(message);
        }
    }
    Outcome committed = commitBatch();
    if (!committed) {
        rollbackBatch();
    }
    return committed;
}

// For a database at data.db the copy grows in data.db.backup.partial and is renamed to
// data.db.backup at the end. An earlier backup therefore stays in place until the new one is
// complete, and a failure removes only the partial file.
Expected<std::string> SqliteStore::backUp() {
    using Result = Expected<std::string>;
    if (path == ":memory:") {
        return Result::failure("a private database has no file to copy");
    }
    std::string target = path + ".backup";
    std::string partial = target + ".partial";
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    std::string problem;
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
        if (backup) {
            // -1 asks for all remaining pages in one call, so the store does nothing else until
            // the copy is done.
            sqlite3_backup_step(backup, -1);
        }
        // When the backup cannot even start, SQLite leaves the error on the destination
        // connection, so it is read from `copy`.
        rc = backup ? sqlite3_backup_finish(backup) : sqlite3_errcode(copy);
    }
    if (rc != SQLITE_OK) {
        problem = copy ? sqlite3_errmsg(copy) : "out of memory";
    }
    // Comes after the message is read from the handle and before the rename, so the final name is
    // given to a closed file. Closing a null handle does nothing.
    sqlite3_close_v2(copy);
    if (problem.empty() && std::rename(partial.c_str(), target.c_str()) != 0) {
        problem = "cannot rename " + partial + ": " + std::strerror(errno);
    }
    if (!problem.empty()) {
        std::remove(partial.c_str());
        return Result::failure(problem);
    }
    return target;
}

void SqliteStore::rollbackBatch() {
    cache.rollbackBatch();
    // Autocommit is off only inside a transaction. SQLite ends the transaction by itself after
    // some errors, such as a full disk, and a ROLLBACK would then fail; the cache has to be rolled
    // back either way.
    if (!sqlite3_get_autocommit(db)) {
        statements->rollback.step();
        statements->rollback.reset();
    }
}

void SqliteStore::beginRequest() {
    // Cleared before the savepoint is opened, so that a failure to open it marks this request as
    // failed.
    requestFailed = false;
    cache.beginRequest();
    check(statements->savepoint.step(), SQLITE_DONE);
    statements->savepoint.reset();
}

// A request that hit a database error is undone even when `keep` is true, and the cache gets the
// same verdict. requestFailed stays readable afterwards.
void SqliteStore::endRequest(bool keep) {
    cache.endRequest(keep && !requestFailed);
    if (!keep || requestFailed) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE below is
        // needed in both cases.
        statements->rollbackTo.step();
        statements->rollbackTo.reset();
    }
    statements->release.step();
    statements->release.reset();
}

// Empty means either no such user or a failed read; getRequestFailed tells them apart. Only users
// that were found are cached, so an unknown id goes to the database each time.
std::optional<StoredUser> SqliteStore::findUser(const std::string& id) {
    if (const StoredUser* cached = cache.findUser(id)) {
        return *cached;
    }
    SqliteStatement& q = statements->findUser;
    q.bind(1, id);
    std::optional<StoredUser> user;
    int rc = q.step();
    if (rc == SQLITE_ROW) {
        user = StoredUser{q.getText(0), q.getText(1), q.getText(2)};
        cache.putUser(*user);
    } else {
        check(rc, SQLITE_DONE);
    }
    q.reset();
    return user;
}

void SqliteStore::insertUser(const StoredUser& user) {
    SqliteStatement& q = statements->insertUser;
    q.bind(1, user.id);
    q.bind(2, user.nickname);
    q.bind(3, user.keyHash);
    q.bind(4, now());
    if (check(q.step(), SQLITE_DONE)) {
        cache.putUser(user);
    }
    q.reset();
}

void SqliteStore::setNickname(const std::string& id, const std::string& nickname) {
    // The whole record is read first because the cache takes complete users. For an unknown id the
    // UPDATE changes no row, which is not an error, and nothing is cached.
    std::optional<StoredUser> user = findUser(id);
    SqliteStatement& q = statements->setNickname;
    q.bind(1, id);
    q.bind(2, nickname);
    if (check(q.step(), SQLITE_DONE) && user) {
        user->nickname = nickname;
        cache.putUser(*user);
    }
    q.reset();
}

std::optional<StoredMatch> SqliteStore::findMatch(const std::string& id) {
    if (const StoredMatch* cached = cache.findMatch(id)) {
        return *cached;
    }
    SqliteStatement& q = statements->findMatch;
    q.bind(1, id);
    std::optional<StoredMatch> found;
    int rc = q.step();
    if (rc == SQLITE_ROW) {
        StoredMatch match;
        match.id = q.getText(0);
        match.letters = q.getText(1);
        // A decoding failure is only remembered here, so that the statement is still reset in the
        // one place below.
        bool intact = decodeStates(q.getText(2), match.states);
        match.players.push_back(q.getText(3));
        // NULL means that nobody has taken the second seat; `players` then has one entry, and
        // insertMatch and updateMatch write NULL back for it.
        if (!q.isNull(4)) {
            match.players.push_back(q.getText(4));
        }
        match.automatic = q.getInt(5) != 0;
        match.leftBy = q.getText(6);
        match.hidden = {q.getInt(7) != 0, q.getInt(8) != 0};
        match.changed = q.getInt(9);
        match.created = q.getInt(10);
        match.moveDeadline = q.getInt(11);
        match.alarmAt = q.getInt(12);
        if (intact) {
            found = std::move(match);
        } else {
            // The step itself went well, so two unequal codes are passed on purpose to log the
            // damage and fail the request.
            check(SQLITE_CORRUPT, SQLITE_OK);
        }
    } else {
        check(rc, SQLITE_DONE);
    }
    q.reset();
    if (!found) {
        return found;
    }

    SqliteStatement& t = statements->findTurns;
    t.bind(1, id);
    while ((rc = t.step()) == SQLITE_ROW) {
        PlayedTurn turn;
        turn.userId = t.getText(0);
        turn.word = t.getText(1);
        if (!decodeTiles(t.getText(2), turn.tiles) ||
            !decodeStates(t.getText(3), turn.statesAfter)) {
            // Carries the decoding failure out of the loop, so the check below handles it like a
            // failed step. A match with only some of its turns is neither returned nor cached.
            rc = SQLITE_CORRUPT;
            break;
        }
        found->turns.push_back(std::move(turn));
    }
    t.reset();
    if (!check(rc, SQLITE_DONE)) {
        found.reset();
    } else {
        cache.putMatch(*found);
    }
    return found;
}

// If a step fails midway, the ids read so far are returned and the request is marked as failed.
std::vector<std::string> SqliteStore::readIds(SqliteStatement& q) {
    std::vector<std::string> ids;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        ids.push_back(q.getText(0));
    }
    check(rc, SQLITE_DONE);
    q.reset();
    return ids;
}

size_t SqliteStore::readCount(SqliteStatement& q) {
    size_t count = 0;
    // A count query yields one row even when nothing matches, so anything but SQLITE_ROW is an
    // error, and the result is then 0.
    if (check(q.step(), SQLITE_ROW)) {
        count = static_cast<size_t>(q.getInt(0));
    }
    q.reset();
    return count;
}

std::vector<StoredPush> SqliteStore::readPushes(SqliteStatement& q, const std::string& userId) {
    std::vector<StoredPush> pushes;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        // The queries do not select the user, so the id they were filtered by is filled in here.
        pushes.push_back(StoredPush{q.getInt(0), userId, q.getText(1), q.getText(2)});
    }
    check(rc, SQLITE_DONE);
    q.reset();
    return pushes;
}

// Takes automatic matches of other users that lack a second player, have not been left and still
// have a '0' in their states, lowest rowid first.
std::vector<std::string> SqliteStore::findWaitingMatches(const std::string& userId,
                                                         int64_t createdSince, size_t limit) {
    SqliteStatement& q = statements->findWaiting;
    q.bind(1, userId);
    q.bind(2, createdSince);
    q.bind(3, static_cast<int64_t>(limit));
    return readIds(q);
}

std::optional<std::string> SqliteStore::findOwnWaitingMatch(const std::string& userId,
                                                            int64_t createdSince) {
    SqliteStatement& q = statements->findOwnWaiting;
    q.bind(1, userId);
    q.bind(2, createdSince);
    std::optional<std::string> id;
    int rc = q.step();
    if (rc == SQLITE_ROW) {
        // The query has LIMIT 1, so one step is enough; the reset below ends the statement without
        // running it to SQLITE_DONE.
        id = q.getText(0);
    } else {
        check(rc, SQLITE_DONE);
    }
    q.reset();
    return id;
}

// Automatic matches count in full, others depend on their turns. One created at 500 with a single
// turn counts for player0 when invitedSince is 400 but not when it is 600, and never for player1.
// From the second turn on it counts for both, whatever its age. Matches that were left or have no
// '0' in their states are not counted.
size_t SqliteStore::countOwnMatches(const std::string& userId, int64_t invitedSince) {
    SqliteStatement& q = statements->countOwn;
    q.bind(1, userId);
    q.bind(2, invitedSince);
    return readCount(q);
}

// Counts one direction only: the sender must be player0 and the user player1. An invitation drops
// out of the count at its second turn or when it was created before invitedSince.
size_t SqliteStore::countWaitingInvitations(const std::string& senderId, const std::string& userId,
                                            int64_t invitedSince) {
    SqliteStatement& q = statements->countInvitations;
    q.bind(1, senderId);
    q.bind(2, userId);
    q.bind(3, invitedSince);
    return readCount(q);
}

size_t SqliteStore::countUnansweredInvitations(const std::string& userId, int64_t invitedSince) {
    SqliteStatement& q = statements->countUnanswered;
    q.bind(1, userId);
    q.bind(2, invitedSince);
    return readCount(q);
}

// The user must have made a turn in a match with the other; sharing a match is not enough. EXISTS
// gives one row with 0 or 1, so readCount fits, and an error reads as false.
bool SqliteStore::hasPlayedAgainst(const std::string& userId, const std::string& otherId) {
    SqliteStatement& q = statements->playedAgainst;
    q.bind(1, userId);
    q.bind(2, otherId);
    return readCount(q) > 0;
}

// The match changed longest ago comes first. Each seat has its own hidden flag, so a match one
// player has hidden is still listed for the other.
std::vector<std::string> SqliteStore::listMatches(const std::string& userId) {
    SqliteStatement& q = statements->listMatches;
    q.bind(1, userId);
    return readIds(q);
}

// An alarm_at of 0 means no alarm. One set to 100 is due from 100 on, and the earliest come first
// when the limit cuts the list.
std::vector<std::string> SqliteStore::findDueMatches(int64_t now, size_t limit) {
    SqliteStatement& q = statements->findDue;
    q.bind(1, now);
    q.bind(2, static_cast<int64_t>(limit));
    return readIds(q);
}

// Fills in `changed`, and `created` when it is 0, in the caller's object too. Only the matches row
// is written; turns are stored by appendTurn.
void SqliteStore::insertMatch(StoredMatch& match) {
    // The counter is not taken back when a request is undone, which leaves gaps but keeps the
    // numbers rising, and listMatches needs only their order.
    match.changed = ++lastChange;
    if (match.created == 0) {
        match.created = now();
    }
    SqliteStatement& q = statements->insertMatch;
    q.bind(1, match.id);
    q.bind(2, match.letters);
    q.bind(3, encodeStates(match.states));
    // A match needs its first player: at() throws when the list is empty.
    q.bind(4, match.players.at(0));
    if (match.players.size() > 1) {
        q.bind(5, match.players[1]);
    } else {
        q.bindNull(5);
    }
    q.bind(6, int64_t{match.automatic});
    if (match.leftBy.empty()) {
        q.bindNull(7);
    } else {
        q.bind(7, match.leftBy);
    }
    q.bind(8, int64_t{match.hidden[0]});
    q.bind(9, int64_t{match.hidden[1]});
    q.bind(10, match.changed);
    q.bind(11, match.created);
    q.bind(12, match.moveDeadline);
    q.bind(13, match.alarmAt);
    if (check(q.step(), SQLITE_DONE)) {
        cache.putMatch(match);
    }
    q.reset();
}

// Writes only what may change after the insert. Letters, the first player, `automatic` and
// `created` are not in the statement, so a caller that altered them would put a match in the cache
// that differs from its row.
void SqliteStore::updateMatch(StoredMatch& match) {
    match.changed = ++lastChange;
    SqliteStatement& q = statements->updateMatch;
    q.bind(1, match.id);
    q.bind(2, encodeStates(match.states));
    if (match.players.size() > 1) {
        q.bind(3, match.players[1]);
    } else {
        q.bindNull(3);
    }
    if (match.leftBy.empty()) {
        q.bindNull(4);
    } else {
        q.bind(4, match.leftBy);
    }
    q.bind(5, int64_t{match.hidden[0]});
    q.bind(6, int64_t{match.hidden[1]});
    q.bind(7, match.changed);
    q.bind(8, match.moveDeadline);
    q.bind(9, match.alarmAt);
    if (check(q.step(), SQLITE_DONE)) {
        cache.putMatch(match);
    }
    q.reset();
}

// The caller has already added the turn to match.turns, which must not be empty, and has set the
// new states, deadline and alarm.
void SqliteStore::appendTurn(StoredMatch& match) {
    const PlayedTurn& turn = match.turns.back();
    SqliteStatement& q = statements->insertTurn;
    q.bind(1, match.id);
    // The turn's number is the list's length with the new turn in it, so the first is 1 and the
    // third is 3. This needs the full history in `turns`, and findMatch reads the turns back in
    // this order.
    q.bind(2, static_cast<int64_t>(match.turns.size()));
    q.bind(3, turn.userId);
    q.bind(4, turn.word);
    q.bind(5, encodeTiles(turn.tiles));
    q.bind(6, encodeStates(turn.statesAfter));
    // A failure does not stop the update below; endRequest undoes both, so a turn and its match's
    // progress are kept or dropped together.
    check(q.step(), SQLITE_DONE);
    q.reset();

    match.changed = ++lastChange;
    // Leaves player1, left_by and the hidden flags as stored; a change to those needs updateMatch.
    SqliteStatement& u = statements->updateProgress;
    u.bind(1, match.id);
    u.bind(2, encodeStates(match.states));
    u.bind(3, match.changed);
    u.bind(4, match.moveDeadline);
    u.bind(5, match.alarmAt);
    if (check(u.step(), SQLITE_DONE)) {
        cache.putMatch(match);
    }
    u.reset();
}

int64_t SqliteStore::addPush(const std::string& userId, const std::string& matchId,
                             const std::string& kind) {
    SqliteStatement& q = statements->addPush;
    q.bind(1, userId);
    q.bind(2, matchId);
    q.bind(3, kind);
    q.bind(4, now());
    int64_t id = 0;
    if (check(q.step(), SQLITE_DONE)) {
        // Has to be read before the connection inserts anything else. The caller gets 0 when the
        // insert failed.
        id = sqlite3_last_insert_rowid(db);
    }
    q.reset();
    return id;
}

std::vector<StoredPush> SqliteStore::pendingPushes(const std::string& userId) {
    SqliteStatement& q = statements->pendingPushes;
    q.bind(1, userId);
    return readPushes(q, userId);
}

// Reads in pages: afterId itself is left out, so the last id received is passed for the next page.
// With ids 3, 5 and 9, afterId 3 and limit 1 give 5.
std::vector<StoredPush> SqliteStore::pendingPushes(const std::string& userId, int64_t afterId,
                                                   size_t limit) {
    SqliteStatement& q = statements->pendingPushesAfter;
    q.bind(1, userId);
    q.bind(2, afterId);
    q.bind(3, static_cast<int64_t>(limit));
    return readPushes(q, userId);
}

// Both the id and the user must match, so an id belonging to another user removes nothing.
// Deleting no row is not an error.
void SqliteStore::removePush(const std::string& userId, int64_t pushId) {
    SqliteStatement& q = statements->removePush;
    q.bind(1, userId);
    q.bind(2, pushId);
    check(q.step(), SQLITE_DONE);
    q.reset();
}

// Drops this user's pushes for the match; those of the other player stay.
void SqliteStore::removePushes(const std::string& userId, const std::string& matchId) {
    SqliteStatement& q = statements->removePushes;
    q.bind(1, userId);
    q.bind(2, matchId);
    check(q.step(), SQLITE_DONE);
    q.reset();
}
