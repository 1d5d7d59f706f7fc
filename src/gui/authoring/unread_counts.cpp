#include "gui/authoring/unread_counts.h"

#include <QTreeWidget>

#include "gui/authoring/subscription_tree_view.h"

namespace pw {

namespace {

int64_t Apply(QTreeWidgetItem* item, const std::map<int32_t, int64_t>& unread) {
    int64_t count = 0;
    const NodeRef ref = RefOf(item);
    if (ref.kind == TreeNodeKind::Bookmark) {
        const auto found = unread.find(ref.id);
        if (found != unread.end()) count = found->second;
    }
    for (int i = 0; i < item->childCount(); ++i) count += Apply(item->child(i), unread);
    // Only a change is written, so a refresh after every stored feed does
    // not repaint the whole tree.
    if (item->data(0, kNodeUnreadRole).toLongLong() != count)
        item->setData(0, kNodeUnreadRole, qlonglong(count));
    return count;
}

}  // namespace

QString CountedText(const QString& title, int64_t unread) {
    return unread > 0 ? QString("%1 (%2)").arg(title).arg(unread) : title;
}

void UnreadCountDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const qlonglong unread = index.data(kNodeUnreadRole).toLongLong();
    if (unread <= 0) return;
    option->text = CountedText(option->text, unread);
    option->font.setBold(true);
}

void ApplyUnreadCounts(QTreeWidget* tree, const std::map<int32_t, int64_t>& unread) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) Apply(tree->topLevelItem(i), unread);
}

}  // namespace pw
