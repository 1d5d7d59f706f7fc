#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/maintenance/preferences.h"

namespace pw {
namespace {

TEST(PathPattern, PickedFolderReplacesTheFolderPartAndKeepsTheCodes) {
    struct Case {
        const char* pattern;
        const char* startFolder;  // where the picker opens
        const char* picked;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"Content/%TITLE%/", "Content/", "/data/comics", "/data/comics/%TITLE%/"},
        {"Content/%TITLE%/", "Content/", "/data/comics/", "/data/comics/%TITLE%/"},
        {"%TITLE%/", "", "/srv", "/srv/%TITLE%/"},
        {"/a/b/%YEAR%/%TITLE%/", "/a/b/", "/c", "/c/%YEAR%/%TITLE%/"},
        {"/a/x%TITLE%y/z/", "/a/", "/c", "/c/x%TITLE%y/z/"},
        {"Support/", "Support/", "/opt/support", "/opt/support/"},
        {"Support/", "Support/", "/", "/"},
        {"Support/", "Support/", "", "Support/"},  // the picker was cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- " + c.picked);
        EXPECT_EQ(PathPatternFolder(c.pattern), c.startFolder);
        EXPECT_EQ(PathPatternWithFolder(c.pattern, c.picked), c.stored);
    }
}

}  // namespace
}  // namespace pw
