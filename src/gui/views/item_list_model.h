// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QFont>

#include <cstdint>

namespace pw {

// The role that holds a row's retrieved item id.
constexpr int kItemIdRole = Qt::UserRole + 1;

// Shared drawing of both lists: an unviewed item is red and bold.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;
    // The list's own font, made bold for unviewed rows.
    void SetBaseFont(const QFont& font) { baseFont_ = font; }
    // The rows changed: the views read everything again.
    void Reset();
    // The row of an item id; -1 when absent.
    virtual int RowOf(int32_t id) const = 0;

  protected:
    // Called inside Reset() so that a model can read its rows again.
    virtual void Rebuild() {}
    QVariant Decorate(int role, int32_t id, bool viewed, const QString& text) const;

  private:
    QFont baseFont_;
};

}  // namespace pw
