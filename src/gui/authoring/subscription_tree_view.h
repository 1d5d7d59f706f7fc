// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <optional>

#include "core/authoring/subscription_tree.h"
#include "gui/authoring/edit_feature_dialog.h"

class QAction;
class QInputDialog;
class QLabel;
class QMenu;
class QToolButton;

namespace pw {

class Questions;
class TDM;

// Roles of a tree entry besides its text: kind and id name the row (group
// and bookmark ids may be equal), the weekday mask and author feed the
// details panel.
constexpr int kNodeKindRole = Qt::UserRole + 1;
constexpr int kNodeIdRole = Qt::UserRole + 2;
constexpr int kNodeDaysRole = Qt::UserRole + 3;
constexpr int kNodeAuthorRole = Qt::UserRole + 4;

// The drag payload: the dragged entry's kind and id.
constexpr const char* kTreeEntryMime = "application/x-pagewren-tree-entry";

// The entry an item stands for.
NodeRef RefOf(const QTreeWidgetItem* item);

// SubTree: the tree control. It only reports what the user does; the
// subscription view decides and stores.
class SubTreeWidget : public QTreeWidget {
    Q_OBJECT
  public:
    explicit SubTreeWidget(QWidget* parent = nullptr);
    // Typing does not jump to an entry by its text.
    void keyboardSearch(const QString&) override {}

  signals:
    void EditRequested();
    void DeleteRequested();
    // A drag of `dragged` was dropped on `target` (none: empty space).
    void Dropped(NodeRef dragged, std::optional<NodeRef> target);

  protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

// The Subscriptions tab: the tool bar, the tree of groups and bookmarks and
// the details panel. Every change is stored at once through the data module;
// the rules come from the core's subscription tree model, which this view
// keeps in step with the widget.
class SubscriptionTreeView : public QWidget {
    Q_OBJECT
  public:
    SubscriptionTreeView(TDM& dm, Questions& questions, QWidget* parent = nullptr);
    ~SubscriptionTreeView() override;

    // Builds the tree from the Groups and Content tables.
    void FillSubscriptionTree();
    // Opens these groups and the groups above them (an import's groups).
    void ExpandGroups(const std::vector<int32_t>& groupIds);
    // The content-added listener: the new bookmark goes last under its group.
    void ContentAdded(const Content_Info& info);
    // Makes ContentAdded the data module's listener (until this view goes).
    void ListenForNewContent();

    // Tool bar and pop-up menu commands on the focused entry.
    void AddGroupClick();
    void EditClick();
    void DeleteClick();
    // The rules of the focused group or feed, in a dialog of their own.
    void RulesClick();
    // Fills the details panel for the focused entry (again after a run).
    void ShowDetails();

    // Puts the window's add commands at the top of the pop-up menu; the menu
    // items follow their enabled state.
    void SetAddCommands(QAction* addBookmark, QAction* addRssFeed);

    const SubscriptionTree& Model() const { return model_; }
    SubTreeWidget* Tree() const { return tree_; }
    QMenu* Menu() const { return menu_; }
    QLabel* AuthorCaption() const { return authorCaption_; }
    QLabel* FeatureCaption() const { return featureCaption_; }
    // The rules of the focused entry in brief, with the hidden articles' count.
    QLabel* RulesCaption() const { return rulesCaption_; }
    QAction* RulesAction() const { return menuRules_; }
    QTreeWidgetItem* ItemFor(NodeRef ref) const { return items_.value(Key(ref)); }
    // The open edit dialog; null when none is open.
    EditFeatureDialog* EditDialog() const { return editDialog_; }

  private:
    static qint64 Key(NodeRef ref) {
        return (qint64(ref.kind == TreeNodeKind::Bookmark) << 32) | quint32(ref.id);
    }
    QTreeWidgetItem* AddItem(const SubscriptionNode& node, QTreeWidgetItem* parent);
    void AddItems(const std::vector<SubscriptionNode>& level, QTreeWidgetItem* parent);
    void ShowNode(QTreeWidgetItem* item, const SubscriptionNode& node);
    void ItemChanged(QTreeWidgetItem* item);
    void Drop(NodeRef dragged, std::optional<NodeRef> target);
    void EditSaved(const Content_Info& info);
    // The input box; nothing when cancelled.
    std::optional<std::string> AskText(const QString& caption, const QString& prompt,
                                       const QString& value);
    std::optional<NodeRef> Focused() const;
    void Guarded(const std::function<void()>& work);

    TDM& dm_;
    Questions& questions_;
    SubscriptionTree model_;
    SubTreeWidget* tree_;
    QToolButton* addButton_;
    QToolButton* editButton_;
    QToolButton* deleteButton_;
    QLabel* authorCaption_;
    QLabel* featureCaption_;
    QLabel* rulesLabel_;
    QLabel* rulesCaption_;
    QMenu* menu_;
    QAction* menuAddGroup_;
    QAction* menuRules_;
    QHash<qint64, QTreeWidgetItem*> items_;
    QPointer<EditFeatureDialog> editDialog_;
    bool filling_ = false;
};

}  // namespace pw
