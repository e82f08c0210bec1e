/*
 * Chooses the storage backend from the location's prefix and hands it back as a plain Store,
 * passing on the backend's error text when opening fails. The same prefix test decides whether a
 * location needs its password masked for display.
 */
#include "StoreFactory.h"

#include "PgStore.h"
#include "SqliteStore.h"

#include <filesystem>
#include <system_error>

bool isPostgresLocation(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

namespace {

Expected<std::unique_ptr<Store>> openSqlite(const std::string& path) {
    using Result = Expected<std::unique_ptr<Store>>;
    std::filesystem::path file(path);
    // A bare file name such as "game.db" has no parent, and there is then no directory to create.
    if (path != ":memory:" && file.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            return Result::failure("cannot create " + file.parent_path().string() + ": " +
                                   error.message());
        }
    }
    auto store = SqliteStore::open(path);
    if (!store) {
        return Result::failure(store.getError());
    }
    // Ownership moves to the base pointer; Store's virtual destructor still destroys the
    // SqliteStore.
    return std::unique_ptr<Store>(std::move(*store));
}

} // namespace

Expected<std::unique_ptr<Store>> openStore(const std::string& location) {
    if (isPostgresLocation(location)) {
        auto store = PgStore::open(location);
        if (!store) {
            return Expected<std::unique_ptr<Store>>::failure(store.getError());
        }
        return std::unique_ptr<Store>(std::move(*store));
    }
    return openSqlite(location);
}

std::string describeStoreLocation(const std::string& location) {
    if (!isPostgresLocation(location)) {
        return location;
    }
    // scheme://[user[:password]@]host...: the password is what lies between
    // the first ':' after the scheme and the '@' that ends the user part.
    size_t start = location.find("://") + 3;
    size_t at = location.find('@', start);
    size_t slash = location.find('/', start);
    std::string described = location;
    // An '@' after the first '/' belongs to the path or query, not to the user part.
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        size_t colon = location.find(':', start);
        if (colon != std::string::npos && colon < at) {
            described.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // A password may also come as a query parameter.
    size_t query = described.find('?');
    while (query != std::string::npos) {
        size_t name = query + 1;
        size_t end = described.find('&', name);
        std::string_view parameter(described.data() + name,
                                   (end == std::string::npos ? described.size() : end) - name);
        if (parameter.starts_with("password=")) {
            // The 9 is the length of "password=". The mask can change the string's length, so the
            // next '&' is searched for again; the old end would be stale.
            described.replace(name + 9, parameter.size() - 9, "***");
            end = described.find('&', name);
        }
        // Moves to the '&' before the next parameter, or to npos after the last, which ends the
        // loop.
        query = end;
    }
    return described;
}
