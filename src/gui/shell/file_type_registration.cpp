/*
 * Registers the bookmark file type for one user by building two texts, a desktop entry and a MIME
 * package, and bringing the files under the data folder in line with them. RegisterFileType first
 * looks for each file in the system's data folders; if it is there, the user's identical copy is
 * removed, otherwise the text is written where it differs. The flags set on the way decide which
 * database tools are started at the end. The same texts serve for writing and for recognising an
 * own copy, so changing one affects both.
 */
#include "gui/shell/file_type_registration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace pw {

namespace {

// Characters after which the launcher's quoting rules apply.
constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The Exec key's value as the entry format stores a string: a backslash is
// written twice, control characters as their escapes.
std::string EscapeStringValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Returns true when the file holds the text afterwards, whether or not it had to be written;
// `wrote` is set only after a full write, so an unchanged file triggers no refresh. A missing file
// simply fails to open and is then created, along with its folder.
bool WriteIfChanged(const QString& path, const std::string& text, bool& wrote) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == QByteArray::fromStdString(text))
        return true;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (file.write(bytes) != bytes.size()) return false;
    wrote = true;
    return true;
}

// Whether `relative` exists under one of the data folders.
bool InSystemData(const QString& dataDirs, const QString& relative) {
    // Empty parts are skipped, since one would turn into a path starting at the root folder.
    for (const QString& dir : dataDirs.split(':', Qt::SkipEmptyParts)) {
        if (QFileInfo::exists(dir + "/" + relative)) return true;
    }
    return false;
}

// Removes the file when it holds exactly `text`: a copy this program wrote,
// never one the user changed.
bool RemoveIfOurs(const QString& path, const std::string& text) {
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly) ||
        existing.readAll() != QByteArray::fromStdString(text))
        return false;
    existing.close();
    return QFile::remove(path);
}

// The tool is optional: when it is not found on the PATH, nothing happens. It is started detached
// so that it can outlive the local QProcess, with its output discarded.
void RunTool(const char* tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return;
    QProcess process;
    process.setProgram(program);
    process.setArguments({folder});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
}

}  // namespace

// Works in three passes whose order matters: percent signs are doubled, the argument is quoted if
// needed, and the entry format's escapes come last, so the backslashes added by quoting are
// doubled too. For example, /opt/a$b becomes "/opt/a\$b" with its quotes and is stored as
// "/opt/a\\$b".
std::string DesktopExecArgument(const std::string& argument) {
    std::string arg;
    // A literal percent sign is written twice so it is not read as a field code.
    for (char c : argument) {
        if (c == '%')
            arg += "%%";
        else
            arg += c;
    }
    // An empty argument must be quoted as well, or it would vanish from the command line.
    if (arg.find_first_of(kReserved) != std::string::npos || arg.empty()) {
        std::string quoted = "\"";
        for (char c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        arg = quoted + "\"";
    }
    return EscapeStringValue(arg);
}

// Only the program path goes through DesktopExecArgument; %u is added outside it, because there
// its percent sign would be doubled and the launcher would no longer fill it in.
std::string DesktopEntryText(const std::string& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Pagewren\n"
           "GenericName=Pagewren Web Assistant\n"
           "Comment=Open with Pagewren\n"
           "Icon=pagewren\n"
           "Exec=" +
           DesktopExecArgument(programPath) +
           " /i %u\n"
           "MimeType=" +
           std::string(kBookmarkMimeType) +
           ";x-scheme-handler/feed;application/rss+xml;application/atom+xml;\n"
           "Terminal=false\n"
           "Categories=Network;\n"
           "Keywords=comics;feeds;RSS;downloader;\n";
}

std::string MimePackageText() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           std::string(kBookmarkMimeType) +
           "\">\n"
           "    <comment>Pagewren Web Assistant</comment>\n"
           "    <glob pattern=\"*.pwb\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

FileTypeRegistration RegisterFileType(const std::string& programPath, const std::string& dataHome,
                                      bool refreshDatabases, const std::string& systemDataDirs) {
    FileTypeRegistration result;
    QString base = QString::fromStdString(dataHome);
    // An argument wins over the environment variable, which wins over the built-in default; a
    // variable that is set but empty counts as unset.
    if (base.isEmpty()) base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    QString dataDirs = QString::fromStdString(systemDataDirs);
    if (dataDirs.isEmpty()) dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = "/usr/local/share:/usr/share";
    const QString applications = base + "/applications";
    const QString mime = base + "/mime";
    const QString entryName = QString("applications/") + kDesktopEntryName;
    const QString packageName = QString("mime/packages/") + kMimePackageName;
    const std::string entry = DesktopEntryText(programPath);
    const std::string package = MimePackageText();

    result.systemDesktopEntry = InSystemData(dataDirs, entryName);
    // The comparison text contains programPath, so a user's entry written for another path does
    // not match and stays in place.
    if (result.systemDesktopEntry)
        result.removedDesktopEntry = RemoveIfOurs(base + "/" + entryName, entry);
    else if (!WriteIfChanged(base + "/" + entryName, entry, result.wroteDesktopEntry))
        result.failed = true;
    // The package is handled independently of the entry: a failure above does not stop it, and one
    // file may come from the system while the other is written here.
    result.systemMimePackage = InSystemData(dataDirs, packageName);
    if (result.systemMimePackage)
        result.removedMimePackage = RemoveIfOurs(base + "/" + packageName, package);
    else if (!WriteIfChanged(base + "/" + packageName, package, result.wroteMimePackage))
        result.failed = true;
    // Only a changed file needs the desktop's caches refreshed.
    if (!refreshDatabases) return result;
    // A removal changes what the database should list just as a write does, so either one starts
    // the tool.
    if (result.wroteMimePackage || result.removedMimePackage) RunTool("update-mime-database", mime);
    if (result.wroteDesktopEntry || result.removedDesktopEntry)
        RunTool("update-desktop-database", applications);
    return result;
}

}  // namespace pw
