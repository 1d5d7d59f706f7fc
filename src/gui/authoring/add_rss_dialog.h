#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <thread>

#include "core/authoring/feed_discovery.h"
#include "core/engine/http_client.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace pw {

class TDM;

// "Add RSS Feed": makes a subscribed feed bookmark, due at once, from the
// feed's address and a title. Add first looks at the address on a worker
// thread: a feed is stored at once; a page's feed (or one at the usual
// places) is taken into the fields and stored by the next Add; several are
// offered by their titles; anything else is refused with a status line.
// The title may be left empty: the feed's own one is used. A link dropped
// anywhere on the dialog fills the address.
class AddRssDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AddRssDialog(TDM& dm, QWidget* parent = nullptr);
    ~AddRssDialog() override;

    // Fills the fields with what a browser handed over, and says so.
    void Preset(const QString& url, const QString& title, const QString& status);

    QLineEdit* TitleEdit() const { return titleEdit_; }
    QLineEdit* Url() const { return url_; }
    QPushButton* AddButton() const { return addButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QLabel* StatusLabel() const { return status_; }
    QProgressBar* Progress() const { return progress_; }
    // The feeds to choose from when a page names several; hidden otherwise.
    QListWidget* FeedChoice() const { return choice_; }
    bool Looking() const { return looking_; }
    // The id of the bookmark Add stored; 0 before.
    int32_t AddedId() const { return addedId_; }

  signals:
    // A look at the address ended (its outcome is on the status line).
    void LookFinished();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void done(int result) override;

  private:
    void AddClick();
    void UpdateAddButton();
    void AddressChanged();
    void StartLook();
    void ShowLook(const FeedDiscovery& found);
    void StopLook();
    void Store(const std::string& url, const std::string& feedTitle);
    void SetStatus(const QString& text);
    void FitHeight();

    TDM& dm_;
    QLineEdit* titleEdit_;
    QLineEdit* url_;
    QLabel* status_;
    QProgressBar* progress_;
    QListWidget* choice_;
    QPushButton* addButton_;
    QPushButton* cancelButton_;
    int32_t addedId_ = 0;

    HttpClient client_;
    std::thread thread_;
    bool looking_ = false;
    // The last look's result and the address it was for: an unchanged
    // address is not looked at again.
    FeedDiscovery last_;
    QString lookedAt_;
    bool filling_ = false;  // the dialog itself is changing the fields
    // Counts looks; a stopped look's result is dropped.
    int generation_ = 0;
};

}  // namespace pw
