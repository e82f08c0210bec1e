/*
 * Starts the server on a small web folder and checks over HTTP what it hands out: types,
 * compressed copies, cache answers and refusals. SetUp writes the files before the server starts,
 * and the tests then send requests through `get` or TestSocket and compare status, headers and
 * body. The file contents are short markers, so a body shows which file was sent. The last test
 * stops that server and tries to start others on unusable folders.
 */
#include "ServerSocketTest.h"

#include <fstream>

namespace {

using Headers = TestSocket::Headers;

// Makes missing parent folders and replaces an existing file. Binary mode keeps each byte as
// given, and the stream closes at the end of the statement, so the content is written out before
// the next request.
void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The server with a built page beside a file it must never give out.
class WebPageTest : public ServerSocketTest {
protected:
    void SetUp() override {
        writeFile(web / "index.html", "<html>page</html>");
        writeFile(web / "app.js", "console.log(1);");
        // The explicit length keeps the leading zero byte, at which a plain C string would end:
        // one zero and nine characters make 10.
        writeFile(web / "app.wasm", std::string("\0asm-plain", 10));
        writeFile(web / "app.wasm.gz", "gzipped-wasm");
        writeFile(web / "app.wasm.br", "brotli-wasm");
        writeFile(web / "game.data", "data");
        writeFile(web / "style.css", "p{}");
        writeFile(web / "icon.png", "png");
        writeFile(web / "favicon.ico", "ico");
        writeFile(web / "words.json", "{}");
        writeFile(web / "sub" / "notes.txt", "notes");
        writeFile(web / ".hidden", "hidden");
        writeFile(dir.getPath() / "secret.txt", "secret");
        // Two links with different outcomes: out.txt leads outside the web folder and must be
        // answered with 404, alias.js stays inside and is served like app.js.
        std::filesystem::create_symlink(dir.getPath() / "secret.txt", web / "out.txt");
        std::filesystem::create_symlink(web / "app.js", web / "alias.js");
        // A compressed copy left from an earlier build is older than its file.
        writeFile(web / "old.js.gz", "stale");
        writeFile(web / "old.js", "fresh");
        // The age is set by hand, because two files written one after the other may get the same
        // time.
        auto earlier = std::filesystem::last_write_time(web / "old.js") - std::chrono::hours(1);
        std::filesystem::last_write_time(web / "old.js.gz", earlier);
        TransportSettings transport;
        transport.webDirectory = web.string();
        startServer(transport);
    }

    TestSocket::HttpAnswer get(const std::string& target, Headers headers = {}) {
        return TestSocket::ask(server->getPort(),
                               TestSocket::HttpRequest{"GET", target, std::move(headers)});
    }

    // `dir` belongs to the base class, so it is ready when this path is built from it.
    std::filesystem::path web = dir.getPath() / "web";
};

TEST_F(WebPageTest, FilesComeWithTheirTypesAndCodings) {
    struct Case {
        std::string target;
        std::string acceptEncoding;
        const char* contentType;
        // Empty when the file is sent as it is.
        const char* contentEncoding;
        std::string body;
    };
    // With both codings accepted br wins, though gzip is listed first; "*" gives br too. A coding
    // with q=0 is refused, and its name may be in any case, so "br;q=0, GZIP;q=0.5" gives gzip.
    // /app.js has no compressed copy and the one of /old.js is stale, so both come plain although
    // gzip is accepted.
    const Case cases[] = {
        {"/", "", "text/html; charset=utf-8", "", "<html>page</html>"},
        {"/index.html?v=2", "", "text/html; charset=utf-8", "", "<html>page</html>"},
        {"/app.js", "gzip", "text/javascript; charset=utf-8", "", "console.log(1);"},
        {"/alias.js", "", "text/javascript; charset=utf-8", "", "console.log(1);"},
        {"/app.wasm", "", "application/wasm", "", std::string("\0asm-plain", 10)},
        {"/app.wasm", "gzip, deflate", "application/wasm", "gzip", "gzipped-wasm"},
        {"/app.wasm", "gzip, deflate, br", "application/wasm", "br", "brotli-wasm"},
        {"/app.wasm", "br;q=0, GZIP;q=0.5", "application/wasm", "gzip", "gzipped-wasm"},
        {"/app.wasm", "gzip;q=0", "application/wasm", "", std::string("\0asm-plain", 10)},
        {"/app.wasm", "*", "application/wasm", "br", "brotli-wasm"},
        {"/old.js", "gzip", "text/javascript; charset=utf-8", "", "fresh"},
        {"/game.data", "", "application/octet-stream", "", "data"},
        {"/style.css", "", "text/css; charset=utf-8", "", "p{}"},
        {"/icon.png", "", "image/png", "", "png"},
        {"/favicon.ico", "", "image/x-icon", "", "ico"},
        {"/words.json", "", "application/json", "", "{}"},
        {"/sub/notes.txt", "", "text/plain; charset=utf-8", "", "notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " " + c.acceptEncoding);
        Headers headers;
        if (!c.acceptEncoding.empty()) {
            headers.emplace_back("Accept-Encoding", c.acceptEncoding);
        }
        TestSocket::HttpAnswer answer = get(c.target, headers);
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.headers["content-type"], c.contentType);
        EXPECT_EQ(answer.headers["content-encoding"], c.contentEncoding);
        EXPECT_EQ(answer.headers["cache-control"], "no-cache");
        // Expected even where no compressed copy exists.
        EXPECT_EQ(answer.headers["vary"], "Accept-Encoding");
        EXPECT_EQ(answer.body, c.body);
    }
    // HEAD tells the same without the body.
    TestSocket::HttpAnswer head =
        TestSocket::ask(server->getPort(), TestSocket::HttpRequest{"HEAD", "/app.js", {}});
    EXPECT_EQ(head.status, 200);
    // The length of "console.log(1);", announced although no body follows.
    EXPECT_EQ(head.headers["content-length"], "15");
    EXPECT_EQ(head.body, "");
}

TEST_F(WebPageTest, NothingOutsideTheFolderIsServed) {
    struct Case {
        const char* target;
        int status;
    };
    // 400 is for targets that are malformed or step upwards, judged after decoding: "/%2e%2e/" is
    // "/../", and "/%2" is an unfinished escape. 404 is for well-formed paths that name nothing to
    // serve, such as a folder, a hidden file or the link that leads outside.
    const Case cases[] = {
        {"/../secret.txt", 400},
        {"/%2e%2e/secret.txt", 400},
        {"/sub/%2E%2E/%2e%2e/secret.txt", 400},
        {"/sub/..%2f..%2fsecret.txt", 400},
        {"/app.js%00.png", 400},
        {"/%zz", 400},
        {"/%2", 400},
        {"http://127.0.0.1/index.html", 400},
        {"*", 400},
        {"/out.txt", 404},
        {"/.hidden", 404},
        {"/missing.js", 404},
        {"/sub", 404},
        {"/sub/", 404},
        {"//etc/passwd", 404},
        {"/index.html/", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        TestSocket::HttpAnswer answer = get(c.target);
        EXPECT_EQ(answer.status, c.status);
        // The word is in the file's content and in its name, so the answer may not repeat the
        // requested path either.
        EXPECT_EQ(answer.body.find("secret"), std::string::npos);
    }
    // "/" exists, so only the method can be the cause of the refusal.
    TestSocket::HttpAnswer posted =
        TestSocket::ask(server->getPort(), TestSocket::HttpRequest{"POST", "/", {}});
    EXPECT_EQ(posted.status, 405);
    EXPECT_EQ(posted.headers["allow"], "GET, HEAD");
}

// The browser asks each time; an unchanged file costs a 304, a changed one
// is sent whole, never the copy the browser held.
TEST_F(WebPageTest, UnchangedFilesAnswer304AndANewBuildIsSent) {
    TestSocket::HttpAnswer first = get("/app.js");
    std::string etag = first.headers["etag"];
    std::string modified = first.headers["last-modified"];
    ASSERT_FALSE(etag.empty());
    ASSERT_FALSE(modified.empty());
    // The plain and the gzipped form are different bytes and need different tags, or a cache could
    // take one for the other.
    EXPECT_NE(get("/app.wasm", {{"Accept-Encoding", "gzip"}}).headers["etag"],
              get("/app.wasm").headers["etag"]);

    struct Case {
        const char* name;
        Headers headers;
        int status;
    };
    // One matching tag in a list is enough, and the weak mark W/ does not matter. When a tag is
    // sent the date is ignored: the date in that row would give 304 by itself, but the foreign tag
    // makes it 200. A date that cannot be read counts as no condition.
    const Case cases[] = {
        {"same tag", {{"If-None-Match", etag}}, 304},
        {"tag among others", {{"If-None-Match", "\"x\", W/" + etag}}, 304},
        {"other tag", {{"If-None-Match", "\"x\""}}, 200},
        {"not modified since", {{"If-Modified-Since", modified}}, 304},
        {"the tag wins over the date",
         {{"If-None-Match", "\"x\""}, {"If-Modified-Since", modified}},
         200},
        {"modified since", {{"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}}, 200},
        {"no date", {{"If-Modified-Since", "yesterday"}}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSocket::HttpAnswer answer = get("/app.js", c.headers);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.status == 304 ? "" : "console.log(1);");
        EXPECT_EQ(answer.headers["etag"], etag);
    }

    // The new content is as long as the old and may be written within the same second, so neither
    // the size nor a date in whole seconds would show the change.
    writeFile(web / "app.js", "console.log(2);");
    TestSocket::HttpAnswer rebuilt = get("/app.js", {{"If-None-Match", etag}});
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "console.log(2);");
    EXPECT_NE(rebuilt.headers["etag"], etag);
}

// A page's files come over one kept connection; the game's own paths stay.
TEST_F(WebPageTest, PageHealthAndGameShareThePort) {
    // The answers come back in the order of the requests, so each index below matches its request.
    std::vector<TestSocket::HttpAnswer> answers = TestSocket::askInTurn(
        server->getPort(), {{"GET", "/", {}}, {"GET", "/app.js", {}}, {"GET", "/health", {}}});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[1].body, "console.log(1);");
    EXPECT_EQ(answers[2].status, 200);
    EXPECT_EQ(answers[2].body, "ok\n");
    auto socket = connect("key");
    ASSERT_TRUE(socket);
    EXPECT_FALSE(login(*socket, "Ann").empty());
}

TEST_F(WebPageTest, AFolderThatIsNoPageStopsTheStart) {
    std::filesystem::create_directories(dir.file("empty"));
    struct Case {
        std::string folder;
        const char* reason;
    };
    // The second row names a file, which is no folder either; the third exists but has no
    // index.html.
    const Case cases[] = {
        {dir.file("nowhere"), "no such folder"},
        {(web / "app.js").string(), "no such folder"},
        {dir.file("empty"), "no index.html"},
    };
    // Stops the fixture's server, so the starts below do not run beside it.
    server.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ServerSettings settings;
        settings.databasePath = dir.file("server.sqlite3");
        settings.wordsDirectory = dir.file("words");
        // Port 0 lets the system pick a free port, so a start cannot fail because a port is taken.
        settings.transport.port = 0;
        settings.transport.webDirectory = c.folder;
        auto started = GameServer::start(settings);
        ASSERT_FALSE(started);
        EXPECT_NE(started.getError().find(c.reason), std::string::npos) << started.getError();
        EXPECT_NE(started.getError().find(c.folder), std::string::npos) << started.getError();
    }
}

} // namespace
