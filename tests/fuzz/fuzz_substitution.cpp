// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary texts through the substitution codes: the text, the bookmark's
// title, author and variables and the run's values all come from the input.
// Never a crash or a hang; a text without "%" comes back as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/engine/substitution.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pw::fuzz::FuzzInput input(data, size);
    std::vector<std::string> variables = pw::Split(input.Text(3), '\n');
    const std::string retrieved(input.Text(6));

    pw::SubstitutionValues values;
    // Days around the program's own range, and any offset and counter.
    values.day = 36000 + (input.Number(4) & 0x7FFF);
    values.offsetDays = input.Number(5) % 4000;
    values.counter = input.Number(7);
    values.title = input.Text(1);
    values.author = input.Text(2);
    values.handlingType = input.Number(8);
    values.fileType = input.Number(9);
    values.variables = &variables;
    values.homeFolder = "/home/fuzz/";
    values.exePath = "/opt/pagewren/pagewren";
    values.featurePathName = input.Text(10);
    values.supportPathName = "Support/";
    values.extension = ".gif";
    values.defaultFileName = input.Text(11);
    values.url = input.Text(12);
    values.referer = input.Text(13);
    values.retrievedText = [&retrieved] { return std::string_view(retrieved); };

    const std::string_view text = input.Text(0);
    const std::string result = pw::Substitute(text, values);
    if (text.find('%') == std::string_view::npos && result != text) __builtin_trap();
    pw::fuzz::Touch(result);
    pw::fuzz::Touch(pw::FullFolder(values.homeFolder, input.Text(10)));
    return 0;
}
