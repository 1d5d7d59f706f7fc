/*
 * Pages a subclass's rows into the view and styles the unviewed ones. Subclasses answer for the
 * whole list through Total and PositionOf, while fetched_ counts the leading rows the view knows
 * about. Scrolling and RowOf both raise that count through FetchTo, and Reset must follow a change
 * of the underlying rows.
 */
#include "gui/views/item_list_model.h"

#include <QColor>

#include <algorithm>

namespace pw {

void ItemListModel::Reset() {
    beginResetModel();
    // Rebuild comes first because Total may depend on it. With 600 rows fetched and 450 left,
    // fetched_ becomes 450.
    Rebuild();
    // A refresh keeps what the view had already been given.
    fetched_ = std::min(Total(), std::max(fetched_, kFetchBatch));
    endResetModel();
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::min(fetched_, Total());
}

bool ItemListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && fetched_ < Total();
}

void ItemListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    FetchTo(fetched_ + kFetchBatch);
}

void ItemListModel::FetchTo(int count) {
    const int target = std::min(count, Total());
    if (target <= fetched_) return;
    // Qt expects an inclusive last row: going from 200 to 400 announces rows 200 to 399.
    beginInsertRows({}, fetched_, target - 1);
    fetched_ = target;
    endInsertRows();
}

int ItemListModel::RowOf(int32_t id) {
    const int position = PositionOf(id);
    // An absent id gives -1, which is below fetched_, so nothing is fetched.
    if (position >= fetched_) FetchTo(position + 1);
    return position;
}

bool ItemListModel::Shown(const QModelIndex& index) const {
    return index.isValid() && index.row() < rowCount();
}

QVariant ItemListModel::Decorate(int role, int32_t id, bool viewed, const QString& text) const {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return text;
        case kItemIdRole:
            return id;
        case Qt::ForegroundRole:
            if (!viewed) return QColor(Qt::red);
            return {};
        case Qt::FontRole:
            if (!viewed) {
                QFont bold = baseFont_;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
    }
}

}  // namespace pw
