#include "core/library/date_translation.h"

#include <utility>
#include <vector>

#include "core/base/date_format.h"
#include "core/base/text.h"
#include "core/library/day_codes.h"

namespace pw {

std::string ReplaceDatesWithCodes(std::string_view text, DayNumber day) {
    const std::string longMonth = FormatDate(day, "mmmm");
    const std::string longDay = FormatDate(day, "dddd");
    const std::vector<std::pair<std::string, std::string_view>> steps = {
        {UnitedMediaDateCode(day) + ".", "%UMD%."},
        {"-" + TimesMediaDateCode(day) + "-", "-%TMD%-"},
        {"/" + CreatorsDateCode(day) + "/", "/%CRD%/"},
        {FormatDate(day, "yyyymmdd"), "%YYYY%%MM%%DD%"},
        {FormatDate(day, "yymmdd"), "%YY%%MM%%DD%"},
        {FormatDate(day, "mm-dd-yyyy"), "%MM%-%DD%-%YYYY%"},
        {FormatDate(day, "mm-dd-yy"), "%MM%-%DD%-%YY%"},
        {FormatDate(day, "yyyy"), "%YYYY%"},
        {FormatDate(day, "mmdd"), "%MM%%DD%"},
        {ToLowerAscii(FormatDate(day, "yymmm")), "%YY%%LMMM%"},
        {longMonth, "%MMMM%"},
        {ToLowerAscii(longMonth), "%LMMMM%"},
        {ToUpperAscii(longMonth), "%UMMMM%"},
        {longDay, "%DDDD%"},
        {ToLowerAscii(longDay), "%LDDDD%"},
        {ToUpperAscii(longDay), "%UDDDD%"},
    };
    std::string out(text);
    for (const auto& [from, to] : steps) out = ReplaceAll(out, from, to);
    return out;
}

}  // namespace pw
