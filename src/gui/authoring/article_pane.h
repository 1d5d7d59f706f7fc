#pragma once

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/authoring/subscription_tree.h"
#include "core/storage/articles.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;
class QTreeWidget;
class QWebEngineView;

namespace pw {

class ArticleListModel;
class ContentViews;
class EnclosureDownload;
class FeedOptionsDialog;
class Questions;
class SubscriptionTreeView;
class TDM;

// The articles of the feeds, read one by one: a pane above the viewer with
// the list of the feed, group or everything chosen in the Subscriptions
// tree, the chosen article's enclosures, and the reading keys. It keeps the
// tree's unread counts. Showing an article marks it read; the article's
// HTML is sanitized and shown in the chosen template's colours through the
// viewer's item scheme.
//
// Keys (in the list and in the viewer while it shows an article): N next
// unread, also in the next feed with unread articles; Space pages down and
// at the article's end goes on as N; P previous; M read or unread; Shift+M
// the whole feed read (a group or everything after a question); O or
// Ctrl+Return opens the article's address in the browser.
class ArticlePane : public QWidget {
    Q_OBJECT
  public:
    ArticlePane(TDM& dm, Questions& questions, SubscriptionTreeView& tree, ContentViews& views,
                const QString& homeFolder, QWidget* parent = nullptr);
    ~ArticlePane() override;

    // The feeds, the counts and the list read again (start, a tree fill).
    void Refresh();
    // The list shows every feed.
    void ShowAllFeeds();

    // ---- Reading commands ----
    void NextUnread();
    void Previous();
    void ToggleRead();
    void MarkAllRead();
    void OpenInBrowser();
    // Space: the shown article one screen on, or the next unread at its end.
    void PageOrNext();
    // The feed's whole page (its newest stored item) through its template.
    void ShowFeedPage();
    void PlayEnclosure();
    void DownloadEnclosure();
    void EditFeedOptions();

    // Opens an address outside (the browser, the desktop's player); the
    // desktop's handler by default.
    std::function<void(const QUrl&)> OpenOutside;

    // ---- For the window and the tests ----
    QTreeView* List() const { return list_; }
    ArticleListModel* Model() const { return model_; }
    QTreeWidget* Enclosures() const { return enclosures_; }
    QProgressBar* Progress() const { return progress_; }
    QLabel* ScopeCaption() const { return scopeLabel_; }
    QCheckBox* UnreadOnly() const { return unreadOnly_; }
    FeedOptionsDialog* OptionsDialog() const;
    // The article on show; 0 for none.
    int64_t ShownArticle() const { return shown_; }
    const std::map<int32_t, int64_t>& Counts() const { return counts_; }

  signals:
    void ArticleShown(qint64 id);
    // An enclosure download ended; `message` is the file or the reason.
    void DownloadFinished(bool ok, const QString& message);

  private:
    struct Scope {
        enum Kind { All, Group, Feed } kind = All;
        int32_t id = 0;
        std::vector<int32_t> feeds;  // empty for All: every feed
        QString caption;
    };

    void Build();
    void Connect();
    void InstallViewerKeys();
    bool ReadingKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
    void ScopeFromTree();
    void SetScope(Scope scope);
    void ReloadList();
    void RefreshCounts();
    void ArticlesStored(int32_t contentId);
    void SelectRow(int row);
    void ShowArticle(int64_t id);
    void FillEnclosures(const Article& article);
    std::optional<int> CurrentRow() const;
    std::optional<ArticleSummary> CurrentSummary() const;
    std::vector<int32_t> FeedOrder() const;
    std::vector<int32_t> FeedsUnder(NodeRef ref) const;
    std::optional<int32_t> FeedInHand() const;
    std::string EnclosureTarget(const ArticleEnclosure& enclosure, int32_t feed) const;
    void UpdateButtons();
    void Guarded(const std::function<void()>& work);

    TDM& dm_;
    Questions& questions_;
    SubscriptionTreeView& tree_;
    ContentViews& views_;
    std::string home_;
    QWebEngineView* viewer_;

    Scope scope_;
    std::map<int32_t, int64_t> counts_;
    QHash<int32_t, QString> feedTitles_;
    std::set<int32_t> feedIds_;
    int64_t shown_ = 0;
    int32_t shownFeed_ = 0;
    Article shownArticle_;
    // The viewer shows the article (not an item the other views showed).
    bool articleOnShow_ = false;
    int pendingLoads_ = 0;
    // Set while the program moves the list's selection itself.
    bool selecting_ = false;

    QLabel* scopeLabel_ = nullptr;
    QCheckBox* unreadOnly_ = nullptr;
    QPushButton* allButton_ = nullptr;
    QPushButton* feedPageButton_ = nullptr;
    QPushButton* markAllButton_ = nullptr;
    QPushButton* optionsButton_ = nullptr;
    QTreeView* list_ = nullptr;
    ArticleListModel* model_ = nullptr;
    QWidget* enclosureBox_ = nullptr;
    QTreeWidget* enclosures_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QPushButton* downloadButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTimer* countsTimer_ = nullptr;
    QPointer<QObject> viewerKeysOn_;
    QPointer<EnclosureDownload> download_;
    // Enclosures downloaded in this session: address to saved file.
    std::map<std::string, std::string> savedEnclosures_;
    QPointer<FeedOptionsDialog> optionsDialog_;
};

}  // namespace pw
