// Arbitrary bytes through the tag reader and the server answer parser: they
// must never crash or hang, whatever the pieces look like.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/exchange/tag_parser.h"
#include "core/server/answer_parser.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    TouchingParser tags;
    if (tags.LoadFromString(text)) tags.Parse();
    for (const auto& piece : tags.Pieces()) {
        Touch(pw::TSXMLParser::StripVersionTag(piece));
        Touch(pw::TSXMLParser::StripData(piece));
        Touch(pw::TSXMLParser::StripDataTag(piece));
        Touch(pw::TSXMLParser::StripTag(piece));
    }

    pw::TLWXMLParser answer;
    answer.Log = [](const std::string& message, int level, const std::string& location) {
        Touch(message);
        Touch(location);
        g_sink += static_cast<size_t>(level);
    };
    answer.StatusLabel = [](const std::string& status) { Touch(status); };
    answer.OnUserAgent = [](const std::string& agent) { Touch(agent); };
    if (answer.LoadFromString(text)) answer.Parse();
    for (const std::string* value :
         {&answer.NewVersion(), &answer.VersionLocation(), &answer.Message(), &answer.Server(),
          &answer.Command(), &answer.System_Messages(), &answer.LockDownVersion(),
          &answer.UserAgent()}) {
        Touch(*value);
    }
    g_sink += static_cast<size_t>(answer.System_Messages_Counter() + answer.XML_Parse_Errors());
    return 0;
}
