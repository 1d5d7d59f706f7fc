// SPDX-License-Identifier: GPL-3.0-or-later
// Bookmark scripts are shared between people: a hostile or careless script
// ends within its limits, says what went wrong, touches nothing outside the
// content and support folders, and leaves the database sound.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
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
            relative.rfind("Data/", 0) == 0 || relative == "Pagewren.ERR" ||
            relative == "Pagewren.ERR.old")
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
        settings.MAX_SCRIPT_MB = 4;
        settings.MAX_LOG_LINES = 100;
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
        // Each text within its limit, all of them together past the budget.
        {"many copies", "Copies",
         "var a, b, c, d, e, f, g, h, t; t = \"ab\"; while (strlen(t) < 524288) { t = t + t; }"
         "a = t; b = t; c = t; d = t; e = t; f = t; g = t; h = t;",
         "memory limit of 4 MB"},
        {"copies beside a page", "PageCopies",
         fetchPage +
             "var a, b, c, d, e, f, t; t = \"ab\"; while (strlen(t) < 524288) { t = t + t; }"
             "a = t; b = t; c = t; d = t; e = t; f = t; add_output(t); add_output(t);",
         "memory limit of 4 MB"},
        {"log flood", "Flood", "var i; for (i = 0; i < 3000; i = i + 1) { log_error(\"flood\"); }",
         "Flood: 2900 more log lines dropped"},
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

// Scripts that would run until their step budget is spent end when the
// run is aborted, also inside a long routine; a flood of log lines keeps
// the log file within its size.
TEST_F(HostileScriptTest, AnAbortEndsLongWorkAndTheLogStaysBounded) {
    constexpr uint64_t kLogBytes = 64 * 1024;
    errorLog->SetMaxFileBytes(kLogBytes);
    // The log file's own bound is tried here, not the bookmark's line limit.
    settings.MAX_LOG_LINES = kMaxLimitSetting;
    const std::string logFile = home / "Pagewren.ERR";
    auto fileSize = [](const std::string& path) {
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        return ec ? uintmax_t{0} : size;
    };
    struct Case {
        std::string name;
        std::string body;
        std::function<bool()> abortWhen;
    };
    auto logged = [this](const std::string& part, size_t times) {
        return [this, part, times] {
            size_t n = 0;
            for (const LogLine& line : log.lines) n += line.message.find(part) != std::string::npos;
            return n >= times;
        };
    };
    const std::vector<Case> cases = {
        // Each call is one routine doing a million replacements of 1 MiB.
        {"costly replace",
         "var t; t = \"aaaaaaaa\"; while (strlen(t) < 524288) { t = t + t; }"
         "log_error(\"replacing\"); while (1) { strreplace(t, \"A\", \"b\", 1); }",
         logged("replacing", 1)},
        {"log flood",
         "var i; i = 0; while (1) { i = i + 1; log_error(strcat(\"flood line \", inttostr(i))); }",
         [&] { return fileSize(logFile + ".old") > 0 && fileSize(logFile) > kLogBytes / 2; }},
        {"repeated line", "while (1) { log_error(\"the same line\"); }",
         logged("the same line", 2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = ProgramFiles(home.Path());
        log.lines.clear();
        AddBookmark(c.name, Script(c.body), kFileTypeFeed);
        const DateTime now = TheClock().Now();
        dm->OpenSubscribedTable(now.day, now.day, now.seconds);
        const int started = completed;
        TProcessor& p = Processor();
        p.TypeOfProcessing = TypeOfDownload::PROCESS_AUTOMATIC;
        p.Activate();
        ASSERT_TRUE(main.PumpUntil(c.abortWhen, std::chrono::minutes(2))) << log.All();
        p.Abort();
        ASSERT_TRUE(main.PumpUntil(
            [&] { return completed > started && p.Status() == ProcessStatusList::Done; },
            std::chrono::minutes(2)));
        // Ended by the abort, not by its budget; a stop is no error.
        EXPECT_TRUE(log.Has("): stopped", kLogDebug)) << log.All().substr(0, 2000);
        EXPECT_FALSE(logged("LC Error: 0", 1)()) << log.All().substr(0, 2000);
        EXPECT_LE(fileSize(logFile), kLogBytes + 4096);
        EXPECT_LE(fileSize(logFile + ".old"), kLogBytes + 4096);
        EXPECT_EQ(ProgramFiles(home.Path()), before);
        EXPECT_NO_THROW(Items());
    }
    // The repeated line is written a few times, then counted.
    std::string text, old;
    ReadWholeFile(logFile, text);
    ReadWholeFile(logFile + ".old", old);
    size_t written = 0;
    for (const std::string* t : {&text, &old}) {
        for (size_t at = t->find("the same line"); at != std::string::npos;
             at = t->find("the same line", at + 1))
            ++written;
    }
    EXPECT_LE(written, size_t{ErrorLog::kRepeatsWritten + 2});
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
