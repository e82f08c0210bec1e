/*
 * Owns one PGresult, which may be null, and reads its status and cells. Moving hands it over and
 * copying is barred, so it is cleared once. The cell readers need a row and column that exist, so
 * check the status and row count first.
 */
#pragma once

// One libpq result, cleared when it goes.

#include <libpq-fe.h>

#include <cstdint>
#include <cstdlib>
#include <string>

class PgResult {
public:
    explicit PgResult(PGresult* result = nullptr) : result(result) {}
    PgResult(PgResult&& other) noexcept : result(other.result) { other.result = nullptr; }
    // The old result moves into `other` and is cleared when that is destroyed.
    PgResult& operator=(PgResult&& other) noexcept {
        std::swap(result, other.result);
        return *this;
    }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    ~PgResult() { PQclear(result); }

    // A missing result (out of memory, connection lost) is never `status`.
    bool is(ExecStatusType status) const { return result && PQresultStatus(result) == status; }
    int getRowCount() const { return result ? PQntuples(result) : 0; }
    bool isNull(int row, int column) const { return PQgetisnull(result, row, column); }
    // Taking the length from libpq keeps embedded zero bytes. SQL NULL gives empty text; isNull
    // tells the two apart.
    std::string getText(int row, int column) const {
        return std::string(PQgetvalue(result, row, column),
                           static_cast<size_t>(PQgetlength(result, row, column)));
    }
    // SQL NULL reads as 0 here.
    int64_t getInt(int row, int column) const {
        return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
    }
    // The five-character SQLSTATE, empty when there is none.
    std::string getErrorCode() const {
        const char* code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        return code ? code : "";
    }
    const char* getCommandStatus() const { return result ? PQcmdStatus(result) : ""; }
    // Only lent: the caller must not clear it.
    PGresult* get() const { return result; }

private:
    PGresult* result;
};
