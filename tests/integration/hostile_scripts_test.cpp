// Bookmark scripts are shared between people: a hostile or careless script
// ends within its limits, says what went wrong, touches nothing outside the
// content, support and template folders, and leaves the database sound.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "engine_fixture.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

// Every file of the home outside the folders scripts may use, with its
// content, so that a change anywhere else shows.
std::map<std::string, std::string> ProgramFiles(const std::string& home) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), home).string();
        if (relative.rfind("Content/", 0) == 0 || relative.rfind("Support/", 0) == 0 ||
            relative.rfind("Templates/", 0) == 0 || relative.rfind("Data/", 0) == 0 ||
            relative == "Pagewren.ERR")
            continue;
        std::string content;
        ReadWholeFile(entry.path().string(), content);
        files[relative] = content;
    }
    return files;
}

// A gzip stream that inflates to `size` zero bytes.
std::string GzipOfZeros(size_t size) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string zeros(size, '\0');
    std::string out(deflateBound(&stream, zeros.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

class HostileScriptTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Small limits keep every case short.
        settings.MAX_DOWNLOAD_MB = 1;
        settings.REQUEST_TIMEOUT = 2;
        settings.MAX_REQUESTS = 5;
        settings.MAX_TEXT_MB = 1;
        server.Serve("/page", "<html>page</html>");
        // Bytes that do not compress, should the server compress its answers.
        std::string piece(64 * 1024, '\0');
        uint32_t seed = 12345;
        for (char& c : piece) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 24);
        }
        server.Get("/endless", [piece](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [piece](size_t, httplib::DataSink& sink) {
                                                 return sink.write(piece.data(), piece.size());
                                             });
        });
        const std::string bomb = GzipOfZeros(size_t{16} << 20);
        server.Get("/bomb", [bomb](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb, "text/html");
        });
        server.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink& sink) {
                // Two bytes at a time, slowly enough to need the overall deadline.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return sink.write("..", 2);
            });
        });
    }
};

TEST_F(HostileScriptTest, EachEndsWithinItsLimitAndSaysWhy) {
    struct Case {
        std::string name;
        std::string title;
        std::string body;
        std::string expected;  // part of an error line
    };
    const std::string fetchPage = "get_http(" + Lit(Url("/page")) + ", \"\", \"\");";
    const std::vector<Case> cases = {
        {"database overwrite", "Feed", fetchPage + "save_file(\"Data/pagewren.db\", 0);",
         "Path refused"},
        {"database through the home", "Feed2",
         fetchPage + "save_file(\"%BASEPATH%Data/pagewren.db\", 0);", "Path refused"},
        {"the log", "Log", fetchPage + "save_file(\"%BASEPATH%Pagewren.ERR\", 0);", "Path refused"},
        {"the lock", "Lock", fetchPage + "save_file(\"Pagewren.lock\", 0);", "Path refused"},
        {"endless body", "Endless", "get_http(" + Lit(Url("/endless")) + ", \"\", \"\");",
         "the answer passed the size limit of 1048576 bytes"},
        {"gzip bomb", "Bomb", "get_http(" + Lit(Url("/bomb")) + ", \"\", \"\");",
         "the answer passed the size limit of 1048576 bytes"},
        {"dripping server", "Drip", "get_http(" + Lit(Url("/drip")) + ", \"\", \"\");",
         "nothing retrieved: "},
        {"text doubling", "Double", "var t; t = \"ab\"; while (1) { t = t + t; }",
         "passes the limit of 1048576 bytes"},
        {"doubling by strcat", "Strcat", "var t; t = \"ab\"; while (1) { t = strcat(t, t); }",
         "passes the limit of 1048576 bytes"},
        {"replace that grows", "Grow",
         "var t; t = \"aaaa\"; while (1) { t = strreplace(t, \"a\", \"aa\", 1); }",
         "passes the limit of 1048576 bytes"},
        {"output that grows", "Output", "while (1) { add_output(\"0123456789abcdef\"); }",
         "passes the limit of 1048576 bytes"},
        {"request loop", "Loop", "while (1) { " + fetchPage + " }",
         "the bookmark made more than 5 requests"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = ProgramFiles(home.Path());
        log.lines.clear();
        AddBookmark(c.title, Script(c.body), kFileTypeFeed);
        Run();
        bool found = false;
        for (const LogLine& line : log.lines)
            found = found ||
                    (line.level != kLogDebug && line.message.find(c.expected) != std::string::npos);
        EXPECT_TRUE(found) << log.All();
        EXPECT_EQ(ProgramFiles(home.Path()), before);
        // The database still answers and still is one.
        EXPECT_NO_THROW(Items());
        std::string head;
        ASSERT_TRUE(ReadWholeFile(home / "Data/pagewren.db", head));
        EXPECT_EQ(head.rfind("SQLite format 3", 0), 0u);
    }
}

// A title made of parent segments stays inside the content folder.
TEST_F(HostileScriptTest, TitlesCannotLeadOutOfTheContentFolder) {
    struct Case {
        std::string title;
        std::string folder;  // under Content/
    };
    const std::vector<Case> cases = {
        {"..", "_"}, {"../Data", "Data"}, {"..\\..\\x", "x"}, {".hidden\x01name", "hiddenname"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        AddBookmark(c.title, BuildDownloadImageCall(Url("/page"), "", 0));
        Run();
        EXPECT_TRUE(fs::is_directory(home / ("Content/" + c.folder))) << log.All();
    }
    EXPECT_FALSE(fs::exists(home / "../Data"));
    for (const auto& entry : fs::directory_iterator(home.Path()))
        EXPECT_NE(entry.path().filename().string().rfind("..", 0), 0u) << entry.path();
}

}  // namespace
}  // namespace pw::test
