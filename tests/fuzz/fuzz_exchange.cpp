// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the tag reader, the bookmark file reader (against a
// real database in a temporary folder) and the server answer parser: they must
// never crash or hang, whatever the pieces look like.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/app/questions.h"
#include "core/base/paths.h"
#include "core/exchange/bookmark_import.h"
#include "core/exchange/bookmark_reader.h"
#include "core/exchange/tag_parser.h"
#include "core/storage/global_settings.h"
#include "core/storage/tdm.h"
#include "core/update/answer_parser.h"

namespace {

// Gives each input to three readers in turn: the tag parser, the bookmark import and the server
// answer parser. Their callbacks and results go through Touch, which reads every byte and adds it
// to this sum, so the work has a visible effect. The import writes to a database that outlives a
// single input, so its outcome can depend on the inputs before it.
size_t g_sink = 0;

void Touch(const std::string& value) {
    for (char c : value) g_sink += static_cast<unsigned char>(c);
    g_sink += value.size();
}

class TouchingParser : public pw::TSXMLParser {
  protected:
    void StartTag(const std::string& name) override { Touch(name); }
    void EndTag(const std::string& name) override { Touch(name); }
    void DataTag(const std::string& text) override { Touch(text); }
    void VersionTag(const std::string& text) override { Touch(text); }
};

class OkAnswers : public pw::Questions {
  public:
    // Answers at once with Ok, so an import that asks something goes on without a user.
    pw::Answer Ask(const std::string& text, const std::string& caption, pw::BoxStyle) override {
        Touch(text);
        Touch(caption);
        return pw::Answer::Ok;
    }
};

// One database for the whole run, started afresh now and then so that it does
// not grow without end.
class ScratchDatabase {
  public:
    ~ScratchDatabase() { Drop(); }

    pw::TDM* Get() {
        // Counts only calls that find an open database, so the one made on call 1 is dropped on
        // call 513 and replaced within that same call: 512 inputs for each.
        if (dm_ && ++uses_ % 512 == 0) Drop();
        // A failure is final: Get then returns null for the rest of the run, and only the import
        // is left out.
        if (!dm_ && !failed_) {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pw-fuzz-XXXXXX";
            // mkdtemp writes the real folder name over the X characters, so it needs a writable
            // buffer, and pattern holds the result.
            if (mkdtemp(pattern.data()) == nullptr) {
                failed_ = true;
                return nullptr;
            }
            folder_ = pattern + "/";
            try {
                dm_ = std::make_unique<pw::TDM>(folder_ + "Data/", settings_);
            } catch (const std::exception&) {
                failed_ = true;
                // The folder already exists when the constructor throws, so it is removed here.
                Drop();
            }
        }
        return dm_.get();
    }

  private:
    void Drop() {
        // The database has to be closed before the folder with its files is deleted.
        dm_.reset();
        pw::DeleteFolderTree(folder_);
        folder_.clear();
    }

    // Declared before dm_, so it is destroyed after the database that was built with it.
    pw::GlobalSettings settings_;
    std::unique_ptr<pw::TDM> dm_;
    std::string folder_;
    size_t uses_ = 0;
    bool failed_ = false;
};

ScratchDatabase g_database;

void ImportBookmarks(std::string_view text) {
    pw::TDM* dm = g_database.Get();
    if (!dm) return;
    OkAnswers answers;
    pw::TImportPWBookmarks importer(*dm, &answers);
    if (importer.LoadFromString(text)) importer.Parse();
    // Called even if the text was refused, so the closing step and the counts below are exercised
    // for each input.
    importer.EndOfText();
    const pw::BookmarkImportCounts& c = importer.Counts();
    g_sink +=
        static_cast<size_t>(c.added + c.updated + c.skipped + c.dropped + c.newerVersions +
                            c.unfinished + c.damaged + c.outside + importer.XML_Parse_Errors());
    Touch(pw::ImportProblemText(c, importer.XML_Parse_Errors()));
    Touch(importer.SaveError());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    TouchingParser tags;
    if (tags.LoadFromString(text)) tags.Parse();
    // Each piece goes to all four functions whatever its kind, so they also meet pieces they were
    // not made for.
    for (const auto& piece : tags.Pieces()) {
        Touch(pw::TSXMLParser::StripVersionTag(piece));
        Touch(pw::TSXMLParser::StripData(piece));
        Touch(pw::TSXMLParser::StripDataTag(piece));
        Touch(pw::TSXMLParser::StripTag(piece));
    }

    ImportBookmarks(text);

    pw::TLWXMLParser answer;
    // The callbacks are set before the text is loaded, so nothing reported during loading is
    // missed.
    answer.Log = [](const std::string& message, int level, const std::string& location) {
        Touch(message);
        Touch(location);
        g_sink += static_cast<size_t>(level);
    };
    answer.StatusLabel = [](const std::string& status) { Touch(status); };
    answer.OnUserAgent = [](const std::string& agent) { Touch(agent); };
    if (answer.LoadFromString(text)) answer.Parse();
    // Read even after a refused text, when the values are whatever the parser holds without an
    // answer.
    for (const std::string* value :
         {&answer.NewVersion(), &answer.VersionLocation(), &answer.Message(), &answer.Server(),
          &answer.Command(), &answer.System_Messages(), &answer.LockDownVersion(),
          &answer.UserAgent()}) {
        Touch(*value);
    }
    g_sink += static_cast<size_t>(answer.System_Messages_Counter() + answer.XML_Parse_Errors());
    return 0;
}
