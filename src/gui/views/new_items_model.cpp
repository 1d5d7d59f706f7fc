// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/new_items_model.h"

#include <algorithm>
#include <string_view>

#include "core/base/text.h"
#include "core/storage/retrieved_list.h"
#include "gui/shell/shown_date.h"

namespace pw {

NewItemsModel::NewItemsModel(const RetrievedList& list, QObject* parent)
    : ItemListModel(parent), list_(list) {}

// Without a filter shown_ is not used, and a row number is directly an index into the sorted list.
int NewItemsModel::Total() const {
    return static_cast<int>(filter_.empty() ? list_.Size() : shown_.size());
}

QVariant NewItemsModel::data(const QModelIndex& index, int role) const {
    if (!Shown(index)) return {};
    const size_t at = static_cast<size_t>(index.row());
    const RetrievedListRow& row = list_.SortedAt(filter_.empty() ? at : shown_[at]);
    QString shown = QString::fromStdString(row.TitleDate);
    const QLocale locale;
    // Without a date format, or in the C or an English locale, the stored TitleDate is shown
    // unchanged.
    if (dateFormat_ && locale.language() != QLocale::C && locale.language() != QLocale::English) {
        // The date in brackets again, in the locale's form.
        const size_t date = row.TitleDate.rfind(" (");
        if (date != std::string::npos)
            shown = QString::fromStdString(row.TitleDate.substr(0, date)) + " (" +
                    ShownDate(row.Content_Date, dateFormat_(), locale) + ")";
    }
    return Decorate(role, row.id, row.Viewed != 0, shown);
}

// Rebuild adds indexes in ascending order, which the binary search needs. With shown_ holding 2, 5
// and 9, sorted index 5 gives row 1, while 6 lands on 9 and gives -1.
int NewItemsModel::PositionOf(int32_t id) const {
    const auto sorted = static_cast<int>(list_.SortedIndexOf(id));
    if (filter_.empty() || sorted < 0) return sorted;
    const auto it = std::lower_bound(shown_.begin(), shown_.end(), static_cast<size_t>(sorted));
    if (it == shown_.end() || *it != static_cast<size_t>(sorted)) return -1;
    return static_cast<int>(it - shown_.begin());
}

// Trimming makes a filter of spaces show everything. Reset then runs Rebuild, so shown_ matches
// the new filter before rows are counted.
void NewItemsModel::SetFilter(const QString& text) {
    filter_ = Trim(text.toStdString());
    Reset();
}

// The indexes hold only for the list's present order, so a changed list needs another Reset.
void NewItemsModel::Rebuild() {
    shown_.clear();
    if (filter_.empty()) return;
    for (size_t i = 0; i < list_.Size(); ++i) {
        const std::string& titleDate = list_.SortedAt(i).TitleDate;
        // The title is what comes before the date in brackets.
        const size_t date = titleDate.rfind(" (");
        const std::string_view title(titleDate.data(),
                                     date == std::string::npos ? titleDate.size() : date);
        // Only the title is searched: in "Notes (draft) (5 May)" the last " (" ends it, so "draft"
        // matches and "May" doesn't.
        if (FindNoCase(title, filter_) != std::string_view::npos) shown_.push_back(i);
    }
}

}  // namespace pw
