// SPDX-License-Identifier: GPL-3.0-or-later
// pagewren-server: the maker's side of the update protocol, and its
// administration.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/exe_version.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/update/installer_signature.h"
#include "server/http_front.h"
#include "server/record_store.h"

namespace pw::server {

namespace {

// Printed to stdout for --help with exit code 0, and to stderr with exit code 2 when no command is
// given. A new command or option also needs its branch in Run, its name in that command's Allow
// list and, if it takes a value, an entry in kWithValue in ReadArgs.
constexpr const char* kUsage =
    "Usage: pagewren-server [--data DIR] COMMAND ...\n"
    "\n"
    "  serve [--port P] [--bind ADDR] [--url URL] [--threads N] [--read-timeout S]\n"
    "                       answer update checks (until SIGINT or SIGTERM)\n"
    "  publish VERSION INSTALLER [--lockdown V]\n"
    "                       offer a signed installer as the current version; with\n"
    "                       --lockdown, versions below V are locked out\n"
    "  notice TEXT          a notice every installation is shown once (\"\" withdraws it)\n"
    "  message TEXT         add a numbered system message\n"
    "  address URL          tell installations a new server address (\"\" stops)\n"
    "  stats                installations, check-ins, versions\n"
    "  keygen KEYFILE       make a signing key; prints the public key the client is\n"
    "                       built with (PAGEWREN_PUBLISHER_KEY)\n"
    "  sign INSTALLER --key KEYFILE\n"
    "                       append the signature block to an installer\n"
    "\n"
    "  --version            prints the program's version\n"
    "\n"
    "DIR defaults to $PAGEWREN_SERVER_DATA, else /var/lib/pagewren-server.\n";

// A usage error: exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A failed command: exit code 1.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The command line without the options, and the options by name.
struct Args {
    // The command itself is words[0] and its operands start at words[1], wherever options stood
    // between them.
    std::vector<std::string> words;
    // Kept in command-line order, repeats included; an option that takes no value is stored with
    // an empty one.
    std::vector<std::pair<std::string, std::string>> options;

    // The first match wins, so "--port 1 --port 2" gives 1. The fallback stands in only for an
    // absent option: one given with an empty value returns that empty value.
    std::string Option(const std::string& name, const std::string& fallback = {}) const {
        for (const auto& [n, v] : options)
            if (n == name) return v;
        return fallback;
    }
    bool Has(const std::string& name) const {
        for (const auto& [n, v] : options)
            if (n == name) return true;
        return false;
    }
    // The range includes both ends, and the fallback is returned without being checked against it.
    // With --threads limited to 1 through 1024, "--threads 0" and "--threads x" both end in a
    // usage error, while leaving the option out gives the default.
    int Number(const std::string& name, int fallback, int low, int high) const {
        if (!Has(name)) return fallback;
        int32_t value = 0;
        if (!TryParseInt(Option(name), value) || value < low || value > high)
            throw UsageError{name + " takes a number from " + std::to_string(low) + " to " +
                             std::to_string(high)};
        return value;
    }
    // --data is everyone's, any other option only its command's.
    void Allow(std::initializer_list<const char*> names) const {
        // Run calls this per command, since ReadArgs accepts whatever option name it meets. "stats
        // --port 80" parses, then fails here because stats passes an empty list.
        for (const auto& [n, v] : options) {
            bool known = n == "--data";
            for (const char* name : names) known |= n == name;
            if (!known) throw UsageError{"unknown option " + n};
        }
    }
};

// Splits the command line without knowing the command, so options may stand before or after it.
// Whether a word takes a value depends on kWithValue alone: an option missing from that list would
// leave its value among the words and upset the count in Need.
Args ReadArgs(int argc, char** argv) {
    static const std::vector<std::string> kWithValue = {"--data",     "--port",    "--bind",
                                                        "--url",      "--threads", "--read-timeout",
                                                        "--lockdown", "--key"};
    Args args;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // A bare "--", a single-dash word and an empty argument all count as words. The empty one
        // matters: notice "" must reach Run as a second word to withdraw the notice.
        if (word.size() > 2 && word.starts_with("--")) {
            bool takesValue = false;
            for (const auto& name : kWithValue) takesValue |= word == name;
            if (!takesValue) {
                // Unknown options land here too and are refused later by Allow. "--port=80" is one
                // of them, as the whole word is compared with the names; the value has to be a
                // separate argument.
                args.options.emplace_back(word, "");
                continue;
            }
            if (i + 1 >= argc) throw UsageError{word + " needs a value"};
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with "--"; the increment keeps the loop from reading it again.
            args.options.emplace_back(word, argv[++i]);
        } else {
            args.words.push_back(word);
        }
    }
    return args;
}

// An explicit --data wins over the environment, and an environment variable set to nothing counts
// as unset.
std::string DataDir(const Args& args) {
    if (args.Has("--data")) return args.Option("--data");
    const char* env = std::getenv("PAGEWREN_SERVER_DATA");
    return env && *env ? env : "/var/lib/pagewren-server";
}

// Four dot-separated numbers, as the client's version.
bool IsProgramVersion(const std::string& text) {
    const std::vector<std::string> parts = Split(text, '.');
    if (parts.size() != 4) return false;
    for (const std::string& part : parts) {
        int32_t n = 0;
        if (part.empty() || part.size() > 6 ||
            part.find_first_not_of("0123456789") != std::string::npos || !TryParseInt(part, n))
            return false;
    }
    return true;
}

// Creates the data folder first when it is not there, so every command that uses the store also
// works on a new server.
RecordStore OpenStore(const Args& args) {
    const std::string dir = DataDir(args);
    if (!ForceFolders(dir + "/")) throw CommandError{"cannot create the data folder " + dir};
    return RecordStore(dir);
}

// The count includes the command: publish needs 3, for itself, VERSION and INSTALLER. Commands
// call this before they index words, which is what keeps words[1] and words[2] within bounds.
void Need(const Args& args, size_t words, const char* usage) {
    if (args.words.size() != words)
        throw UsageError{std::string("usage: pagewren-server ") + usage};
}

// Looks only at the length and the closing marker; the signature itself is not verified here.
// Publish requires the block, and Sign refuses a file that has one.
bool HasSignatureBlock(const std::string& content) {
    return content.size() >= kInstallerTrailerSize && content.ends_with(kInstallerSignatureMarker);
}

// All arguments and the installer are checked before the store is opened, so a refused call
// changes nothing in the data folder. The file is then stored before the record that names it.
int Publish(const Args& args) {
    args.Allow({"--lockdown"});
    Need(args, 3, "publish VERSION INSTALLER [--lockdown V]");
    const std::string& version = args.words[1];
    const std::string lockDown = args.Option("--lockdown");
    if (!IsProgramVersion(version)) throw UsageError{"VERSION takes four numbers such as 2.0.0.7"};
    // Tested with Has, so an empty --lockdown value is an error too. Past this point an empty
    // lockDown means the option was not given.
    if (args.Has("--lockdown") && !IsProgramVersion(lockDown))
        throw UsageError{"--lockdown takes four numbers such as 2.0.0.7"};
    std::string content;
    if (!ReadWholeFile(args.words[2], content)) throw CommandError{"cannot read " + args.words[2]};
    if (!HasSignatureBlock(content))
        throw CommandError{args.words[2] +
                           " is not signed; sign it first with pagewren-server sign"};
    RecordStore store = OpenStore(args);
    const std::string name = "PWU-" + version + ".run";
    const std::string folder = DataDir(args) + "/installers/";
    if (!ForceFolders(folder) || !WriteWholeFile(folder + name, content))
        throw CommandError{"cannot write " + folder + name};
    // Must stay after the write: if the copy fails, the exception leaves the previous publication
    // in the record.
    store.Publish(version, name, lockDown, UtcNow());
    std::cout << "Published " << version << " (" << name << ")";
    if (!lockDown.empty()) std::cout << ", versions below " << lockDown << " locked out";
    std::cout << "\n";
    return 0;
}

int Keygen(const Args& args) {
    args.Allow({});
    Need(args, 2, "keygen KEYFILE");
    const std::string& path = args.words[1];
    const SigningKey key = GenerateSigningKey();
    // Only the owner may read the private key; an existing file is kept.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw CommandError{"cannot create " + path + " (it must not exist yet)"};
    // A short write counts as a failure, since part of a PEM file is no usable key.
    const bool written = ::write(fd, key.privatePem.data(), key.privatePem.size()) ==
                         static_cast<ssize_t>(key.privatePem.size());
    // Closed whether or not the write succeeded, and its result counts, because some file systems
    // report a write error only at close.
    const bool closed = ::close(fd) == 0;
    // The partial file has to go, or O_EXCL would refuse the same path on the next try.
    if (!written || !closed) {
        ::unlink(path.c_str());
        throw CommandError{"cannot write " + path};
    }
    // The key goes alone to stdout and the hint to stderr, so a script can capture just the key.
    std::cout << key.publicKeyHex << "\n";
    std::cerr << "Build the client with -DPAGEWREN_PUBLISHER_KEY=" << key.publicKeyHex << "\n";
    return 0;
}

int Sign(const Args& args) {
    args.Allow({"--key"});
    Need(args, 2, "sign INSTALLER --key KEYFILE");
    // Need counts words only, so a missing --key has to be caught separately.
    if (!args.Has("--key")) throw UsageError{"usage: pagewren-server sign INSTALLER --key KEYFILE"};
    std::string pem;
    if (!ReadWholeFile(args.Option("--key"), pem))
        throw CommandError{"cannot read the key file " + args.Option("--key")};
    const std::string& path = args.words[1];
    std::string content;
    if (!ReadWholeFile(path, content)) throw CommandError{"cannot read " + path};
    // A second run would otherwise sign the first trailer as part of the content and append
    // another one.
    if (HasSignatureBlock(content)) throw CommandError{path + " is signed already"};
    std::string trailer;
    try {
        // Computed over the content as read, before anything is appended. A failure here, reported
        // as a CommandError, comes before the installer is written.
        trailer = InstallerTrailer(content, pem);
    } catch (const std::exception& e) {
        throw CommandError{e.what()};
    }
    // Written whole beside the original and renamed over it: an interrupted
    // run leaves the installer as it was.
    if (!WriteWholeFile(path, content + trailer)) throw CommandError{"cannot write " + path};
    std::cout << "Signed " << path << " for the public key " << PublicKeyOf(pem) << "\n";
    return 0;
}

int Stats(const Args& args) {
    args.Allow({});
    Need(args, 1, "stats");
    RecordStore store = OpenStore(args);
    // The -7 belongs with the "last 7 days" label printed below; change both together.
    const StoreStats s = store.Stats(UtcNow(-7));
    std::cout << "Installations: " << s.installations << "\n"
              << "Check-ins: " << s.checkIns << "\n"
              << "Seen in the last 7 days: " << s.seenLastWeek << "\n"
              << "Bookmarks: " << s.bookmarks << "\n";
    for (const auto& [version, count] : s.versions)
        std::cout << "Version " << version << ": " << count << "\n";
    const Publication& p = s.publication;
    std::cout << "Published: " << (p.version.empty() ? "nothing" : p.version) << "\n";
    if (!p.lockDown.empty()) std::cout << "Locked out: below " << p.lockDown << "\n";
    if (!p.notice.empty()) std::cout << "Notice: " << p.notice << "\n";
    if (!p.server.empty()) std::cout << "Server address: " << p.server << "\n";
    std::cout << "System messages: " << s.messages << "\n";
    return 0;
}

int Run(const Args& args) {
    // Help and version come before the Allow and Need checks, so they answer beside any command.
    // Errors from ReadArgs still come first: "--help --port" fails for the missing value.
    if (args.Has("--help")) {
        std::cout << kUsage;
        return 0;
    }
    if (args.Has("--version")) {
        std::cout << "pagewren-server " << TExeVersion().FileVersion() << "\n";
        return 0;
    }
    if (args.words.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string& command = args.words[0];
    if (command == "serve") {
        args.Allow({"--port", "--bind", "--url", "--threads", "--read-timeout"});
        Need(args, 1,
             "serve [--port P] [--bind ADDR] [--url URL] [--threads N] [--read-timeout S]");
        ServeOptions options;
        options.dataDir = DataDir(args);
        // The fallbacks come from the fresh ServeOptions, so the defaults are kept in the header
        // alone. Port 0 is within the range because it asks for any free port.
        options.port = args.Number("--port", options.port, 0, 65535);
        options.bind = args.Option("--bind", options.bind);
        options.publicUrl = args.Option("--url");
        options.threads = args.Number("--threads", options.threads, 1, 1024);
        options.readTimeoutSeconds =
            args.Number("--read-timeout", options.readTimeoutSeconds, 1, 3600);
        if (!ForceFolders(options.dataDir + "/"))
            throw CommandError{"cannot create the data folder " + options.dataDir};
        // Blocks until the server stops; its result becomes the exit code of the process.
        return Serve(options);
    }
    if (command == "publish") return Publish(args);
    if (command == "keygen") return Keygen(args);
    if (command == "sign") return Sign(args);
    if (command == "stats") return Stats(args);
    if (command == "notice" || command == "message" || command == "address") {
        args.Allow({});
        // The temporary string lives until the call ends, long enough for Need to copy the text
        // into its exception.
        Need(args, 2, (command + " TEXT").c_str());
        RecordStore store = OpenStore(args);
        const std::string& text = args.words[1];
        if (command == "notice") {
            store.SetNotice(text);
            std::cout << (text.empty() ? "Notice withdrawn\n" : "Notice set\n");
        } else if (command == "message") {
            std::cout << "System message " << store.AddMessage(text, UtcNow()) << " added\n";
        } else {
            store.SetServerAddress(text);
            std::cout << (text.empty() ? "No new address announced\n" : "New address announced\n");
        }
        return 0;
    }
    throw UsageError{"unknown command \"" + command + "\""};
}

}  // namespace

}  // namespace pw::server

// ReadArgs runs inside the try because it throws UsageError itself. Both error types derive from
// std::exception, so that handler has to stay last; placed first, it would turn usage errors into
// exit code 1.
int main(int argc, char** argv) {
    using namespace pw::server;
    try {
        return Run(ReadArgs(argc, argv));
    } catch (const UsageError& e) {
        std::cerr << "pagewren-server: " << e.what() << "\n";
        return 2;
    } catch (const CommandError& e) {
        std::cerr << "pagewren-server: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "pagewren-server: " << e.what() << "\n";
        return 1;
    }
}
