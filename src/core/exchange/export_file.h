// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

#include "core/app/error_log.h"
#include "core/base/paths.h"

namespace pw {

// An export made whole in memory, then written through a temporary file so a
// failure leaves a former file untouched. `makeText(result)` builds the text
// and counts into the result; a failure of either step is logged ("<failed>
// to PATH failed: ..." / "Could not write the <file> PATH") and leaves the
// result unsaved with nothing exported. Result has `saved` and `exported`.
template <typename Result, typename MakeText>
Result WriteExportFile(const std::string& path, const char* failedLabel, const char* fileLabel,
                       MakeText makeText) {
    Result result;
    std::string text;
    try {
        text = makeText(result);
    } catch (const std::exception& e) {
        LogLineTo(std::string(failedLabel) + " to " + path + " failed: " + e.what(), kLogError,
                  PW_HERE);
        result.exported = 0;
        return result;
    }
    if (!WriteWholeFile(path, text)) {
        LogLineTo(std::string("Could not write the ") + fileLabel + " " + path, kLogError, PW_HERE);
        result.exported = 0;
        return result;
    }
    result.saved = true;
    return result;
}

}  // namespace pw
