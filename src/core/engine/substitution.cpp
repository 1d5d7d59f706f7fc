// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/substitution.h"

#include <algorithm>
#include <concepts>
#include <unordered_set>

#include "core/base/clock.h"
#include "core/base/date_format.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/engine/routine_rules.h"
#include "core/library/day_codes.h"

namespace pw {

namespace {

// Keeps the last two digits and pads on the left, so a year of 2024 gives "24", 2005 gives "05"
// and month 7 gives "07".
std::string TwoDigits(int value) {
    std::string text = std::to_string(value % 100);
    return text.size() < 2 ? "0" + text : text;
}

// Pads short years with zeros, 987 to "0987"; a longer number is not cut.
std::string FourDigits(int value) {
    std::string text = std::to_string(value);
    while (text.size() < 4) text.insert(text.begin(), '0');
    return text;
}

// Runs the steps in their order, each on the text the one before left, but
// looks at the text only where it can matter: the names between every two
// neighbouring "%" are gathered in one scan, a step whose code is not among
// them is passed over without touching the text, and only a step that
// replaces something makes the names be gathered again. A code such as
// "%YY%" is present exactly when "YY" lies between two neighbouring "%", so
// the result is that of scanning for every code.
class Substituter {
  public:
    explicit Substituter(std::string_view text) : text_(text) { GatherNames(); }

    bool Has(std::string_view code) const {
        // The size test comes first because substr throws on an empty code, and size() - 2 would
        // wrap for a single character.
        const std::string_view name =
            code.size() >= 2 ? code.substr(1, code.size() - 2) : std::string_view();
        // A name holding "%" itself cannot be told from neighbours.
        if (code.size() < 2 || code.front() != '%' || code.back() != '%' ||
            name.find('%') != std::string_view::npos)
            return FindNoCase(text_, code) != std::string::npos;
        // The gathered names are stored in upper case, so folding the asked name the same way
        // makes the look-up ignore case.
        return names_.count(ToUpperAscii(name)) != 0;
    }

    // Takes a function so that a value is worked out only when its code is present. The constraint
    // keeps strings out of this overload: a std::string would otherwise match the template better
    // than the string_view version.
    template <class ValueFn>
    requires std::invocable<ValueFn>
    void Step(std::string_view code, ValueFn&& value) {
        if (Has(code)) Replace(code, value());
    }
    void Step(std::string_view code, std::string_view value) {
        if (Has(code)) Replace(code, value);
    }

    std::string& Text() { return text_; }

  private:
    // The names must be gathered again after a replacement, since the value may bring in codes of
    // its own and the replaced code's "%" signs are gone.
    void Replace(std::string_view code, std::string_view value) {
        text_ = ReplaceAllNoCase(text_, code, value);
        GatherNames();
    }

    void GatherNames() {
        names_.clear();
        size_t open = text_.find('%');
        while (open != std::string::npos) {
            const size_t close = text_.find('%', open + 1);
            if (close == std::string::npos) break;
            names_.insert(ToUpperAscii(std::string_view(text_).substr(open + 1, close - open - 1)));
            // The closing "%" also opens the next name: "%YY%MM%" yields both "YY" and "MM". Once
            // "%YY%" has become "24", the text is "24MM%", and the new scan no longer finds "MM".
            open = close;
        }
    }

    std::string text_;
    std::unordered_set<std::string> names_;  // upper case
};

}  // namespace

// The slashed form serves the test only; an absolute setting is returned as it was written. The
// parts are joined without a separator, so homeFolder must bring its trailing "/".
std::string FullFolder(std::string_view homeFolder, std::string_view setting) {
    if (IsAbsolutePath(SlashPath(setting))) return std::string(setting);
    return std::string(homeFolder) + std::string(setting);
}

std::string Substitute(std::string_view text, const SubstitutionValues& v) {
    // Every code begins with "%": a text without one has nothing to replace.
    if (text.find('%') == std::string_view::npos) return std::string(text);

    const DayNumber day = ClampDay(v.day == 0 ? TheClock().Today() : v.day);
    // The sum is made in 64 bits, so a large offset cannot wrap before it is clamped.
    const DayNumber offsetDay = ClampDay(int64_t{day} + v.offsetDays);
    const Ymd date = YmdFromDay(day);
    const Ymd offsetDate = YmdFromDay(offsetDay);
    const int weekday = DayOfWeek(day) - 1;  // 0 = Sunday
    // Months count from 1 and the name tables from 0: March is entry 2.
    const std::string shortMonth = kShortMonthNames[date.month - 1];
    const std::string longMonth = kLongMonthNames[date.month - 1];
    const std::string shortDay = kShortDayNames[weekday];
    const std::string longDay = kLongDayNames[weekday];

    // The order of the steps below is part of the result. A feature path holding "%TITLE%" is
    // completed by the later title step, while a title holding "%YY%" keeps it, because that step
    // has passed.
    Substituter s(text);
    s.Step("%YYYY%", [&] { return FourDigits(date.year); });
    s.Step("%YYYY+O%", [&] { return FourDigits(offsetDate.year); });
    s.Step("%YY%", [&] { return TwoDigits(date.year); });
    s.Step("%YY+O%", [&] { return TwoDigits(offsetDate.year); });
    s.Step("%MM%", [&] { return TwoDigits(date.month); });
    s.Step("%MM+O%", [&] { return TwoDigits(offsetDate.month); });
    s.Step("%M%", [&] { return std::to_string(date.month); });
    s.Step("%DD%", [&] { return TwoDigits(date.day); });
    s.Step("%DD+O%", [&] { return TwoDigits(offsetDate.day); });
    s.Step("%D%", [&] { return std::to_string(date.day); });
    s.Step("%MMM%", shortMonth);
    s.Step("%UMMM%", [&] { return ToUpperAscii(shortMonth); });
    s.Step("%LMMM%", [&] { return ToLowerAscii(shortMonth); });
    s.Step("%MMMM%", longMonth);
    s.Step("%UMMMM%", [&] { return ToUpperAscii(longMonth); });
    s.Step("%LMMMM%", [&] { return ToLowerAscii(longMonth); });
    s.Step("%DDD%", shortDay);
    s.Step("%UDDD%", [&] { return ToUpperAscii(shortDay); });
    s.Step("%LDDD%", [&] { return ToLowerAscii(shortDay); });
    s.Step("%SDD%", [&] { return shortDay.substr(0, 2); });
    s.Step("%USDD%", [&] { return ToUpperAscii(shortDay.substr(0, 2)); });
    s.Step("%LSDD%", [&] { return ToLowerAscii(shortDay.substr(0, 2)); });
    s.Step("%DDDD%", longDay);
    s.Step("%UDDDD%", [&] { return ToUpperAscii(longDay); });
    s.Step("%LDDDD%", [&] { return ToLowerAscii(longDay); });
    s.Step("%UMD%", [&] { return UnitedMediaDateCode(day); });
    s.Step("%TMD%", [&] { return TimesMediaDateCode(day); });
    s.Step("%CRD%", [&] { return CreatorsDateCode(day); });
    s.Step("%APPLICATION%", v.exePath);
    s.Step("%URL_APPLICATION%", [&] { return ReplaceAll(v.exePath, "\\", "/"); });
    // Doubles each backslash: C:\pw\a becomes C:\\pw\\a, where the step before gives C:/pw/a.
    s.Step("%RES_APPLICATION%", [&] { return ReplaceAll(v.exePath, "\\", "\\\\"); });
    s.Step("%BASEPATH%", v.homeFolder);
    s.Step("%FEATUREPATH%", v.featurePathName);
    s.Step("%FULLFEATUREPATH%", [&] { return FullFolder(v.homeFolder, v.featurePathName); });
    s.Step("%SUPPORTPATH%", v.supportPathName);
    s.Step("%FULLSUPPORTPATH%", [&] { return FullFolder(v.homeFolder, v.supportPathName); });
    s.Step("%EXT%", v.extension);
    s.Step("%FILE%", v.defaultFileName);
    // Without this test an empty name would erase its code, as happens with %EXT% and %FILE%
    // above.
    if (!v.outputFileName.empty()) {
        s.Step("%OUTPUTFILENAME%", v.outputFileName);
        s.Step("%URL_OUTPUTFILENAME%",
               [&] { return "FILE://" + ReplaceAll(v.outputFileName, "\\", "/"); });
    }
    if (!v.outputPathName.empty()) {
        s.Step("%OUTPUTPATHNAME%", v.outputPathName);
        s.Step("%URL_OUTPUTPATHNAME%",
               [&] { return "FILE://" + ReplaceAll(v.outputPathName, "\\", "/"); });
    }
    if (!v.outputFullName.empty()) {
        s.Step("%OUTPUTFULLNAME%", v.outputFullName);
        s.Step("%URL_OUTPUTFULLNAME%",
               [&] { return "FILE://" + ReplaceAll(v.outputFullName, "\\", "/"); });
    }
    s.Step("%LOADED_DATA%", v.loadedData);
    // Calling an empty std::function throws, so without a supplier the code stays in the text.
    if (v.retrievedText) s.Step("%RETRIEVED_DATA%", [&] { return v.retrievedText(); });
    s.Step("%URL%", v.url);
    s.Step("%REFERER%", v.referer);
    s.Step("%COUNTER%", [&] { return std::to_string(v.counter); });
    s.Step("%TITLE%", v.title);
    s.Step("%AUTHOR%", v.author);
    s.Step("%HANDLINGTYPE%", [&] { return std::to_string(v.handlingType); });
    s.Step("%FILETYPE%", [&] { return std::to_string(v.fileType); });
    // Variables come last and in list order, so a value may hold the code of a later entry. Of two
    // entries with the same name the first one takes effect, as it uses up the code.
    if (v.variables) {
        for (const std::string& entry : *v.variables) {
            const size_t equals = entry.find('=');
            if (equals == std::string::npos) continue;
            // Splits at the first "=": "LINK=a=b" gives the code "%LINK%" and the value "a=b".
            // Blanks around the name are dropped, those in the value are kept.
            s.Step("%" + Trim(std::string_view(entry).substr(0, equals)) + "%",
                   std::string_view(entry).substr(equals + 1));
        }
    }
    return std::move(s.Text());
}

}  // namespace pw
