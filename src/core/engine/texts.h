#pragma once

namespace pw::engine_text {

// Texts of the download engine, kept in one place.

// Debugger trace of the processor's idle and working states (followed by the Tag).
constexpr const char* kSuspending = "  |-Processor: Suspending...";
constexpr const char* kResuming = "  |-Processor: Resuming...";

// Prefix of a script error line: "LC Error: <kind>, <message>".
constexpr const char* kScriptErrorPrefix = "LC Error: ";

// The default file name of an item (%FILE%).
constexpr const char* kDefaultFileName = "%TITLE%-%MM%%DD%%YY%";

// The entry function of every bookmark script.
constexpr const char* kEntryName = "download";

// Predefined script variables.
constexpr const char* kVarCookies = "Cookies";
constexpr const char* kVarProcessDay = "ProcessDay";
constexpr const char* kVarCurrentDate = "CurrentDate";
constexpr const char* kVarCounter = "Counter";
constexpr const char* kVarContentId = "Content_Id";
constexpr const char* kVarAuthor = "Author";
constexpr const char* kVarTitle = "Title";
constexpr const char* kVarHandlingType = "HandlingType";
constexpr const char* kVarFileType = "FileType";
constexpr const char* kVarFalse = "FALSE";
constexpr const char* kVarTrue = "TRUE";

// Cookies handed back to scripts as complete header lines.
constexpr const char* kCookieHeader = "Cookie: ";
constexpr const char* kCookieName = "Cookie";
constexpr const char* kSetCookieName = "Set-Cookie";

// Every feed file carries this extension.
constexpr const char* kFeedExtension = ".RSS";

// Feed namespaces: the old one is rewritten to the newer one.
constexpr const char* kRss09Namespace = "http://my.netscape.com/rdf/simple/0.9/";
constexpr const char* kRss10Namespace = "http://purl.org/rss/1.0/";

// Program update installers: <home>/Updates/PWU-<version>.run
constexpr const char* kUpdatesFolder = "Updates/";
constexpr const char* kUpdatePrefix = "PWU-";
constexpr const char* kUpdateSuffix = ".run";

// Support files of the program's server: <FeatureServer>//PWSupport//<name>
constexpr const char* kSupportServerPath = "//PWSupport//";

// The bookmark variable set from a feed's blogChannel element.
constexpr const char* kChangeSiteVariable = "CHANGESITE";

// Debug line when a script names a file outside the program's folders.
constexpr const char* kPathRefused = "Path outside the program's folders refused: ";

}  // namespace pw::engine_text
