// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/subscription_tree_view.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/app/message_box.h"
#include "core/storage/tdm.h"
#include "gui/authoring/edit_feature_dialog.h"
#include "gui/authoring/feed_rules_editor.h"
#include "gui/shell/app_icons.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/texts.h"

namespace pw {

namespace {

namespace text = gui_text;

// The group questions' texts that the core gives, for the catalogue.
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("pw::SubscriptionTreeView", "Add a New Group"),
    QT_TRANSLATE_NOOP("pw::SubscriptionTreeView", "Type the new Group Name:"),
    QT_TRANSLATE_NOOP("pw::SubscriptionTreeView", "New Group Name"),
    QT_TRANSLATE_NOOP("pw::SubscriptionTreeView", "Rename Group")};

constexpr int kHoverOpenMs = 1000;
constexpr int kLineHeight = 17;
constexpr int kHeaderHeight = 18;

// Writes two 32-bit numbers, the kind and the id: bookmark 12 becomes 1 and 12, group 12 becomes 0
// and 12. The drag carries only this reference, and the entry itself is looked up in the model on
// the drop.
QByteArray EncodeRef(NodeRef ref) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(ref.kind == TreeNodeKind::Bookmark) << qint32(ref.id);
    return bytes;
}

// Gives nullopt for a missing mime object, for drags of another format and for data too short for
// both numbers. The three drag handlers below use that to tell an entry from anything else.
std::optional<NodeRef> DecodeRef(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(kTreeEntryMime)) return std::nullopt;
    QDataStream in(mime->data(kTreeEntryMime));
    qint32 bookmark = 0, id = 0;
    in >> bookmark >> id;
    // Reading past the end sets the stream's status, so cut-off data does not pass as id 0.
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return NodeRef{bookmark ? TreeNodeKind::Bookmark : TreeNodeKind::Group, id};
}

}  // namespace

// Reads back the kind and id that ShowNode put on the item. A kind other than Bookmark counts as a
// group, and the item must not be null.
NodeRef RefOf(const QTreeWidgetItem* item) {
    return {item->data(0, kNodeKindRole).toInt() == int(TreeNodeKind::Bookmark)
                ? TreeNodeKind::Bookmark
                : TreeNodeKind::Group,
            item->data(0, kNodeIdRole).toInt()};
}

// ---------------------------------------------------------------- SubTree

SubTreeWidget::SubTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("SubTree");
    setAccessibleName(tr("Subscriptions"));
    setColumnCount(1);
    setHeaderLabels({QCoreApplication::translate("gui_text", text::kTreeHeader)});
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setFixedHeight(kHeaderHeight);
    header()->setStretchLastSection(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Names are not edited in place; the keys and the double click lead to EditClick instead.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAutoExpandDelay(kHoverOpenMs);
    // All rows have the fixed height of the style sheet below, so the view need not measure each
    // one.
    setUniformRowHeights(true);
    setStyleSheet(QString("QTreeView::item { height: %1px; }").arg(kLineHeight));
    setContextMenuPolicy(Qt::CustomContextMenu);
}

// The base class checks drags against this list, so it must name the format that mimeData writes
// and DecodeRef reads.
QStringList SubTreeWidget::mimeTypes() const {
    return {kTreeEntryMime};
}

// Only the first item is written, which is enough as the tree allows a single selection.
QMimeData* SubTreeWidget::mimeData(const QList<QTreeWidgetItem*>& items) const {
    auto* mime = new QMimeData;
    if (!items.isEmpty()) mime->setData(kTreeEntryMime, EncodeRef(RefOf(items.first())));
    return mime;
}

void SubTreeWidget::startDrag(Qt::DropActions) {
    // DragItem: the entry that has the focus. The drop handler moves and
    // stores; the drag itself never removes anything.
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData({item}));
    // The result is ignored on purpose: by then dropEvent has passed the move on, and removing the
    // source row here would take away the moved entry.
    drag->exec(Qt::MoveAction);
}

// An ignored enter event means that no move or drop follows, so foreign drags end here.
void SubTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (DecodeRef(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SubTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    // The base class opens a group the drag hovers over and scrolls.
    QTreeWidget::dragMoveEvent(event);
    // Stays empty over the blank part of the tree, which stands for the top level.
    std::optional<NodeRef> under;
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) under = RefOf(item);
    // Decided after the base class has run, because that sets its own verdict on the event, and
    // the last one counts.
    if (DecodeRef(event->mimeData()) && AcceptDragOver(under)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The base class is not called, since it would change the items by itself. This only reports what
// was dropped where; SubscriptionTreeView::Drop decides, stores and then moves the item.
void SubTreeWidget::dropEvent(QDropEvent* event) {
    const std::optional<NodeRef> dragged = DecodeRef(event->mimeData());
    if (!dragged) {
        event->ignore();
        return;
    }
    std::optional<NodeRef> target;
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) target = RefOf(item);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Ends the dragging state and repaints to clear the drop indicator, which the base class would
    // otherwise have done.
    setState(NoState);
    viewport()->update();
    emit Dropped(*dragged, target);
}

// The keys handled here are not passed on, so the base class does not act on them as well; the
// rest, such as the arrows, keep their usual effect.
void SubTreeWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit EditRequested();
            return;
        case Qt::Key_Delete:
            emit DeleteRequested();
            return;
        default:
            QTreeWidget::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------- the view

SubscriptionTreeView::SubscriptionTreeView(TDM& dm, Questions& questions, QWidget* parent)
    : QWidget(parent), dm_(dm), questions_(questions) {
    setObjectName("SubscriptionTreeView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QToolBar(this);
    bar->setObjectName("SubscriptionToolBar");
    // Builds one tool button and connects it to a member function, so the buttons share their
    // handlers with the menu and the tree's keys.
    auto button = [&](const char* name, const QString& hint, const char* theme,
                      QStyle::StandardPixmap pixmap, void (SubscriptionTreeView::*handler)()) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setIcon(ToolIcon(theme, pixmap));
        b->setIconSize(bar->iconSize());
        b->setToolTip(hint);
        b->setStatusTip(hint);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    addButton_ = button("AddSubscriptionSpeedButton",
                        QCoreApplication::translate("gui_text", text::kAddGroupHint), "folder-new",
                        QStyle::SP_FileDialogNewFolder, &SubscriptionTreeView::AddGroupClick);
    editButton_ =
        button("EditSubscriptionSpeedButton",
               QCoreApplication::translate("gui_text", text::kEditEntryHint), "document-edit",
               QStyle::SP_FileDialogContentsView, &SubscriptionTreeView::EditClick);
    deleteButton_ = button("DeleteSubscriptionButton",
                           QCoreApplication::translate("gui_text", text::kDeleteEntryHint),
                           "edit-delete", QStyle::SP_TrashIcon, &SubscriptionTreeView::DeleteClick);
    layout->addWidget(bar);

    tree_ = new SubTreeWidget(this);
    layout->addWidget(tree_, 1);

    auto* details = new QWidget(this);
    details->setObjectName("DetailsPanel");
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    QFont bold = font();
    bold.setBold(true);
    QFont small = font();
    small.setPointSize(7);
    auto caption = [&](const QString& text, int row) {
        auto* label = new QLabel(text, details);
        label->setFont(bold);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    };
    caption(QCoreApplication::translate("gui_text", text::kAuthorLabel), 0);
    caption(QCoreApplication::translate("gui_text", text::kDaysLabel), 1);
    authorCaption_ = new QLabel(details);
    authorCaption_->setObjectName("AuthorCaption");
    featureCaption_ = new QLabel(details);
    featureCaption_->setObjectName("FeatureCaption");
    for (QLabel* label : {authorCaption_, featureCaption_}) {
        label->setFont(small);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    grid->addWidget(authorCaption_, 0, 1);
    grid->addWidget(featureCaption_, 1, 1);
    rulesLabel_ = new QLabel(tr("Rules:"), details);
    rulesLabel_->setFont(bold);
    grid->addWidget(rulesLabel_, 2, 0, Qt::AlignLeft | Qt::AlignTop);
    rulesCaption_ = new QLabel(details);
    rulesCaption_->setObjectName("RulesCaption");
    rulesCaption_->setFont(small);
    rulesCaption_->setWordWrap(true);
    // Rule patterns are typed by the user and may contain "<" or tags, which must show as they
    // are.
    rulesCaption_->setTextFormat(Qt::PlainText);
    rulesCaption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(rulesCaption_, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(details);

    menu_ = new QMenu(this);
    menu_->setObjectName("SubscriptionMenu");
    menuAddGroup_ = menu_->addAction(QCoreApplication::translate("gui_text", text::kMenuAddGroup),
                                     this, &SubscriptionTreeView::AddGroupClick);
    menuAddGroup_->setObjectName("AddGroup1");
    menu_
        ->addAction(QCoreApplication::translate("gui_text", text::kMenuEdit), this,
                    &SubscriptionTreeView::EditClick)
        ->setObjectName("Edit1");
    menu_
        ->addAction(QCoreApplication::translate("gui_text", text::kMenuDelete), this,
                    &SubscriptionTreeView::DeleteClick)
        ->setObjectName("Delete1");
    menuRules_ = menu_->addAction(tr("Rules..."), this, &SubscriptionTreeView::RulesClick);
    menuRules_->setObjectName("Rules1");
    // Checked at each opening, as the focus may have moved. A group always offers rules; a
    // bookmark does so only when its stored row has the feed bit in FileType, and a row that is no
    // longer there leaves the item disabled.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        const std::optional<NodeRef> focused = Focused();
        bool offered = focused && focused->kind == TreeNodeKind::Group;
        if (focused && !offered) {
            const std::optional<Content_Info> row = dm_.LoadContent(focused->id);
            offered = row && (row->FileType & kFileTypeFeed);
        }
        menuRules_->setEnabled(offered);
    });

    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(tree_->viewport()->mapToGlobal(at)); });
    // Fires for every change to an item, also for those made by the code itself; ItemChanged sorts
    // out the user's ticks.
    connect(tree_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { ItemChanged(item); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { ShowDetails(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });
    connect(tree_, &SubTreeWidget::EditRequested, this, &SubscriptionTreeView::EditClick);
    connect(tree_, &SubTreeWidget::DeleteRequested, this, &SubscriptionTreeView::DeleteClick);
    connect(tree_, &SubTreeWidget::Dropped, this,
            [this](NodeRef dragged, std::optional<NodeRef> target) { Drop(dragged, target); });
}

// The edit dialog is a child of the window and not of this view, so Qt would not delete it
// together with the view.
SubscriptionTreeView::~SubscriptionTreeView() {
    delete editDialog_;
}

// Runs work and turns an exception into a log line and an error box. Work stops at the throw, so
// the commands write to dm_ first and change the model and the tree afterwards: a refused write
// then leaves both as they were.
void SubscriptionTreeView::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        LogLineTo(e.what(), kLogError, PW_HERE);
        questions_.Ask(e.what(), text::kCaption, BoxStyle{Buttons::Ok, BoxIcon::Error});
    }
}

void SubscriptionTreeView::ListenForNewContent() {
    // The data module may outlive this view while the window is taken down.
    dm_.OnContentAdded = [self = QPointer<SubscriptionTreeView>(this)](const Content_Info& info) {
        // Once the view is gone the pointer is null and the call does nothing.
        if (self) self->ContentAdded(info);
    };
}

void SubscriptionTreeView::SetAddCommands(QAction* addBookmark, QAction* addRssFeed) {
    // Remembered before anything is inserted, so that both commands and the separator land above
    // it in the order of the calls: bookmark, feed, separator, then the menu as it was.
    QAction* first = menu_->actions().isEmpty() ? nullptr : menu_->actions().first();
    // Makes a menu item with its own caption that follows the command's enabled state and triggers
    // it. A null command gets no item.
    auto mirror = [&](QAction* command, const QString& caption, const char* name) {
        if (!command) return;
        auto* item = new QAction(caption, menu_);
        item->setObjectName(name);
        item->setEnabled(command->isEnabled());
        connect(command, &QAction::changed, item,
                [item, command] { item->setEnabled(command->isEnabled()); });
        connect(item, &QAction::triggered, command, [command] { command->trigger(); });
        menu_->insertAction(first, item);
    };
    mirror(addBookmark, QCoreApplication::translate("gui_text", text::kMenuAddBookmark),
           "AddBookmark3");
    mirror(addRssFeed, QCoreApplication::translate("gui_text", text::kMenuAddRssFeed),
           "AddRSSFeed3");
    menu_->insertSeparator(first);
}

// ---------------------------------------------------------------- fill

void SubscriptionTreeView::ShowNode(QTreeWidgetItem* item, const SubscriptionNode& node) {
    item->setText(0, Q(node.text));
    item->setData(0, kNodeKindRole, int(node.kind));
    item->setData(0, kNodeIdRole, node.id);
    if (node.IsBookmark()) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsDragEnabled);
        item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
        item->setData(0, kNodeDaysRole, node.featuresDays);
        item->setData(0, kNodeAuthorRole, Q(node.author));
    } else {
        // Groups take drops and have no check box; bookmarks are the other way round.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                       Qt::ItemIsDropEnabled);
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    }
}

// A null parent makes a top-level entry. The tree owns the item, and items_ only points to it, so
// whoever deletes an item must also take it out of items_.
QTreeWidgetItem* SubscriptionTreeView::AddItem(const SubscriptionNode& node,
                                               QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    ShowNode(item, node);
    items_.insert(Key(node.Ref()), item);
    return item;
}

void SubscriptionTreeView::AddItems(const std::vector<SubscriptionNode>& level,
                                    QTreeWidgetItem* parent) {
    // The argument AddItem(node, parent) runs before the call, so a group's item exists when its
    // children are added under it. An empty level ends the recursion.
    for (const SubscriptionNode& node : level) AddItems(node.children, AddItem(node, parent));
}

void SubscriptionTreeView::FillSubscriptionTree() {
    Guarded([this] {
        // Read in full before the tree is touched: if the store throws here, the old tree stays.
        SubscriptionTree fresh = pw::FillSubscriptionTree(dm_.AllGroups(), dm_.AllContent());
        const std::optional<NodeRef> focused = Focused();
        // Open groups stay open across the refill.
        std::vector<int32_t> open;
        for (QTreeWidgetItem* item : items_)
            if (item->isExpanded() && RefOf(item).kind == TreeNodeKind::Group)
                open.push_back(RefOf(item).id);
        // Keeps ItemChanged from taking the filling for ticks by the user.
        filling_ = true;
        tree_->setUpdatesEnabled(false);
        tree_->clear();
        // The clear above deleted the items, so these pointers must go at once.
        items_.clear();
        model_ = std::move(fresh);
        AddItems(model_.roots, nullptr);
        // Groups that are no longer stored have no item and are passed over; the same holds for
        // the focused entry below.
        for (int32_t id : open)
            if (QTreeWidgetItem* item = ItemFor({TreeNodeKind::Group, id})) item->setExpanded(true);
        if (focused)
            if (QTreeWidgetItem* item = ItemFor(*focused)) tree_->setCurrentItem(item);
        tree_->setUpdatesEnabled(true);
        filling_ = false;
        ShowDetails();
    });
}

// Opens the parents as well, since an open group inside a closed one stays out of sight. An id
// without an item is skipped.
void SubscriptionTreeView::ExpandGroups(const std::vector<int32_t>& groupIds) {
    for (int32_t id : groupIds)
        for (QTreeWidgetItem* item = ItemFor({TreeNodeKind::Group, id}); item;
             item = item->parent())
            item->setExpanded(true);
}

// Adds one entry without a refill, so the open groups and the focus stay. The model is changed
// first and then asked where the bookmark went, and the item follows it there.
void SubscriptionTreeView::ContentAdded(const Content_Info& info) {
    const NodeRef ref{TreeNodeKind::Bookmark, info.id};
    filling_ = true;
    // A bookmark added again under a distributed id replaces a stale entry.
    if (RemoveNode(model_, ref)) delete items_.take(Key(ref));
    AddBookmarkToTree(model_, info);
    const SubscriptionNode* node = FindNode(model_, ref);
    // No parent means that the bookmark stands at the top level, where AddItem puts it for a null
    // parent.
    const SubscriptionNode* parent = node ? FindParent(model_, ref) : nullptr;
    if (node) AddItem(*node, parent ? ItemFor(parent->Ref()) : nullptr);
    filling_ = false;
}

// ---------------------------------------------------------------- events

std::optional<NodeRef> SubscriptionTreeView::Focused() const {
    if (QTreeWidgetItem* item = tree_->currentItem()) return RefOf(item);
    return std::nullopt;
}

void SubscriptionTreeView::ItemChanged(QTreeWidgetItem* item) {
    if (filling_) return;
    const NodeRef ref = RefOf(item);
    SubscriptionNode* node = FindNode(model_, ref);
    if (!node || !node->IsBookmark()) return;
    const bool checked = item->checkState(0) == Qt::Checked;
    // Changes of text or icon arrive here too, and then the tick still agrees with the model, so
    // nothing is stored.
    if (checked == node->checked) return;
    Guarded([&] {
        dm_.SetSubscribed(ref.id, checked ? 1 : 0);
        node->checked = checked;
    });
}

// Fills the panel below the tree for the focused entry. It runs on each change of focus, and the
// commands call it directly when the entry changes but the focus does not.
void SubscriptionTreeView::ShowDetails() {
    const std::optional<NodeRef> focused = Focused();
    if (!focused) return;
    const SubscriptionNode* node = FindNode(model_, *focused);
    const NodeDetails details = node ? DetailsFor(*node) : NodeDetails{};
    authorCaption_->setText(Q(details.author));
    featureCaption_->setText(Q(details.days));
    QString rules;
    // A failed read is only logged, without the box that Guarded shows; the author and the days
    // are already set and stay visible.
    try {
        if (node && node->IsBookmark()) {
            rules = RulesBrief(dm_.RulesForBookmark(node->id));
            const int64_t hidden = dm_.HiddenArticleCount(node->id);
            // With three hidden articles the count follows the rules as "(3 hidden)" after a
            // space, or stands alone when there are no rules.
            if (hidden > 0)
                rules += (rules.isEmpty() ? QString() : QStringLiteral(" ")) +
                         tr("(%n hidden)", nullptr, static_cast<int>(hidden));
        } else if (node) {
            rules = RulesBrief(dm_.LoadFeedRules({RuleOwnerKind::Group, node->id}));
        }
    } catch (const std::exception& e) {
        LogLineTo(e.what(), kLogError, PW_HERE);
    }
    rulesCaption_->setText(rules);
    rulesLabel_->setVisible(!rules.isEmpty());
    rulesCaption_->setVisible(!rules.isEmpty());
}

void SubscriptionTreeView::RulesClick() {
    const std::optional<NodeRef> focused = Focused();
    if (!focused) return;
    const SubscriptionNode* node = FindNode(model_, *focused);
    if (!node) return;
    const RuleOwner owner{node->IsBookmark() ? RuleOwnerKind::Bookmark : RuleOwnerKind::Group,
                          node->id};
    // The dialog is not modal and deletes itself on closing, so no pointer to it is kept.
    auto* dialog = new FeedRulesDialog(dm_, owner, Q(node->text), window());
    // The focus may have moved on meanwhile; ShowDetails reads whichever entry has it at that
    // time.
    connect(dialog, &FeedRulesDialog::Saved, this, [this] { ShowDetails(); });
    dialog->show();
}

// Carries out a drop reported by the tree; no target means the top level. DecideDrop judges it
// against the model, then the store, the model and the tree are changed in that order.
void SubscriptionTreeView::Drop(NodeRef dragged, std::optional<NodeRef> target) {
    const DropDecision d = DecideDrop(model_, dragged, target);
    switch (d.action) {
        case DropDecision::Action::Ignore:
            return;
        case DropDecision::Action::Refuse:
            questions_.Ask(d.message, text::kCaption, BoxStyle{Buttons::Ok, BoxIcon::Exclamation});
            return;
        case DropDecision::Action::Move:
            break;
    }
    Guarded([&] {
        if (dragged.kind == TreeNodeKind::Bookmark)
            dm_.SetContentGroup(dragged.id, d.newParentId);
        else
            dm_.SetGroupParent(dragged.id, d.newParentId);
        // If the model did not move the entry, the tree stays as it is, so the two keep the same
        // shape.
        if (!MoveNode(model_, dragged, target)) return;
        QTreeWidgetItem* item = ItemFor(dragged);
        QTreeWidgetItem* parent = item->parent();
        // The item must be detached first, because Qt ignores adding an item that still belongs to
        // a parent or a tree. The same item is moved and not rebuilt, so its pointer in items_
        // stays valid.
        if (parent)
            parent->removeChild(item);
        else
            tree_->takeTopLevelItem(tree_->indexOfTopLevelItem(item));
        if (target) {
            QTreeWidgetItem* newParent = ItemFor(*target);
            newParent->addChild(item);
            newParent->setExpanded(true);
        } else {
            tree_->addTopLevelItem(item);
        }
        tree_->setCurrentItem(item);
    });
}

// ---------------------------------------------------------------- commands

std::optional<std::string> SubscriptionTreeView::AskText(const QString& caption,
                                                         const QString& prompt,
                                                         const QString& value) {
    // Blocks until the box closes. Cancel gives nullopt, while OK on an empty field gives an empty
    // string, which the callers judge for themselves.
    QInputDialog box(this);
    box.setObjectName("InputBox");
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(value);
    box.setInputMode(QInputDialog::TextInput);
    // Wide enough that the title and the prompt show whole.
    const QFontMetrics metrics(box.font());
    // The widest need wins: a caption of 100 pixels and a prompt of 300 give max(320, 220, 340) =
    // 340.
    box.setMinimumWidth(std::max(
        {320, metrics.horizontalAdvance(caption) + 120, metrics.horizontalAdvance(prompt) + 40}));
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toStdString();
}

void SubscriptionTreeView::AddGroupClick() {
    const std::optional<std::string> answer =
        AskText(tr(kAddGroupCaption), tr(kAddGroupPrompt), "");
    if (!answer || !AddGroupAnswerAdds(*answer)) return;
    Guarded([&] {
        SubscriptionNode node;
        node.kind = TreeNodeKind::Group;
        node.text = *answer;
        // The store assigns the id, which must be known before AddItem files the item under it.
        node.id = dm_.AddGroup(*answer);
        // Growing the vector can move the nodes, so a pointer from FindNode must not be kept
        // across this. The node also has to be in the model before the item gets the focus,
        // because ShowDetails looks it up there.
        model_.roots.push_back(node);
        tree_->setCurrentItem(AddItem(node, nullptr));
    });
}

void SubscriptionTreeView::EditClick() {
    const std::optional<NodeRef> focused = Focused();
    if (!focused) return;
    SubscriptionNode* node = FindNode(model_, *focused);
    if (!node) return;
    // A bookmark opens a dialog and returns at once, with the result arriving later in EditSaved;
    // a group is asked for its new name on the spot.
    if (node->IsBookmark()) {
        if (editDialog_) return;  // one edit dialog at a time
        editDialog_ = new EditFeatureDialog(dm_, TheStartup().Developer, window(), &questions_);
        connect(editDialog_, &EditFeatureDialog::Saved, this, &SubscriptionTreeView::EditSaved);
        editDialog_->Open(node->id);
        return;
    }
    const std::optional<std::string> answer =
        AskText(tr(kRenameGroupCaption), tr(kRenameGroupPrompt), Q(node->text));
    // Cancel, or an answer that RenameAnswerChanges turns down, leaves the store untouched.
    if (!answer || !RenameAnswerChanges(node->text, *answer)) return;
    Guarded([&] {
        dm_.RenameGroup(*answer, node->id);
        node->text = *answer;
        if (QTreeWidgetItem* item = ItemFor(node->Ref())) item->setText(0, Q(*answer));
    });
}

// Brings the model and the item up to date after the dialog has stored the bookmark. Only the
// title, author and days are taken over; its place in the tree and its tick stay. A bookmark that
// has left the model meanwhile is ignored.
void SubscriptionTreeView::EditSaved(const Content_Info& info) {
    SubscriptionNode* node = FindNode(model_, NodeRef{TreeNodeKind::Bookmark, info.id});
    if (!node) return;
    node->text = info.Title;
    node->author = info.Author;
    node->featuresDays = info.FeaturesDays;
    if (QTreeWidgetItem* item = ItemFor(node->Ref())) {
        filling_ = true;
        ShowNode(item, *node);
        filling_ = false;
    }
    // The focus has not changed, so no signal would refresh the panel.
    ShowDetails();
}

void SubscriptionTreeView::DeleteClick() {
    const std::optional<NodeRef> focused = Focused();
    if (!focused) return;
    // The decision also brings the text, caption and style of the box, used both to refuse and to
    // confirm.
    const DeleteDecision d = DecideDelete(model_, *focused, TheStartup().Developer);
    switch (d.action) {
        case DeleteDecision::Action::Nothing:
            return;
        case DeleteDecision::Action::Refuse:
            questions_.Ask(d.text, d.caption, d.style);
            return;
        case DeleteDecision::Action::Confirm:
            // Closing the box or any answer but Yes keeps the entry.
            if (questions_.Ask(d.text, d.caption, d.style) != Answer::Yes) return;
            break;
    }
    Guarded([&] {
        if (focused->kind == TreeNodeKind::Bookmark)
            dm_.DeleteContent(focused->id);
        else
            dm_.DeleteGroup(focused->id);
        RemoveNode(model_, *focused);
        // Taken out of items_ and deleted in one step, so no stale pointer remains there; deleting
        // the item also removes it from the tree.
        delete items_.take(Key(*focused));
        ShowDetails();
    });
}

}  // namespace pw
