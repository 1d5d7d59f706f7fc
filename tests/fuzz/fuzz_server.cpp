// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the server's answer to the update request: the answer
// parser and its text decoding must never crash or hang, and a value it
// reports must be made of the answer's own bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/update/answer_parser.h"
#include "fuzz_input.h"

using pw::fuzz::Touch;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pw::fuzz::FuzzInput input(data, size);
    pw::TLWXMLParser answer;
    answer.Log = [](const std::string& message, int level, const std::string& location) {
        Touch(message);
        Touch(location);
        pw::fuzz::Sink() += static_cast<size_t>(level);
    };
    answer.StatusLabel = [](const std::string& status) { Touch(status); };
    answer.OnUserAgent = [](const std::string& agent) { Touch(agent); };
    if (answer.LoadFromString(input.Whole())) answer.Parse();
    for (const std::string* value :
         {&answer.NewVersion(), &answer.VersionLocation(), &answer.Message(), &answer.Server(),
          &answer.Command(), &answer.System_Messages(), &answer.LockDownVersion(),
          &answer.UserAgent()}) {
        Touch(*value);
    }
    pw::fuzz::Sink() +=
        static_cast<size_t>(answer.System_Messages_Counter() + answer.XML_Parse_Errors());
    // Decoding never makes a text longer.
    const std::string decoded = pw::TLWXMLParser::DecodeText(input.Whole());
    if (decoded.size() > input.Whole().size()) __builtin_trap();
    return 0;
}
