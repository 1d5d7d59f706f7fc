// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/views/item_list_model.h"

namespace pw {

class RetrievedList;

// RetrievedListBox: the list of new items in its sorted order, by TitleDate;
// with a filter text, only the items whose title holds it.
class NewItemsModel : public ItemListModel {
    Q_OBJECT
  public:
    NewItemsModel(const RetrievedList& list, QObject* parent);
    QVariant data(const QModelIndex& index, int role) const override;
    // The DateFormat setting the dates are shown in (gui/shell/shown_date.h);
    // without it, and in an English locale, the row's own TitleDate.
    void SetDateFormat(std::function<std::string()> format) { dateFormat_ = std::move(format); }
    // Shows only titles that hold `text` (ASCII case ignored); empty shows all.
    void SetFilter(const QString& text);

  protected:
    void Rebuild() override;
    int Total() const override;
    int PositionOf(int32_t id) const override;

  private:
    const RetrievedList& list_;
    std::string filter_;
    std::function<std::string()> dateFormat_;
    std::vector<size_t> shown_;  // indexes into the sorted list, when filtering
};

}  // namespace pw
