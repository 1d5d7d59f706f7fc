// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/item_list_model.h"

#include <QColor>

namespace pw {

void ItemListModel::Reset() {
    beginResetModel();
    Rebuild();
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

}  // namespace pw
