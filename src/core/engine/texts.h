// SPDX-License-Identifier: GPL-3.0-or-later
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
constexpr const char* kContentTypeName = "Content-Type";
// A fetched page or feed whose charset label was not believed.
constexpr const char* kCharsetNotUsed = "Charset label not used for ";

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

// A script named a file outside the content and support folders,
// or one of the program's own files.
constexpr const char* kPathRefused =
    "Path refused (only the content and support folders are open to scripts): ";

// The validators of an answer, kept for a conditional GET.
constexpr const char* kETagName = "ETag";
constexpr const char* kLastModifiedName = "Last-Modified";
// A request of a script failed: followed by the reason and the address.
constexpr const char* kFetchFailed = "Download failed: ";
// A feed's enclosures fetched by themselves (the feed's option).
constexpr const char* kEnclosureTooLarge = "Enclosure larger than the feed's limit, skipped: ";
constexpr const char* kEnclosureFailed = "Enclosure download failed: ";
// A run ended by Stop or by closing: "<title> (<date>): stopped".
constexpr const char* kRunStopped = "stopped";
// A run that got nothing because something failed: "<title> (<date>): ...".
constexpr const char* kRunDayLabel = "%TITLE% (%MM+O%-%DD+O%-%YY+O%): ";
constexpr const char* kNothingRetrieved = "nothing retrieved: ";
// The database failed under a routine; the bookmark ends.
constexpr const char* kStorageFailed = "storage error: ";
// A bookmark given up because the database or a file failed.
constexpr const char* kBookmarkEnded = "Bookmark ended by an error: ";
// A group commit failed: its items are not recorded and are fetched again.
constexpr const char* kBatchFailed = "Items not recorded, to be fetched again: ";
// A fetch asked for after a stop or abort; the script ends.
constexpr const char* kFetchAfterStop = "the run was stopped";
// Under the data folder: per bookmark, the files saved but not yet recorded.
constexpr const char* kUnrecordedFolder = "Unrecorded/";
constexpr const char* kRemovedUnrecorded = "Removed a file saved but never recorded: ";
constexpr const char* kSweepFailed = "Files an earlier run left not checked: ";

}  // namespace pw::engine_text
