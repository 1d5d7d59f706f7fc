/*
 * Holds the table of subcommands and the handlers for the smaller ones. A handler takes its
 * options out of Args first, lets Rest refuse what is left over, and then works through the
 * Context, which opens the database on first use. Results go to stdout, mostly as tab-separated or
 * key=value lines, and notices to stderr, so that output can be piped. Wrong usage is thrown as
 * UsageError and a refused or failed action as CommandError; a handler here that gets to its end
 * returns 0.
 */
#include "cli/commands.h"

#include <cstdio>
#include <iostream>

#include "core/app/exe_version.h"
#include "core/app/global_startup.h"
#include "core/authoring/feed_discovery.h"
#include "core/base/clock.h"
#include "core/base/date_format.h"
#include "core/base/text.h"
#include "core/exchange/feed_bookmark.h"
#include "core/maintenance/disk_cleanup.h"
#include "core/maintenance/preferences.h"

namespace pw::cli {

std::string VersionText() {
    TExeVersion version;
    return version.ProductName() + " " + version.FileVersion() + "\n";
}

namespace {

int Version(Context&, Args& args) {
    // Called only to refuse unknown options; plain extra words are ignored.
    args.Rest();
    std::cout << VersionText();
    return 0;
}

// All options are taken out before Rest, whatever the subject, so that exactly one word, the
// subject, can remain. Which options fit that subject is checked afterwards.
int List(Context& context, Args& args) {
    std::string date, downloaded;
    const bool hasDate = args.Option("--date", date);
    const bool hasDownloaded = args.Option("--downloaded", downloaded);
    const bool fresh = args.Flag("--new");
    std::string search;
    const bool hasSearch = args.Option("--search", search);
    // Takes the whole numbers that follow as well, so "--id 4 7 articles" leaves only "articles"
    // for Rest.
    const std::vector<std::string> feedIds = args.Options("--id");
    const bool unread = args.Flag("--unread");
    std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1) throw UsageError{"list takes one of: bookmarks, groups, items, articles"};
    const std::string what = rest[0];
    // Handled before the call to Dm below, so a wrong mix of options is reported without opening
    // the database here.
    if (what == "articles") {
        if (hasDate || hasDownloaded || fresh)
            throw UsageError{"list articles takes --id N, --unread and --search TEXT"};
        return ListArticles(context, feedIds, unread, hasSearch, search);
    }
    if (!feedIds.empty() || unread) throw UsageError{"--id and --unread belong to list articles"};
    TDM& dm = context.Dm();
    if (what == "bookmarks") {
        // Group names by id, read once so that each bookmark costs a map lookup and not a query. A
        // bookmark whose group id is not in the map prints an empty name, because operator[] adds
        // an empty entry.
        std::map<int32_t, std::string> groups;
        for (const GroupRow& g : dm.AllGroups()) groups[g.id] = g.Group;
        for (const Content_Info& c : dm.AllContent()) {
            std::cout << c.id << '\t' << OneLine(c.Title) << '\t' << OneLine(groups[c.Group])
                      << '\t' << c.Subscribed << '\t'
                      << IsoDateTime(DateTime{c.NextDownloadDate, c.NextDownloadTime}) << '\n';
        }
        return 0;
    }
    if (what == "groups") {
        for (const GroupRow& g : dm.AllGroups())
            std::cout << g.id << '\t' << OneLine(g.Group) << '\t' << g.Parent << '\n';
        return 0;
    }
    if (what != "items") throw UsageError{"list takes one of: bookmarks, groups, items, articles"};
    // The flags add up as 0 or 1: --date with --new makes 2 and is refused, while 0 is allowed and
    // means today's items.
    if (hasDate + hasDownloaded + fresh + hasSearch > 1)
        throw UsageError{"list items takes one of --date, --downloaded, --new, --search"};
    // Refused because a blank text gives the search nothing to narrow the items by.
    if (hasSearch && Trim(search).empty()) throw UsageError{"--search needs a text to look for"};
    // One write per line: a million rows are a million writes, not fourteen.
    std::string line;
    // The one place that sets the column order of an item line, used by all four kinds of item
    // listing. Title and file go through OneLine because a tab or line break in them would shift
    // the columns.
    auto print = [&line](int32_t id, int32_t bookmark, const std::string& title, DayNumber day,
                         int32_t viewed, int32_t flags, const std::string& file) {
        line.clear();
        line.append(std::to_string(id)).append(1, '\t').append(std::to_string(bookmark));
        line.append(1, '\t').append(OneLine(title)).append(1, '\t').append(IsoDate(day));
        line.append(1, '\t').append(std::to_string(viewed)).append(1, '\t');
        line.append(std::to_string(flags)).append(1, '\t').append(OneLine(file)).append(1, '\n');
        std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    };
    // The list of new items is built in memory first, so FillRetrievedList has to run before
    // RetrievedItems is read. SortedAt gives the rows in the list's sorted order, not the order
    // they are stored in.
    if (fresh) {
        dm.FillRetrievedList(TheClock().Today());
        const RetrievedList& list = dm.RetrievedItems();
        for (size_t i = 0; i < list.Size(); ++i) {
            const RetrievedListRow& r = list.SortedAt(i);
            print(r.id, r.Content_Id, r.TitleDate, r.Content_Date, r.Viewed, r.Flags, r.File);
        }
        return 0;
    }
    // Each row is printed as it is read: a broad search over a large store
    // holds one row, not the whole result.
    auto printRow = [&print](const RetrievedRow& r) {
        print(r.id, r.Content_Id, r.Title, r.Content_Date, r.Viewed, r.Flags, r.File);
    };
    // At most one of the choices is set by now, so the order of these tests does not matter. The
    // last branch serves both --date and the default: without --date it asks for the clock's
    // current day.
    if (hasSearch)
        dm.SearchContent(search, printRow);
    else if (hasDownloaded)
        dm.ListContent(ParseDayArg(downloaded), printRow);
    else
        dm.DateContent(hasDate ? ParseDayArg(date) : TheClock().Today(), printRow);
    return 0;
}

// The address is always the last word: "add-rss X" has only an address, "add-rss T X" a title and
// an address. DiscoverFeeds settles what the address leads to, and nothing is stored until one
// feed address and a title are fixed.
int AddRss(Context& context, Args& args) {
    std::vector<std::string> rest = args.Rest();
    // An empty title is refused when it is given explicitly, so an empty title further down can
    // only mean that it was left out.
    if (rest.empty() || rest.size() > 2 || rest.back().empty() ||
        (rest.size() == 2 && rest[0].empty()))
        throw UsageError{"add-rss takes an optional title and a feed or site address"};
    std::string title = rest.size() == 2 ? rest[0] : std::string();
    HttpClient client;
    const FeedDiscovery found = DiscoverFeeds(client, rest.back(), context.Settings());
    std::string address;
    switch (found.outcome) {
        case FeedDiscovery::Feed:
        case FeedDiscovery::Named:
        case FeedDiscovery::Guessed:
            // With several candidates the choice is left to the user: they are listed on stderr as
            // address and title, and the command fails without storing a bookmark.
            if (found.feeds.size() > 1) {
                for (const FoundFeed& feed : found.feeds)
                    std::cerr << feed.url << '\t' << OneLine(feed.title) << '\n';
                throw CommandError{found.message + " Add one of them by its address."};
            }
            // The user named a page and not the feed itself in these cases, so the message tells
            // what was taken instead.
            if (found.outcome != FeedDiscovery::Feed) std::cerr << found.message << '\n';
            // Relies on DiscoverFeeds giving at least one feed with these three outcomes.
            address = found.feeds[0].url;
            // A title from the command line wins, then the feed's own, then the address, so the
            // bookmark is not left without a name.
            if (title.empty())
                title = found.feeds[0].title.empty() ? address : found.feeds[0].title;
            break;
        case FeedDiscovery::None:
            throw CommandError{found.message};
        case FeedDiscovery::Failed:
            // A feed whose server is away today is still a feed when the user
            // names it; without a title there is nothing to call it.
            if (title.empty()) throw CommandError{found.message};
            std::cerr << found.message << "; added as given\n";
            // The address as discovery reports it, since no feed was read that could supply one.
            address = found.address;
            break;
    }
    Content_Info info = NewFeedBookmark(title, address, TheClock().Today());
    context.Dm().SaveContent(info);
    // The id is all that reaches stdout; the discovery messages went to stderr, so a script can
    // capture the id directly.
    std::cout << info.id << "\n";
    return 0;
}

// Loads the bookmark or ends the command with an error. Subscribe and Delete drop the result and
// use it purely as a check that the id exists. The move avoids copying the record out of the
// optional.
Content_Info ExistingBookmark(TDM& dm, int32_t id) {
    std::optional<Content_Info> info = dm.LoadContent(id);
    if (!info) throw CommandError{"there is no bookmark " + std::to_string(id)};
    return std::move(*info);
}

int Subscribe(Context& context, Args& args) {
    std::vector<std::string> rest = args.Rest();
    // Only the exact words "on" and "off" count. Anything else is refused before the database is
    // opened, so a typing error cannot be taken for "off".
    if (rest.size() != 2 || (rest[1] != "on" && rest[1] != "off"))
        throw UsageError{"subscribe takes an id and on or off"};
    const int32_t id = ParseIdArg(rest[0]);
    ExistingBookmark(context.Dm(), id);
    // Comes after the existence check, so an unknown id ends in an error message and not in an
    // update for a bookmark that is not there.
    context.Dm().SetSubscribed(id, rest[1] == "on" ? 1 : 0);
    return 0;
}

int Delete(Context& context, Args& args) {
    const bool developer = args.Flag("--developer");
    std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1) throw UsageError{"delete takes one bookmark id"};
    const int32_t id = ParseIdArg(rest[0]);
    // Existence is checked before protection, so an unknown id in the protected range is reported
    // as missing and not as protected.
    ExistingBookmark(context.Dm(), id);
    // Ids from kFirstDistributedId upwards, that one included, belong to distributed bookmarks;
    // --developer lifts only this check.
    if (id >= kFirstDistributedId && !developer)
        throw CommandError{"bookmark " + std::to_string(id) +
                           " is protected; deleting it needs --developer"};
    context.Dm().DeleteContent(id);
    return 0;
}

// The number of words picks the action: none lists everything, one prints a value, two set one. A
// change is made to the settings in memory and reaches the database later, through
// Context::Finish.
int Settings(Context& context, Args& args) {
    std::vector<std::string> rest = args.Rest();
    GlobalSettings& s = context.Settings();
    if (rest.empty()) {
        for (const auto& [key, value] : ListSettings(s)) std::cout << key << '=' << value << '\n';
        return 0;
    }
    if (rest.size() == 1) {
        for (const auto& [key, value] : ListSettings(s)) {
            // Keys match without regard to case. The value is printed alone, without "KEY=", so
            // that a script can use it as it is.
            if (EqualsNoCase(key, rest[0])) {
                std::cout << value << '\n';
                return 0;
            }
        }
        throw CommandError{"no setting is called \"" + rest[0] + "\""};
    }
    if (rest.size() != 2) throw UsageError{"settings takes at most a key and a value"};
    std::string error;
    // The rules for the value are applied here; a refused one ends the command before saving has
    // been asked for.
    if (!SetSettingByKey(s, rest[0], rest[1], error)) throw CommandError{error};
    // A damaged file is left as it is for whoever repairs it.
    context.Dm().RequireIntact();
    // Has to stay behind RequireIntact: when that throws, the flag is not set and Finish writes
    // nothing.
    context.SaveSettingsAtEnd();
    return 0;
}

int Cleanup(Context& context, Args& args) {
    std::string daysText;
    // There is no default age, because the command deletes files and rows for good.
    if (!args.Option("--days", daysText)) throw UsageError{"cleanup needs --days N"};
    const std::vector<int32_t> ids = ChosenBookmarks(context, args, "cleanup");
    // Runs after --days, --all and --id have been taken, and before anything is deleted, so a
    // mistyped option stops the cleanup.
    args.Rest();
    bool corrected = false;
    const int days = CleanupDays(daysText, corrected);
    // CleanupDays reports when it had to change the number. The command then refuses, since
    // deleting by another limit than the one typed could surprise the user.
    if (corrected) throw CommandError{kCleanupTooFewDaysText};
    CleanupResult r = DiskCleanup(context.Dm(), ids, days, TheClock().Today());
    std::cout << CleanupSummaryText(r) << "\n";
    return 0;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. Entries follow the field order of Command: name, synopsis, help, needsHome,
// run. Only "version" has needsHome false, as its handler does not touch the Context. A new
// command needs an entry here, and its help text has to be kept in step with the options its
// handler takes.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"run",
         "run [--threads N] [--mode automatic|missing|today|week|month] [--online-test] "
         "[--check-updates] [--notify]",
         "A download run over every due subscribed bookmark, as the window's Go does.\n"
         "--notify: a desktop notification of the new items, when a session bus is there.\n"
         "Progress goes to stderr; the summary (\"Downloaded N items.\", \"N errors.\") to "
         "stdout.\n"
         "Ctrl-C stops after the current fetches; a second Ctrl-C or SIGTERM aborts.\n"
         "  --threads N      processors for this run (default: the Threads setting)\n"
         "  --mode M         which days: automatic (default), missing, today, week, month\n"
         "  --online-test    check for a network first, as the window does\n"
         "  --check-updates  run the daily update check first when today has not been checked\n"
         "                   (skipped without a FeatureServer; a new version is never installed)\n",
         true, RunCommand},
        {"script",
         "script FILE|- [--title T] [--author A] [--id N] [--date D] [--to D] [--filetype N] "
         "[--handling N] "
         "[--offset N] [--counter N] [--variables TEXT]",
         "Runs one script for the days D (default today) to --to (default D), joined with its "
         "library text.\n"
         "Items it writes are recorded like any other; every error-log line is printed to "
         "stderr.\n",
         true, ScriptCommand},
        {"import", "import FILE...",
         "Imports bookmark files and OPML feed lists; prints \"FILE: N added\" for each.\n", true,
         ImportCommand},
        {"export", "export FILE (--all | --id N...) | export --opml FILE [--id N...]",
         "Writes a bookmark file of the given bookmarks (distributed ones never), or with --opml\n"
         "an OPML list of the feed bookmarks (all, or the given ones) nested in their groups.\n",
         true, ExportCommand},
        {"list",
         "list bookmarks|groups|items [--date D | --downloaded D | --new | --search TEXT] | "
         "list articles [--id N...] [--unread] [--search TEXT]",
         "bookmarks: id, title, group, subscribed, next due.  groups: id, name, parent.\n"
         "items: id, bookmark id, title, content date, viewed, flags, file; by content date "
         "(--date,\n"
         "default today), by download date (--downloaded), the list of new items (--new), or\n"
         "every stored item whose title holds TEXT, newest first (--search).\n"
         "articles: id, bookmark id, feed title, title, date (local time), read, first enclosure;\n"
         "newest first, of the feeds --id N (default all), only unread ones (--unread), or those\n"
         "whose title or text holds TEXT (--search).\n",
         true, List},
        {"read", "read ARTICLE... | read (--id N... [--all] | --all) [--unread]",
         "Marks the given articles read, or every article of the feeds --id N or of all feeds\n"
         "(printing how many changed); --unread marks them unread instead.\n",
         true, ReadCommand},
        {"show", "show ID [--mark-viewed]",
         "Prints the item's output text as the viewer writes it (template and transition put "
         "in).\n",
         true, ShowCommand},
        {"add-rss", "add-rss [TITLE] ADDRESS",
         "Makes a feed bookmark, due at once; prints its id. ADDRESS may be a feed or a site's\n"
         "page: the feed the page names (or one at the usual places) is taken. Without TITLE\n"
         "the feed's own title is used.\n",
         true, AddRss},
        {"subscribe", "subscribe ID on|off",
         "Takes a bookmark into download runs or out of them.\n", true, Subscribe},
        {"delete", "delete ID [--developer]",
         "Deletes a bookmark; protected (distributed) bookmarks need --developer.\n", true, Delete},
        {"settings", "settings [KEY [VALUE]]",
         "Lists every setting as KEY=value, prints one, or sets one with the preferences' rules.\n",
         true, Settings},
        {"cleanup", "cleanup --days N (--all | --id N...)",
         "Deletes the items (rows and files) whose content date is N days old or older.\n", true,
         Cleanup},
        {"check-updates", "check-updates [--yes|--no] [--download-only]",
         "The update check: reports to the server (the setting FeatureServer) and acts on its\n"
         "answer. Questions take their default answer, or yes (--yes) or no (--no); a new version\n"
         "is fetched and its installer started only with --yes. --download-only fetches and\n"
         "checks the installer but does not start it. Notices go to stderr.\n",
         true, CheckUpdatesCommand},
        {"version", "version", "Prints the program's version from its version block.\n", false,
         Version},
    };
    return commands;
}

}  // namespace pw::cli
