#include "gui/item_list_models.h"

#include <QColor>

#include "core/storage/retrieved_list.h"
#include "core/views/content_state.h"

namespace pw {

void ItemListModel::Reset() {
    beginResetModel();
    endResetModel();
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

DayListModel::DayListModel(const ContentState& state, QObject* parent)
    : ItemListModel(parent), state_(state) {}

int DayListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(state_.DayRows().size());
}

QVariant DayListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RetrievedRow& row = state_.DayRows()[static_cast<size_t>(index.row())];
    return Decorate(role, row.id, row.Viewed != 0, QString::fromStdString(row.Title));
}

int DayListModel::RowOf(int32_t id) const {
    const auto& rows = state_.DayRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

NewItemsModel::NewItemsModel(const RetrievedList& list, QObject* parent)
    : ItemListModel(parent), list_(list) {}

int NewItemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.Size());
}

QVariant NewItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RetrievedListRow& row = list_.SortedAt(static_cast<size_t>(index.row()));
    return Decorate(role, row.id, row.Viewed != 0, QString::fromStdString(row.TitleDate));
}

int NewItemsModel::RowOf(int32_t id) const {
    return static_cast<int>(list_.SortedIndexOf(id));
}

}  // namespace pw
