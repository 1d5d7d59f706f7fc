// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/questions.h"
#include "core/storage/content_info.h"
#include "core/storage/tdm.h"

namespace pw {

// Group and bookmark ids come from different tables and may be equal, so an
// entry is always named by its kind and its id together.
enum class TreeNodeKind { Group, Bookmark };

struct NodeRef {
    TreeNodeKind kind = TreeNodeKind::Group;
    int32_t id = 0;
    bool operator==(const NodeRef&) const = default;
};

// One entry of the subscription tree. A bookmark entry carries a check box
// (its subscription), its author and its weekday mask; a group entry none.
struct SubscriptionNode {
    TreeNodeKind kind = TreeNodeKind::Group;
    int32_t id = 0;
    std::string text;  // group name or bookmark title
    bool checked = false;
    std::string author;
    int32_t featuresDays = 0;
    std::vector<SubscriptionNode> children;

    NodeRef Ref() const { return {kind, id}; }
    bool IsBookmark() const { return kind == TreeNodeKind::Bookmark; }
};

// The whole tree: its top-level entries in display order.
struct SubscriptionTree {
    std::vector<SubscriptionNode> roots;
};

// The group that always exists and takes the bookmarks of missing groups.
constexpr int32_t kBuiltInGroup = 1;
// Bookmarks from this id up came with the program's bookmark files and are
// deleted only in developer mode.
constexpr int32_t kFirstProtectedBookmark = kFirstDistributedId;

// Builds the tree from the rows of Groups and Content (each in id order):
// groups nest under their parent, also when the parent comes later; a group
// whose parent never appears (or that sits in a loop of parents) is shown at
// the top level with its own subgroups, so nothing it holds disappears;
// bookmarks hang under their group, else under group 1, else at the top.
// Every level is sorted by text, ignoring case; equal texts keep row order.
SubscriptionTree FillSubscriptionTree(const std::vector<GroupRow>& groups,
                                      const std::vector<Content_Info>& bookmarks);

// The entry a bookmark gets in the tree.
SubscriptionNode BookmarkNode(const Content_Info& info);

// Adds a just-saved bookmark as the last child of its group, or at the top
// level when its group is not in the tree.
void AddBookmarkToTree(SubscriptionTree& tree, const Content_Info& info);

// Lookups by kind and id; null when absent.
SubscriptionNode* FindNode(SubscriptionTree& tree, NodeRef ref);
const SubscriptionNode* FindNode(const SubscriptionTree& tree, NodeRef ref);
// The entry's parent; null for a top-level entry or one not in the tree.
const SubscriptionNode* FindParent(const SubscriptionTree& tree, NodeRef ref);
// True when `ref` lies anywhere below `ancestor`.
bool IsDescendant(const SubscriptionTree& tree, NodeRef ancestor, NodeRef ref);

// Takes the entry out of the tree and appends it to the children of
// `newParent` (the top level without one). False when either is missing or
// the move would put a group below itself.
bool MoveNode(SubscriptionTree& tree, NodeRef ref, std::optional<NodeRef> newParent);
// Removes the entry with everything below it; false when it is not there.
bool RemoveNode(SubscriptionTree& tree, NodeRef ref);

// ---- Drag and drop ----

constexpr const char* kCantMoveToSubitem = "Can't move Item to one of its subitems.";

// A drag may hover over empty space or a group, never over a bookmark.
bool AcceptDragOver(const std::optional<NodeRef>& entryUnderMouse);

struct DropDecision {
    enum class Action {
        Ignore,  // nothing happens, no message
        Refuse,  // nothing is stored; `message` says why
        Move     // move the entry, then store the new parent id
    };
    Action action = Action::Ignore;
    std::string message;
    // For Move: the target's id, 0 for the top level. A bookmark stores it
    // as its Group, a group as its Parent.
    int32_t newParentId = 0;
};

// What a drop of the dragged entry on `target` (none: empty space) does.
DropDecision DecideDrop(const SubscriptionTree& tree, const std::optional<NodeRef>& dragItem,
                        const std::optional<NodeRef>& target);

// ---- Add, rename, delete ----

constexpr const char* kAddGroupCaption = "Add a New Group";
constexpr const char* kAddGroupPrompt = "Type the new Group Name:";
constexpr const char* kRenameGroupCaption = "New Group Name";
constexpr const char* kRenameGroupPrompt = "Rename Group";

// The answer of the add-group box adds a group unless it is empty.
bool AddGroupAnswerAdds(const std::string& answer);
// The rename box changes the group only when the answer differs exactly.
bool RenameAnswerChanges(const std::string& currentName, const std::string& answer);

struct DeleteDecision {
    enum class Action {
        Nothing,  // no message, nothing deleted
        Refuse,   // tell the user (OK box), nothing deleted
        Confirm   // ask; delete only on Yes
    };
    Action action = Action::Nothing;
    std::string text;
    std::string caption;
    BoxStyle style;  // how the question or notice is shown
};

// What deleting the focused entry does; `developer` is developer mode.
DeleteDecision DecideDelete(const SubscriptionTree& tree, NodeRef focused, bool developer);

// ---- Details panel ----

// The weekday texts for the set bits of a FeaturesDays mask, in bit order:
// 0x3E gives "Mo Tu We Th Fr ".
std::string FeaturesDaysText(int32_t featuresDays);

struct NodeDetails {
    std::string author;  // AuthorCaption
    std::string days;    // FeatureCaption
};
// The captions under the tree for the focused entry; empty for a group.
NodeDetails DetailsFor(const SubscriptionNode& node);

}  // namespace pw
