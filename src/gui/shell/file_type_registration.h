#pragma once

#include <string>

namespace pw {

// The desktop's file type registration for bookmark files: a desktop entry
// that opens "*.pwb" files with "<program> /i <file>" and a MIME package
// that names the type. The package installs the same two texts system-wide
// (data/pagewren.desktop with the program's bare name, data/pagewren.xml); the
// names are the same so a user's registration stands in for the system's one
// rather than adding a second menu entry.
constexpr const char* kBookmarkMimeType = "application/x-pagewren-bookmark";
constexpr const char* kDesktopEntryName = "pagewren.desktop";
constexpr const char* kMimePackageName = "pagewren.xml";

// One argument of a desktop entry's Exec line: quoted when it holds a
// character the launcher treats specially, with the string escapes of the
// entry format applied.
std::string DesktopExecArgument(const std::string& argument);
// The desktop entry, its Exec line "<program> /i %u" (a file arrives as a file: address, a feed as
// feed:), with the program icon of the hicolor theme.
std::string DesktopEntryText(const std::string& programPath);
// The shared-mime-info package for "*.pwb".
std::string MimePackageText();

// What RegisterFileType did.
struct FileTypeRegistration {
    bool wroteDesktopEntry = false;
    bool wroteMimePackage = false;
    bool systemDesktopEntry = false;  // an installed entry stands; none written
    bool systemMimePackage = false;
    bool removedDesktopEntry = false;  // our own copy went for the system's
    bool removedMimePackage = false;
    bool failed = false;  // a file could not be written (ignored by the program)
};

// Writes both files under dataHome ("applications/" and "mime/packages/")
// when their text differs from what is there, then refreshes the desktop's
// databases with update-mime-database and update-desktop-database when they
// exist (started detached; their outcome is not awaited) unless
// refreshDatabases is false. An empty dataHome means $XDG_DATA_HOME, else
// ~/.local/share.
//
// A file the installed package provides in one of systemDataDirs (a
// colon-separated list; empty means $XDG_DATA_DIRS, else
// /usr/local/share:/usr/share) is not written: the package owns the
// association, and removing the package removes it. A per-user copy with
// exactly the text this program would write is removed then.
FileTypeRegistration RegisterFileType(const std::string& programPath,
                                      const std::string& dataHome = {},
                                      bool refreshDatabases = true,
                                      const std::string& systemDataDirs = {});

}  // namespace pw
