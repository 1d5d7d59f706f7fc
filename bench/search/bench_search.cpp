// SPDX-License-Identifier: GPL-3.0-or-later
// The full-text search at scale: 2,000 feeds of 50 articles (100,000 rows,
// a title and a paragraph of HTML each) and 500 bookmarks of 100 cut-out
// items (50,000 rows), searched for a rare word, a word in one text of a
// hundred, a common word, a three-letter prefix and two words.
// The index's build in one pass over the same store (an older database
// opened the first time) is measured too.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/storage/tdm.h"

namespace pw {
namespace {

class BenchHome {
  public:
    BenchHome() {
        std::string pattern = "/tmp/pagewren-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern + "/";
    }
    ~BenchHome() { DeleteFolderTree(path_); }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

constexpr int kFeeds = 2000;
constexpr int kArticlesPerFeed = 50;
constexpr int kPages = 500;
constexpr int kItemsPerPage = 100;
constexpr DayNumber kToday = 37622;

// Words of a made-up language, of syllables (as words of a real one share
// beginnings only now and then); word n is drawn with a weight of 1/n
// (Zipf), so a few are everywhere and most are rare.
std::string Word(int n) {
    static const char* const kSyllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo",
                                             "zi", "pa", "do", "fe", "gu", "ha", "ji", "bo"};
    std::string out;
    for (n += 16; n > 0; n /= 16) out += kSyllables[n % 16];
    return out;
}

class Words {
  public:
    Words() : rng_(7) {
        double sum = 0;
        for (int n = 1; n <= 20000; ++n) cumulative_.push_back(sum += 1.0 / n);
    }
    std::string Text(int count) {
        std::string out;
        std::uniform_real_distribution<double> pick(0, cumulative_.back());
        for (int i = 0; i < count; ++i) {
            const double x = pick(rng_);
            const auto n = static_cast<int>(
                std::lower_bound(cumulative_.begin(), cumulative_.end(), x) - cumulative_.begin());
            if (i) out += ' ';
            out += Word(n);
        }
        return out;
    }

  private:
    std::mt19937 rng_;
    std::vector<double> cumulative_;
};

struct Store {
    BenchHome home;
    GlobalSettings settings;
    std::unique_ptr<TDM> dm;
};

Store& Filled() {
    static Store* store = [] {
        SetClock(std::make_shared<FixedClock>(DateTime{kToday, 3600}));
        auto* s = new Store;
        s->dm = std::make_unique<TDM>(s->home.Path() + "Data/", s->settings);
        TDM& dm = *s->dm;
        Words words;
        TDM::Batch batch(dm);
        for (int f = 0; f < kFeeds; ++f) {
            Content_Info info;
            info.Title = "Feed " + std::to_string(f);
            info.FileType = kFileTypeFeed;
            dm.SaveContent(info);
            int32_t viewed = 0;
            bool replaced = false;
            const int32_t item = dm.WriteRetrieved("f.xml", info.id, kToday, kRetrievedHidden, "f",
                                                   "", viewed, replaced);
            ParsedFeed feed;
            for (int a = 0; a < kArticlesPerFeed; ++a) {
                ParsedArticle article;
                article.Key = std::to_string(a);
                article.Title = words.Text(6);
                article.Summary = "<p>" + words.Text(60) + "</p>";
                article.Published = 1070000000 + f * kArticlesPerFeed + a;
                feed.Articles.push_back(std::move(article));
            }
            dm.StoreArticles(info.id, item, feed);
        }
        for (int p = 0; p < kPages; ++p) {
            Content_Info info;
            info.Title = "Page " + std::to_string(p);
            info.FileType = kFileTypeDaily;
            dm.SaveContent(info);
            for (int d = 0; d < kItemsPerPage; ++d) {
                int32_t viewed = 0;
                bool replaced = false;
                dm.WriteRetrieved("p.htm", info.id, kToday - d, kRetrievedHidden, "p",
                                  "<div class=\"cut\">" + words.Text(80) + "</div>", viewed,
                                  replaced);
            }
        }
        batch.Commit();
        return s;
    }();
    return *store;
}

void Search(benchmark::State& state, const std::string& text) {
    TDM& dm = *Filled().dm;
    size_t hits = 0;
    for (auto _ : state) hits = dm.SearchEverything(text).size();
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_SearchRareWord(benchmark::State& state) {
    Search(state, Word(15000));  // in a few dozen texts
}
void BM_SearchWordInOneTextOfAHundred(benchmark::State& state) {
    Search(state, Word(300));  // in a few thousand
}
void BM_SearchCommonWord(benchmark::State& state) {
    Search(state, Word(6));  // in more than half of them
}
void BM_SearchPrefix(benchmark::State& state) {
    Search(state, Word(6).substr(0, 3));  // a word's first three letters
}
void BM_SearchTwoWords(benchmark::State& state) {
    Search(state, Word(5) + " " + Word(40));
}

// The one pass an older database's first open makes, over the same rows.
void BM_BuildIndexOnUpgrade(benchmark::State& state) {
    Store& s = Filled();
    const std::string data = s.home.Path() + "Data/";
    for (auto _ : state) {
        state.PauseTiming();
        s.dm.reset();
        // What an older version left: no index and no triggers.
        sqlite3* raw = nullptr;
        if (sqlite3_open((data + TDM::kDatabaseFileName).c_str(), &raw) != SQLITE_OK ||
            sqlite3_exec(raw,
                         "DROP TABLE SearchIndex; DROP TABLE SearchKeys; "
                         "DROP TRIGGER SearchIndex_Article_Gone; "
                         "DROP TRIGGER SearchIndex_Item_Gone; "
                         "DROP TRIGGER SearchIndex_Bookmark_Gone; "
                         "DROP TRIGGER SearchIndex_Bookmark_New; "
                         "DROP TRIGGER SearchIndex_Bookmark_Renamed;",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("cannot drop the index");
        sqlite3_close(raw);
        state.ResumeTiming();
        s.dm = std::make_unique<TDM>(data, s.settings);
    }
}

BENCHMARK(BM_SearchRareWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchWordInOneTextOfAHundred)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchCommonWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchPrefix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchTwoWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildIndexOnUpgrade)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace pw
