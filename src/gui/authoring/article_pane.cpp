// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/article_pane.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <exception>

#include "core/app/error_log.h"
#include "core/app/questions.h"
#include "core/base/paths.h"
#include "core/engine/enclosure_download.h"
#include "core/feeds/article_html.h"
#include "core/storage/tdm.h"
#include "core/views/article_reading.h"
#include "gui/authoring/article_list_model.h"
#include "gui/authoring/enclosure_download.h"
#include "gui/authoring/feed_options_dialog.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/authoring/unread_counts.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/texts.h"
#include "gui/views/content_views.h"

namespace pw {

namespace {

// Lists the articles of the feeds at or below the tree's current entry, shows the chosen one in
// the shared web viewer and handles its enclosures. A change in the tree becomes a Scope, SetScope
// reloads the list, and choosing a row leads to ShowArticle, which loads the page, marks the
// article read and fills the enclosure box. Refresh collects the feed ids and titles and has to
// run before a scope can recognise a feed. Keys from the list and the viewer meet in ReadingKey.
// Newly stored articles come in through a callback on the data module.
constexpr int kFeedFileType = 2;
// A run stores feed after feed: the counts are read again once it pauses.
constexpr int kCountsDelayMs = 150;

// One screen on, or true when the article's end is on screen already. Runs
// in the program's own world, which the page's policy does not stop.
constexpr const char* kPageOrEnd =
    "(function(){var e=document.scrollingElement||document.documentElement;"
    "if(e.scrollTop+window.innerHeight>=e.scrollHeight-2)return true;"
    "window.scrollBy(0,Math.max(40,window.innerHeight-40));return false;})()";

// Columns of the enclosure table; they have to stay in the order of the header labels set in
// Build.
enum Column { AddressColumn, TypeColumn, SizeColumn };

// Hands the reading keys of a widget to the pane.
class KeyFilter : public QObject {
  public:
    KeyFilter(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handle)
        : QObject(parent), handle_(std::move(handle)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's own shortcuts do not take the reading keys.
            auto* key = static_cast<QKeyEvent*>(event);
            // The null widget makes this a question without effect. Accepting the event makes Qt
            // send the key on as a normal press, which then comes through here again and runs the
            // command.
            if (handle_(nullptr, key)) event->accept();
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        // A handled press ends here, so N or P does not also start the list's search by typed
        // letters.
        return handle_(watched, static_cast<QKeyEvent*>(event));
    }

  private:
    std::function<bool(QObject*, QKeyEvent*)> handle_;
};

}  // namespace

ArticlePane::ArticlePane(TDM& dm, Questions& questions, SubscriptionTreeView& tree,
                         ContentViews& views, const QString& homeFolder, QWidget* parent)
    : QWidget(parent),
      dm_(dm),
      questions_(questions),
      tree_(tree),
      views_(views),
      home_(WithTrailingSlash(S(homeFolder))),
      viewer_(qobject_cast<QWebEngineView*>(views.Viewer())) {
    setObjectName("ArticlePane");
    // PlayEnclosure and OpenInBrowser both leave the program through this function, so replacing
    // it redirects both.
    OpenOutside = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Build comes first: Connect uses the widgets, the model and the timer made there.
    Build();
    Connect();
}

ArticlePane::~ArticlePane() {
    // The callback is taken back so that articles stored later do not call into a pane that is
    // going away. The download is a child and would be deleted anyway, but not before the base
    // class destructor, when the pane's own members, which its handlers write to, no longer exist.
    dm_.OnArticlesStored = nullptr;
    delete download_;
}

FeedOptionsDialog* ArticlePane::OptionsDialog() const {
    return optionsDialog_;
}

void ArticlePane::Guarded(const std::function<void()>& work) {
    // An exception ends the work where it stood: what was changed before the throw stays changed,
    // and the caller carries on after the call. Qt does not support exceptions passing through its
    // signal delivery, so they stop here and go to the log.
    try {
        work();
    } catch (const std::exception& e) {
        LogLineTo(std::string("Articles: ") + e.what(), kLogError, PW_HERE);
    }
}

// ---------------------------------------------------------------- widgets

void ArticlePane::Build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 0, 0);
    scopeLabel_ = new QLabel(this);
    scopeLabel_->setObjectName("ArticleScope");
    scopeLabel_->setTextFormat(Qt::PlainText);
    QFont bold = scopeLabel_->font();
    bold.setBold(true);
    scopeLabel_->setFont(bold);
    // The caption gives way before the commands; the window may be narrow.
    scopeLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(scopeLabel_, 1);
    // A tool bar: what does not fit goes behind its extension button.
    auto* bar = new QToolBar(this);
    bar->setObjectName("ArticleToolBar");
    header->addWidget(bar, 0);
    unreadOnly_ = new QCheckBox(tr("U&nread only"), bar);
    unreadOnly_->setObjectName("UnreadOnly");
    bar->addWidget(unreadOnly_);
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    allButton_ = button("AllFeedsButton", tr("&All Feeds"), tr("The articles of every feed"));
    feedPageButton_ = button("FeedPageButton", tr("Feed Pa&ge"),
                             tr("The feed's whole page through the chosen template"));
    markAllButton_ = button("MarkAllReadButton", tr("Mark All &Read"),
                            tr("Every article of the feed or group read (Shift+M)"));
    optionsButton_ = button("EnclosureOptionsButton", tr("&Enclosure Options..."),
                            tr("Download this feed's new enclosures automatically"));
    layout->addLayout(header);

    list_ = new QTreeView(this);
    list_->setObjectName("ArticleList");
    list_->setAccessibleName(tr("Articles"));
    model_ = new ArticleListModel(list_);
    // The model makes the font of each row itself, so it needs the list's own font to start from.
    model_->SetBaseFont(list_->font());
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them, which matters in long lists; the rows
    // have to keep one common height for it.
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(ArticleListModel::TitleColumn, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(ArticleListModel::FeedColumn, QHeaderView::Interactive);
    list_->header()->setSectionResizeMode(ArticleListModel::DateColumn,
                                          QHeaderView::ResizeToContents);
    list_->header()->resizeSection(ArticleListModel::FeedColumn, 160);
    layout->addWidget(list_, 1);

    enclosureBox_ = new QWidget(this);
    enclosureBox_->setObjectName("EnclosureBox");
    auto* boxLayout = new QHBoxLayout(enclosureBox_);
    boxLayout->setContentsMargins(4, 0, 4, 2);
    enclosures_ = new QTreeWidget(enclosureBox_);
    enclosures_->setObjectName("Enclosures");
    enclosures_->setHeaderLabels({tr("Enclosure"), tr("Type"), tr("Size")});
    enclosures_->setRootIsDecorated(false);
    enclosures_->setUniformRowHeights(true);
    enclosures_->header()->setStretchLastSection(false);
    enclosures_->header()->setSectionResizeMode(AddressColumn, QHeaderView::Stretch);
    enclosures_->header()->setSectionResizeMode(TypeColumn, QHeaderView::ResizeToContents);
    enclosures_->header()->setSectionResizeMode(SizeColumn, QHeaderView::ResizeToContents);
    // About five lines of text; longer tables scroll instead of taking room from the articles.
    enclosures_->setMaximumHeight(list_->fontMetrics().height() * 5);
    boxLayout->addWidget(enclosures_, 1);
    auto* side = new QVBoxLayout;
    playButton_ = new QPushButton(tr("&Play"), enclosureBox_);
    playButton_->setObjectName("PlayButton");
    playButton_->setToolTip(tr("Plays the enclosure in the desktop's player"));
    downloadButton_ = new QPushButton(tr("&Download"), enclosureBox_);
    downloadButton_->setObjectName("DownloadButton");
    downloadButton_->setToolTip(tr("Saves the enclosure in the feed's content folder"));
    progress_ = new QProgressBar(enclosureBox_);
    progress_->setObjectName("EnclosureProgress");
    progress_->setTextVisible(true);
    progress_->setVisible(false);
    for (QPushButton* b : {playButton_, downloadButton_}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    side->addWidget(progress_);
    side->addStretch(1);
    boxLayout->addLayout(side);
    enclosureBox_->setVisible(false);
    layout->addWidget(enclosureBox_);

    countsTimer_ = new QTimer(this);
    // Every start() begins the wait anew, so a burst leads to one recount. Feeds stored at 0, 100
    // and 200 ms give a single timeout at about 350 ms.
    countsTimer_->setSingleShot(true);
    countsTimer_->setInterval(kCountsDelayMs);
}

void ArticlePane::Connect() {
    // setItemDelegate does not take ownership, so the tree is made the delegate's parent as well.
    tree_.Tree()->setItemDelegate(new UnreadCountDelegate(tree_.Tree()));
    connect(tree_.Tree(), &QTreeWidget::currentItemChanged, this, [this] { ScopeFromTree(); });
    // A fill of the tree makes new entries: they take their counts again.
    connect(tree_.Tree()->model(), &QAbstractItemModel::rowsInserted, countsTimer_,
            qOverload<>(&QTimer::start));
    connect(tree_.Tree()->model(), &QAbstractItemModel::modelReset, countsTimer_,
            qOverload<>(&QTimer::start));
    connect(countsTimer_, &QTimer::timeout, this, [this] { RefreshCounts(); });

    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // ReloadList sets the current row itself while selecting_ is on. That is not the
                // reader's choice and must not load the page or mark the article read again. An
                // invalid index comes when the list loses its current row; the article in the
                // viewer then stays.
                if (selecting_ || !index.isValid()) return;
                ShowArticle(index.data(kArticleIdRole).toLongLong());
            });
    // A click on the article on show shows it again (the viewer may have
    // gone on to a link or another item).
    connect(list_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // When a click moves to another row, the selection signal has already shown that article
        // by the time this runs. articleOnShow_ is then true and the page is not loaded twice.
        if (index.isValid() && index.data(kArticleIdRole).toLongLong() == shown_ && !articleOnShow_)
            ShowArticle(shown_);
    });
    connect(unreadOnly_, &QCheckBox::toggled, this, [this] { ReloadList(); });
    connect(allButton_, &QPushButton::clicked, this, &ArticlePane::ShowAllFeeds);
    connect(feedPageButton_, &QPushButton::clicked, this, &ArticlePane::ShowFeedPage);
    connect(markAllButton_, &QPushButton::clicked, this, &ArticlePane::MarkAllRead);
    connect(optionsButton_, &QPushButton::clicked, this, &ArticlePane::EditFeedOptions);
    connect(playButton_, &QPushButton::clicked, this, &ArticlePane::PlayEnclosure);
    connect(downloadButton_, &QPushButton::clicked, this, &ArticlePane::DownloadEnclosure);
    connect(enclosures_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });

    auto* keys = new KeyFilter(this, [this](QObject* watched, QKeyEvent* key) {
        return ReadingKey(watched, key->key(), key->modifiers());
    });
    list_->installEventFilter(keys);
    if (viewer_) {
        // ShowArticle adds one to pendingLoads_ before each page it loads, and the load's start
        // takes it off again. So an article goes from 0 to 1 and back to 0, and a link followed
        // afterwards starts at 0 and counts as a foreign page.
        connect(viewer_, &QWebEngineView::loadStarted, this, [this] {
            // Only the pane's own loads show an article; any other page
            // (an item, a link, the program's pages) ends the reading keys
            // in the viewer.
            if (pendingLoads_ > 0)
                --pendingLoads_;
            else
                articleOnShow_ = false;
        });
        // The widget that receives the viewer's keys can change with a load, so the filter is
        // checked after each one.
        connect(viewer_, &QWebEngineView::loadFinished, this, [this] { InstallViewerKeys(); });
        InstallViewerKeys();
    }
    // The guarded pointer turns a call that comes after the pane's end into nothing.
    dm_.OnArticlesStored = [self = QPointer<ArticlePane>(this)](int32_t contentId) {
        if (self) self->ArticlesStored(contentId);
    };
}

void ArticlePane::InstallViewerKeys() {
    QWidget* proxy = viewer_ ? viewer_->focusProxy() : nullptr;
    // The web view passes its keyboard focus to an inner widget, and a filter on the view itself
    // would miss the keys. viewerKeysOn_ remembers which widget has the filter, so calls after
    // later loads do not add a second one. The filter is a child of that widget and goes with it.
    if (!proxy || viewerKeysOn_ == proxy) return;
    viewerKeysOn_ = proxy;
    proxy->installEventFilter(new KeyFilter(proxy, [this](QObject* watched, QKeyEvent* key) {
        // On any other page the keys belong to the page, for instance to type an N or a space into
        // a form.
        if (!articleOnShow_) return false;
        return ReadingKey(watched, key->key(), key->modifiers());
    }));
}

bool ArticlePane::ReadingKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
    // Ctrl+Enter on the number pad arrives as Control plus Keypad and would fail the exact
    // comparison with ControlModifier below, so the keypad flag is taken out first.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    std::function<void()> command;
    if (mods == Qt::NoModifier) {
        switch (key) {
            case Qt::Key_N:
                command = [this] { NextUnread(); };
                break;
            case Qt::Key_P:
                command = [this] { Previous(); };
                break;
            case Qt::Key_M:
                command = [this] { ToggleRead(); };
                break;
            case Qt::Key_O:
                command = [this] { OpenInBrowser(); };
                break;
            case Qt::Key_Space:
                command = [this] { PageOrNext(); };
                break;
            default:
                break;
        }
    } else if (mods == Qt::ShiftModifier && key == Qt::Key_M) {
        command = [this] { MarkAllRead(); };
    } else if (mods == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        command = [this] { OpenInBrowser(); };
    }
    // Keys without a command go on to the widget, so the arrow keys still move through the list.
    if (!command) return false;
    // A shortcut override only asks whether the key is ours.
    if (watched) Guarded(command);
    return true;
}

// ---------------------------------------------------------------- scope

void ArticlePane::Refresh() {
    Guarded([this] {
        feedTitles_.clear();
        feedIds_.clear();
        for (const Content_Info& c : dm_.AllContent()) {
            // The type is tested as a bit and not as a whole: 2 and 3 both count as feeds, 1 and 4
            // do not.
            if ((c.FileType & kFeedFileType) == 0) continue;
            feedTitles_.insert(c.id, Q(c.Title));
            feedIds_.insert(c.id);
        }
        // Without feeds the pane would only take room from the viewer.
        setVisible(!feedIds_.empty());
        RefreshCounts();
        // Has to come after the loop: FeedsUnder and SetScope recognise a feed by feedIds_. It
        // also reloads the list, so the new titles show.
        ScopeFromTree();
    });
}

void ArticlePane::ShowAllFeeds() {
    {
        // Clearing the current entry would otherwise run ScopeFromTree, and the list would be
        // loaded once there and once more by SetScope below.
        const QSignalBlocker quiet(tree_.Tree());
        tree_.Tree()->setCurrentItem(nullptr);
    }
    Scope all;
    all.caption = tr("All feeds");
    SetScope(std::move(all));
}

std::vector<int32_t> ArticlePane::FeedsUnder(NodeRef ref) const {
    std::vector<int32_t> feeds;
    // Goes depth first and includes the entry itself, so a feed gives its own id and a group those
    // of all feeds nested in it. A group holding feed 4, a plain bookmark 9 and a subgroup with
    // feed 7 gives 4 and 7. An entry with no feeds gives an empty list; whoever uses it must look
    // at the scope's kind too, as All also has an empty list.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        const NodeRef r = RefOf(item);
        if (r.kind == TreeNodeKind::Bookmark && feedIds_.count(r.id)) feeds.push_back(r.id);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    if (QTreeWidgetItem* item = tree_.ItemFor(ref)) walk(item);
    return feeds;
}

std::vector<int32_t> ArticlePane::FeedOrder() const {
    std::vector<int32_t> order;
    QTreeWidget* tree = tree_.Tree();
    // The same walk as in FeedsUnder, over the whole tree: the order is the one the reader sees,
    // top to bottom, and NextUnread moves on by it.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        const NodeRef r = RefOf(item);
        if (r.kind == TreeNodeKind::Bookmark && feedIds_.count(r.id)) order.push_back(r.id);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
    return order;
}

void ArticlePane::ScopeFromTree() {
    QTreeWidgetItem* item = tree_.Tree()->currentItem();
    Scope scope;
    if (item == nullptr) {
        scope.caption = tr("All feeds");
    } else {
        const NodeRef ref = RefOf(item);
        scope.id = ref.id;
        scope.caption = item->text(0);
        scope.feeds = FeedsUnder(ref);
        // A bookmark that is no feed also gets the kind Feed, but with an empty feeds list;
        // SetScope and ReloadList tell it apart by that and by feedIds_.
        scope.kind = ref.kind == TreeNodeKind::Bookmark ? Scope::Feed : Scope::Group;
    }
    SetScope(std::move(scope));
}

void ArticlePane::SetScope(Scope scope) {
    scope_ = std::move(scope);
    QString caption = scope_.caption;
    // The note goes to the label alone; scope_.caption keeps the plain name.
    if (scope_.kind == Scope::Feed && !feedIds_.count(scope_.id))
        caption = tr("%1 (no articles: not a feed)").arg(caption);
    scopeLabel_->setText(caption);
    ReloadList();
}

void ArticlePane::ReloadList() {
    Guarded([this] {
        std::vector<ArticleSummary> rows;
        // A group without feeds or a bookmark that is no feed has none; an
        // empty query would mean every feed.
        if (scope_.kind == Scope::All || !scope_.feeds.empty()) {
            ArticleQuery query;
            query.ContentIds = scope_.feeds;
            query.UnreadOnly = unreadOnly_->isChecked();
            rows = dm_.ListArticles(query);
        }
        // The article on show stays in the list while it is read, also
        // with "Unread only".
        if (shown_ != 0 && unreadOnly_->isChecked() &&
            std::none_of(rows.begin(), rows.end(),
                         [this](const ArticleSummary& r) { return r.id == shown_; })) {
            // shownFeed_ decides whether the article belongs here: after a change to another feed
            // it must not turn up in that feed's list.
            const bool inScope = scope_.kind == Scope::All ||
                                 std::find(scope_.feeds.begin(), scope_.feeds.end(), shownFeed_) !=
                                     scope_.feeds.end();
            if (inScope) {
                // The rows run from newest to oldest, so the place is before the first older row.
                // With dates 300, 200 and 100, an article dated 200 goes after the other 200 and
                // before 100; with no older row it goes to the end.
                auto at = std::find_if(rows.begin(), rows.end(), [this](const ArticleSummary& r) {
                    return r.Published < shownArticle_.Published;
                });
                // The cast copies just the summary part of the full article, which is all that a
                // row holds.
                rows.insert(at, static_cast<const ArticleSummary&>(shownArticle_));
            }
        }
        // Covers both the reset and the new current row, as each can send currentChanged; without
        // it every reload would load the article's page again.
        selecting_ = true;
        model_->SetRows(std::move(rows), feedTitles_);
        if (const std::optional<int> row = model_->RowOf(shown_))
            list_->setCurrentIndex(model_->index(*row, 0));
        selecting_ = false;
        UpdateButtons();
    });
}

void ArticlePane::RefreshCounts() {
    Guarded([this] {
        // counts_ also tells NextUnread which feeds still have unread articles, so it has to be
        // read again after every change of the read state, and not just for the numbers in the
        // tree.
        counts_ = dm_.UnreadArticleCounts();
        ApplyUnreadCounts(tree_.Tree(), counts_);
    });
    tree_.ShowDetails();  // the count of hidden articles
}

void ArticlePane::ArticlesStored(int32_t contentId) {
    // A new feed (added while the pane runs) is known from its first articles.
    if (!feedIds_.count(contentId)) {
        // Refresh reads the feeds, the counts and the list again, so nothing more is left to do
        // here.
        Refresh();
        return;
    }
    // The counts cover all feeds and can wait for the pause; the list is reloaded at once, but
    // just when the feed is in its scope.
    countsTimer_->start();
    if (scope_.kind == Scope::All ||
        std::find(scope_.feeds.begin(), scope_.feeds.end(), contentId) != scope_.feeds.end())
        ReloadList();
}

// ---------------------------------------------------------------- reading

std::optional<int> ArticlePane::CurrentRow() const {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return std::nullopt;
    return current.row();
}

std::optional<ArticleSummary> ArticlePane::CurrentSummary() const {
    const std::optional<int> row = CurrentRow();
    if (!row) return std::nullopt;
    return model_->Rows()[size_t(*row)];
}

void ArticlePane::SelectRow(int row) {
    list_->setCurrentIndex(model_->index(row, 0));
    list_->scrollTo(model_->index(row, 0));
    // The same row again is no change of the current index: show it anyway.
    const int64_t id = model_->index(row, 0).data(kArticleIdRole).toLongLong();
    // If the row did change, setCurrentIndex has already run ShowArticle through the selection
    // signal; both values are then up to date and the article is not loaded a second time.
    if (id != shown_ || !articleOnShow_) ShowArticle(id);
}

void ArticlePane::ShowArticle(int64_t id) {
    Guarded([this, id] {
        std::optional<Article> article = dm_.ReadArticle(id);
        // An article that can no longer be read leaves the page, the enclosures and the shown
        // state as they were.
        if (!article) return;
        if (article->FeedTitle.empty())
            article->FeedTitle = S(feedTitles_.value(article->Content_Id));
        // The text comes from the feed, so it goes through the sanitizer before it becomes part of
        // the page. The summary stands in when there is no full content.
        const std::string body = SanitizeArticleHtml(
            article->Content.empty() ? article->Summary : article->Content, article->Link);
        std::string xsl;
        // A template that cannot be read costs the article its style, not its display.
        const std::string style =
            ReadWholeFile(views_.TemplateFile(), xsl) ? TemplateStyle(xsl) : std::string();
        // Must be raised before ShowPage: the load may start during the call, and loadStarted
        // would then take the article for a foreign page.
        ++pendingLoads_;
        views_.ShowPage(ArticlePageHtml(*article, body, style,
                                        S(ArticleListModel::DateText(article->Published))));
        articleOnShow_ = true;
        shown_ = id;
        shownFeed_ = article->Content_Id;
        if (!article->Read) {
            dm_.SetArticleRead(id, true);
            article->Read = true;
            // The row is changed in place, so with "Unread only" it stays where it is while it is
            // read. The article need not be in the list at all, hence the lookup.
            if (const std::optional<int> row = model_->RowOf(id)) model_->SetRead(*row, true);
            RefreshCounts();
        }
        // Copied after Read was set, so that the copy agrees with the store, and before
        // FillEnclosures, whose call of UpdateButtons looks at the enclosures of shownArticle_.
        shownArticle_ = *article;
        FillEnclosures(*article);
        emit ArticleShown(id);
    });
}

void ArticlePane::NextUnread() {
    const std::optional<int> current = CurrentRow();
    // The search has three steps: the unread rows below the current one, then the next feed in the
    // tree, then the list from its top. Without a current row the first step already begins at the
    // top.
    const std::optional<size_t> below = NextUnreadRow(
        model_->Rows(), current ? std::optional<size_t>(size_t(*current)) : std::nullopt);
    if (below) {
        SelectRow(int(*below));
        return;
    }
    // Nothing unread below: the next feed in the tree with unread articles.
    std::vector<int32_t> skip = scope_.feeds;
    // The list of all feeds already holds their articles, so every feed is handed over as one to
    // skip; moving to a single feed would just narrow the list.
    if (scope_.kind == Scope::All) skip.assign(feedIds_.begin(), feedIds_.end());
    // The search starts from the feed of the article on show, or from the last feed in the scope
    // while nothing has been shown, or from 0 when there is neither.
    const int32_t from = shownFeed_ != 0 ? shownFeed_ : (skip.empty() ? 0 : skip.back());
    const std::optional<int32_t> next = NextFeedWithUnread(FeedOrder(), counts_, from, skip);
    if (next) {
        if (QTreeWidgetItem* item = tree_.ItemFor({TreeNodeKind::Bookmark, *next})) {
            tree_.Tree()->scrollToItem(item);
            // The tree's signal is handled before this call returns, so the model already holds
            // the new feed's rows when the search below begins.
            tree_.Tree()->setCurrentItem(item);  // the list follows
        }
    }
    // From the top of the list (the new feed's, or unread ones above).
    if (const std::optional<size_t> first = NextUnreadRow(model_->Rows(), std::nullopt))
        SelectRow(int(*first));
}

void ArticlePane::Previous() {
    const std::optional<int> current = CurrentRow();
    // Without a current row the first one is taken. Otherwise the step is one row up, read or
    // unread, and at the top nothing happens.
    if (!current) {
        if (model_->rowCount() > 0) SelectRow(0);
        return;
    }
    if (*current > 0) SelectRow(*current - 1);
}

void ArticlePane::ToggleRead() {
    const std::optional<int> row = CurrentRow();
    if (!row) return;
    // A copy on purpose: SetRead changes the row in the model, and a reference would show the new
    // state when summary.Read is used again below.
    const ArticleSummary summary = model_->Rows()[size_t(*row)];
    dm_.SetArticleRead(summary.id, !summary.Read);
    model_->SetRead(*row, !summary.Read);
    // ReloadList may put shownArticle_ back into the list, so its read state has to follow the
    // row's.
    if (summary.id == shown_) shownArticle_.Read = !summary.Read;
    RefreshCounts();
}

void ArticlePane::MarkAllRead() {
    // An empty list of ids stands for every feed in the call below. Without this return, a group
    // without feeds would mark all articles as read.
    if (scope_.kind != Scope::All && scope_.feeds.empty()) return;
    // A single feed is marked without a question; a group or all feeds need a Yes, and the second
    // button, No, is the default.
    if (scope_.kind != Scope::Feed) {
        const std::string what = scope_.kind == Scope::All
                                     ? S(tr("every feed"))
                                     : S(tr("the group \"%1\"").arg(scope_.caption));
        const Answer answer = questions_.Ask(
            S(tr("Mark every article of %1 as read?").arg(Q(what))), S(tr("Mark All Read")),
            BoxStyle{Buttons::YesNo, BoxIcon::Question, DefaultButton::Second});
        if (answer != Answer::Yes) return;
    }
    dm_.MarkArticlesRead(scope_.kind == Scope::All ? std::vector<int32_t>{} : scope_.feeds);
    if (shown_ != 0) shownArticle_.Read = true;
    // A reload instead of changes row by row, because with "Unread only" the rows now leave the
    // list.
    ReloadList();
    RefreshCounts();
}

void ArticlePane::OpenInBrowser() {
    std::string link;
    // The chosen row comes first. After a change of scope the list may have no current row, and
    // then the article still in the viewer is meant.
    if (const std::optional<ArticleSummary> current = CurrentSummary())
        link = current->Link;
    else if (shown_ != 0)
        link = shownArticle_.Link;
    // The address comes from the feed: only a web address leaves.
    if (IsWebAddress(link)) OpenOutside(QUrl(Q(link)));
}

void ArticlePane::PageOrNext() {
    // With another page in the viewer, Space brings back the article of the current row instead of
    // scrolling; without a row it looks for an unread one.
    if (!articleOnShow_ || !viewer_) {
        if (const std::optional<int> row = CurrentRow())
            SelectRow(*row);
        else
            NextUnread();
        return;
    }
    // The script's answer comes later, when the pane may be gone or another article on show. The
    // guarded pointer and the remembered id drop such an answer, so that one key press cannot skip
    // an article.
    const QPointer<ArticlePane> self(this);
    const int64_t shown = shown_;
    // In a window 600 high with a page of 1500, the first Space scrolls by 560, the second stops
    // at the lower end, at 900, and the third finds 900 + 600 past 1498 and goes to the next
    // unread article.
    viewer_->page()->runJavaScript(kPageOrEnd, QWebEngineScript::ApplicationWorld,
                                   [self, shown](const QVariant& atEnd) {
                                       if (self && self->shown_ == shown && atEnd.toBool())
                                           self->NextUnread();
                                   });
}

std::optional<int32_t> ArticlePane::FeedInHand() const {
    // The feed chosen in the tree comes before that of the article on show. The buttons are
    // enabled by the same answer, so they match what the commands will act on.
    if (scope_.kind == Scope::Feed && feedIds_.count(scope_.id)) return scope_.id;
    if (shownFeed_ != 0) return shownFeed_;
    return std::nullopt;
}

void ArticlePane::ShowFeedPage() {
    const std::optional<int32_t> feed = FeedInHand();
    if (!feed) return;
    Guarded([this, feed] {
        for (const RetrievedRow& row : dm_.SearchContent(S(feedTitles_.value(*feed)))) {
            // The search goes by the feed's title, which other bookmarks may match too; the id
            // picks the right one.
            if (row.Content_Id != *feed) continue;
            // Newest first; the search reads no Output, the item shown does.
            if (const std::optional<std::string> output = dm_.RetrievedOutput(row.id)) {
                views_.ShowOutput(*output);
            }
            // Ends at the first match even if its output is missing; an older page is not shown in
            // its place.
            return;
        }
    });
}

// ---------------------------------------------------------------- enclosures

void ArticlePane::FillEnclosures(const Article& article) {
    // Row n of this table has to stay entry n of shownArticle_.Enclosures, because the buttons and
    // commands use the row number as index. Sorting or filtering the table would break that.
    enclosures_->clear();
    for (const ArticleEnclosure& e : article.Enclosures) {
        auto* item = new QTreeWidgetItem(enclosures_);
        item->setText(AddressColumn, Q(e.Url));
        item->setToolTip(AddressColumn, Q(e.Url));
        item->setText(TypeColumn, e.Type.empty() ? tr("unknown type") : Q(e.Type));
        item->setText(SizeColumn, Q(SizeText(e.Length)));
    }
    if (enclosures_->topLevelItemCount() > 0)
        enclosures_->setCurrentItem(enclosures_->topLevelItem(0));
    enclosureBox_->setVisible(!article.Enclosures.empty());
    // A finished download's bar belonged to the article before.
    if (!download_) progress_->setVisible(false);
    UpdateButtons();
}

std::string ArticlePane::EnclosureTarget(const ArticleEnclosure& enclosure, int32_t feed) const {
    // This session's download may have taken another free name.
    const auto saved = savedEnclosures_.find(enclosure.Url);
    // Without a saved copy the result is the path made from the feed's folder and the address; the
    // file need not exist, so PlayEnclosure checks before it opens it.
    if (saved != savedEnclosures_.end()) return saved->second;
    return FeedContentFolder(dm_.Settings(), home_, S(feedTitles_.value(feed))) +
           EnclosureFileName(enclosure.Url);
}

void ArticlePane::UpdateButtons() {
    // Without a current entry the row is -1, which the range check below turns into disabled
    // buttons.
    const int chosen = enclosures_->currentIndex().row();
    const bool have = chosen >= 0 && size_t(chosen) < shownArticle_.Enclosures.size();
    playButton_->setEnabled(have);
    // One download at a time: the pane has a single job pointer and one progress bar.
    downloadButton_->setEnabled(have && !download_);
    const std::optional<int32_t> feed = FeedInHand();
    feedPageButton_->setEnabled(feed.has_value());
    optionsButton_->setEnabled(feed.has_value());
    markAllButton_->setEnabled(scope_.kind == Scope::All || !scope_.feeds.empty());
}

void ArticlePane::PlayEnclosure() {
    const int chosen = enclosures_->currentIndex().row();
    if (chosen < 0 || size_t(chosen) >= shownArticle_.Enclosures.size()) return;
    const ArticleEnclosure& e = shownArticle_.Enclosures[size_t(chosen)];
    // A downloaded copy plays from the disk.
    const std::string local = EnclosureTarget(e, shownArticle_.Content_Id);
    if (FileExists(local)) {
        OpenOutside(QUrl::fromLocalFile(Q(local)));
    } else if (IsWebAddress(e.Url)) {
        OpenOutside(QUrl(Q(e.Url)));
    }
}

void ArticlePane::DownloadEnclosure() {
    const int chosen = enclosures_->currentIndex().row();
    if (download_ || chosen < 0 || size_t(chosen) >= shownArticle_.Enclosures.size()) return;
    const ArticleEnclosure e = shownArticle_.Enclosures[size_t(chosen)];
    if (!IsWebAddress(e.Url)) {
        // A refusal is reported by the same signal as a finished download, so a listener gets an
        // answer either way.
        emit DownloadFinished(false, tr("Only web addresses are downloaded."));
        return;
    }
    const int32_t feed = shownArticle_.Content_Id;
    auto* job = new EnclosureDownload(
        e.Url, FeedContentFolder(dm_.Settings(), home_, S(feedTitles_.value(feed))), e.Length,
        dm_.Settings(), this);
    download_ = job;
    progress_->setVisible(true);
    progress_->setFormat("%p%");
    // A size the feed does not give: the bar only shows that it works.
    if (e.Length > 0)
        progress_->setRange(0, 1000);
    else
        progress_->setRange(0, 0);
    progress_->setValue(0);
    const int64_t length = e.Length;
    connect(job, &EnclosureDownload::Progress, this, [this, length](qint64 received) {
        // The bar counts in thousandths: 500,000 of 2,000,000 bytes give 250, shown as 25%. A file
        // longer than the feed said stays at 1000.
        if (length > 0) progress_->setValue(int(std::min<int64_t>(1000, received * 1000 / length)));
    });
    // The address is copied into the handler, because the reader may be on another article by the
    // time the download ends.
    connect(job, &EnclosureDownload::Finished, this,
            [this, job, url = e.Url](bool ok, const QString& message) {
                // On success the message is the path of the saved file, which EnclosureTarget
                // returns from then on; on failure it is the reason.
                if (ok) savedEnclosures_[url] = S(message);
                // Sets a real range again, since a bar left at 0 to 0 would go on showing work in
                // progress.
                progress_->setRange(0, 1000);
                progress_->setValue(ok ? 1000 : 0);
                progress_->setFormat(ok ? tr("Saved") : tr("Failed"));
                progress_->setToolTip(message);
                if (!ok) LogLineTo("Enclosure download failed: " + S(message), kLogError, PW_HERE);
                // The job is still sending this signal, so it must not be deleted on the spot.
                job->deleteLater();
                // Has to be cleared before UpdateButtons, or the Download button would stay
                // disabled.
                download_ = nullptr;
                UpdateButtons();
                emit DownloadFinished(ok, message);
            });
    UpdateButtons();
    // Started last, so that an early end of the download already finds its handlers connected.
    job->Start();
}

void ArticlePane::EditFeedOptions() {
    const std::optional<int32_t> feed = FeedInHand();
    // One options dialog at a time; a second call while it is open does nothing.
    if (!feed || optionsDialog_) return;
    Guarded([this, feed] {
        const FeedOptions options = dm_.LoadFeedOptions(*feed);
        auto* dialog = new FeedOptionsDialog(feedTitles_.value(*feed), options, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        optionsDialog_ = dialog;
        // The feed is fixed when the dialog opens, so its options are saved for that feed even if
        // the scope or the article on show changes meanwhile.
        const int32_t id = *feed;
        connect(dialog, &QDialog::accepted, this, [this, dialog, id] {
            Guarded([this, dialog, id] { dm_.SaveFeedOptions(id, dialog->Options()); });
        });
        // open() returns at once, which is why saving hangs on the accepted signal. Cancelling
        // stores nothing.
        dialog->open();
    });
}

}  // namespace pw
