#pragma once

#include <QStyledItemDelegate>

#include <cstdint>
#include <map>
#include <set>

class QTreeWidget;

namespace pw {

// The unread articles of a tree entry: a feed's own, a group's the sum of
// everything below it. 0 for none.
constexpr int kNodeUnreadRole = Qt::UserRole + 20;

// Draws a tree entry with unread articles in bold with its count after the
// text, as feed readers show it; the entry's text itself stays the title.
class UnreadCountDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Puts the counts on every entry of the Subscriptions tree: bookmarks take
// theirs from `unread`, groups the sum of their subtree. Entries without
// unread articles get 0.
void ApplyUnreadCounts(QTreeWidget* tree, const std::map<int32_t, int64_t>& unread);

// The text an entry shows: "Title (3)" with unread articles, else the title.
QString CountedText(const QString& title, int64_t unread);

}  // namespace pw
