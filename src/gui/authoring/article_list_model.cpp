// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/article_list_model.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QStyle>

#include "gui/shell/qt_values.h"

namespace pw {

// Holds the rows of the article table and turns them into texts, fonts, an icon and raw values for
// a view. SetRows swaps rows and feed titles together inside a model reset, so a view loses its
// current index and its owner has to find the row again through RowOf. SetRead changes one row in
// place and leaves the selection alone. data() reads the stored rows on every call, so no second
// copy has to be kept in step.
ArticleListModel::ArticleListModel(QObject* parent)
    : QAbstractTableModel(parent),
      enclosureIcon_(QApplication::style()->standardIcon(QStyle::SP_MediaVolume)) {}

void ArticleListModel::SetRows(std::vector<ArticleSummary> rows,
                               QHash<int32_t, QString> feedTitles) {
    beginResetModel();
    rows_ = std::move(rows);
    feedTitles_ = std::move(feedTitles);
    endResetModel();
}

std::optional<int> ArticleListModel::RowOf(int64_t id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return int(i);
    return std::nullopt;
}

void ArticleListModel::SetRead(int row, bool read) {
    // A row outside the list or one already in the wanted state is left alone, so no needless
    // repaint is asked for.
    if (row < 0 || size_t(row) >= rows_.size() || rows_[size_t(row)].Read == read) return;
    rows_[size_t(row)].Read = read;
    // The signal spans the whole row, since the read state sets the font in all columns and not
    // just in the title.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int ArticleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ArticleListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ArticleListModel::DateText(int64_t published) {
    // Without this test an article with no date would show one around 1 January 1970.
    if (published == 0) return {};
    const QDateTime local = QDateTime::fromSecsSinceEpoch(published).toLocalTime();
    return QLocale().toString(local, QLocale::ShortFormat);
}

QVariant ArticleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
    const ArticleSummary& row = rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case TitleColumn:
                    return row.Title.empty() ? tr("(untitled)") : Q(row.Title);
                case FeedColumn:
                    return feedTitles_.value(row.Content_Id);
                case DateColumn:
                    return DateText(row.Published);
                default:
                    return {};
            }
        case Qt::ToolTipRole:
            return index.column() == TitleColumn ? Q(row.Title) : QVariant();
        case Qt::DecorationRole:
            return index.column() == TitleColumn && row.HasEnclosure ? enclosureIcon_ : QVariant();
        case Qt::FontRole: {
            QFont font = font_;
            // font_ stays as the base; the copy turns bold for an unread row.
            font.setBold(!row.Read);
            return font;
        }
        case kArticleIdRole:
            return qlonglong(row.id);
        case kArticleReadRole:
            return row.Read;
        case kArticleFeedRole:
            return row.Content_Id;
        case kArticleEnclosureRole:
            return row.HasEnclosure;
        default:
            return {};
    }
}

QVariant ArticleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case TitleColumn:
            return tr("Title");
        case FeedColumn:
            return tr("Feed");
        case DateColumn:
            return tr("Date");
        default:
            return {};
    }
}

}  // namespace pw
