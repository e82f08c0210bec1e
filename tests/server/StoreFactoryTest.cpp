#include "server/StoreFactory.h"

#include <gtest/gtest.h>

namespace {

// A connection URI may hold a password; the log must never show it.
TEST(StoreFactoryTest, LoggedLocationHidesEveryPassword) {
    struct Case {
        const char* location;
        const char* logged;
    };
    const Case cases[] = {
        {"/var/lib/glyphmoor/server.sqlite3", "/var/lib/glyphmoor/server.sqlite3"},
        {"postgresql://game@db1:5432/glyphmoor", "postgresql://game@db1:5432/glyphmoor"},
        {"postgresql://game:s3cret@db1/glyphmoor", "postgresql://game:***@db1/glyphmoor"},
        {"postgres://game:s3cret@db1", "postgres://game:***@db1"},
        {"postgresql://db1/glyphmoor?user=game&password=s3cret&sslmode=require",
         "postgresql://db1/glyphmoor?user=game&password=***&sslmode=require"},
        {"postgresql://game:a@db1/g?password=b", "postgresql://game:***@db1/g?password=***"},
        // An '@' after the host is part of the path, not a user part.
        {"postgresql://db1/g@x", "postgresql://db1/g@x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(describeStoreLocation(c.location), c.logged);
    }
}

TEST(StoreFactoryTest, OnlyConnectionUrisNamePostgres) {
    EXPECT_TRUE(isPostgresLocation("postgresql://db1/glyphmoor"));
    EXPECT_TRUE(isPostgresLocation("postgres://db1"));
    EXPECT_FALSE(isPostgresLocation("postgresql.sqlite3"));
    EXPECT_FALSE(isPostgresLocation(":memory:"));
}

} // namespace
