#pragma once

#include <QDialog>

#include <cstdint>

#include "core/storage/articles.h"

class QCheckBox;
class QSpinBox;

namespace pw {

// A feed's enclosure options: whether a run downloads new enclosures by
// itself, and up to which size. Opened from the article pane for the feed
// in hand; OK stores, Cancel and Escape leave the options as they were.
class FeedOptionsDialog : public QDialog {
    Q_OBJECT
  public:
    FeedOptionsDialog(const QString& feedTitle, const FeedOptions& options,
                      QWidget* parent = nullptr);

    FeedOptions Options() const;
    QCheckBox* AutoBox() const { return auto_; }
    QSpinBox* SizeBox() const { return size_; }

  private:
    QCheckBox* auto_;
    QSpinBox* size_;
};

}  // namespace pw
