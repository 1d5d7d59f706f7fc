// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/subscription_tree.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/app/message_box.h"
#include "core/base/text.h"

namespace pw {

namespace {

// Turns flat group and bookmark rows into a nested, sorted tree, then serves lookups, edits and
// user-action decisions on it. Filling first settles a parent for each group, then collects the
// bookmarks per group, then nests and sorts. Nodes sit by value in their parent's `children`, so a
// pointer from a lookup may dangle once the tree changes. DecideDrop and DecideDelete only read
// the tree and return a decision; the change itself is a separate call such as MoveNode or
// RemoveNode.
SubscriptionNode GroupNode(const GroupRow& row) {
    SubscriptionNode node;
    node.kind = TreeNodeKind::Group;
    node.id = row.id;
    node.text = row.Group;
    return node;
}

// The sort must be stable: the fill puts a level's groups before its bookmarks, and entries with
// equal text keep that order.
void SortLevels(std::vector<SubscriptionNode>& level) {
    std::stable_sort(level.begin(), level.end(),
                     [](const SubscriptionNode& a, const SubscriptionNode& b) {
                         return ToLowerAscii(a.text) < ToLowerAscii(b.text);
                     });
    for (SubscriptionNode& node : level) SortLevels(node.children);
}

const SubscriptionNode* FindIn(const std::vector<SubscriptionNode>& level, NodeRef ref) {
    for (const SubscriptionNode& node : level) {
        if (node.Ref() == ref) return &node;
        if (const SubscriptionNode* found = FindIn(node.children, ref)) return found;
    }
    return nullptr;
}

// Nodes hold no link upwards, so the walk hands the parent down. Null means either a top-level
// entry or an absent one; a caller that must tell them apart checks FindNode first, as DecideDrop
// does.
const SubscriptionNode* ParentIn(const std::vector<SubscriptionNode>& level,
                                 const SubscriptionNode* parent, NodeRef ref) {
    for (const SubscriptionNode& node : level) {
        if (node.Ref() == ref) return parent;
        if (const SubscriptionNode* found = ParentIn(node.children, &node, ref)) return found;
    }
    return nullptr;
}

// Takes the entry out of whatever level holds it.
std::optional<SubscriptionNode> TakeFrom(std::vector<SubscriptionNode>& level, NodeRef ref) {
    for (auto it = level.begin(); it != level.end(); ++it) {
        if (it->Ref() == ref) {
            // Moving the node out first keeps its whole subtree. The erase then invalidates `it`,
            // so the loop has to end here.
            SubscriptionNode node = std::move(*it);
            level.erase(it);
            return node;
        }
        if (auto taken = TakeFrom(it->children, ref)) return taken;
    }
    return std::nullopt;
}

// Indexed by bit number: bit 0 is "Su ", bit 7 is "Rnd". The trailing blanks separate the joined
// texts.
constexpr const char* kDayTexts[8] = {"Su ", "Mo ", "Tu ", "We ", "Th ", "Fr ", "Sa ", "Rnd"};

}  // namespace

SubscriptionNode BookmarkNode(const Content_Info& info) {
    SubscriptionNode node;
    node.kind = TreeNodeKind::Bookmark;
    node.id = info.id;
    node.text = info.Title;
    node.checked = info.Subscribed != 0;
    node.author = info.Author;
    node.featuresDays = info.FeaturesDays;
    return node;
}

SubscriptionTree FillSubscriptionTree(const std::vector<GroupRow>& groups,
                                      const std::vector<Content_Info>& bookmarks) {
    // Work out where each group goes first (parent 0: the top level), in the
    // order the entries are added, then build the nested entries.
    std::set<int32_t> placed;
    std::vector<std::pair<size_t, int32_t>> order;  // group row index, parent id
    std::vector<size_t> aside;
    for (size_t i = 0; i < groups.size(); ++i) {
        const GroupRow& g = groups[i];
        if (g.Parent == 0 || placed.count(g.Parent)) {
            order.emplace_back(i, g.Parent);
            placed.insert(g.id);
        } else {
            aside.push_back(i);
        }
    }
    // Each pass places the groups whose parent is placed by now. With rows 2 (parent 3), 3 (parent
    // 4) and 4 (parent 0), the loop above places 4, the first pass here 3 and the second 2.
    while (!aside.empty()) {
        bool placedAny = false;
        for (auto it = aside.begin(); it != aside.end();) {
            const GroupRow& g = groups[*it];
            if (placed.count(g.Parent)) {
                order.emplace_back(*it, g.Parent);
                placed.insert(g.id);
                it = aside.erase(it);
                placedAny = true;
            } else {
                ++it;
            }
        }
        // The rest wait for a parent that never comes (missing, or a loop of
        // parents). The first of them goes to the top level so that it and
        // what it holds stay reachable; then the passes go on.
        if (!placedAny && !aside.empty()) {
            // With 5 under 6 and 6 under 5, group 5 gets parent 0 here and the next pass puts 6
            // below it. Only `order` records the new parent. Since a round without a placement
            // still removes one row, the loop ends.
            order.emplace_back(aside.front(), 0);
            placed.insert(groups[aside.front()].id);
            aside.erase(aside.begin());
        }
    }

    std::map<int32_t, std::vector<SubscriptionNode>> bookmarksOf;  // by group id, 0 = top
    for (const Content_Info& info : bookmarks) {
        int32_t group = info.Group;
        // A bookmark with Group 0 also lands in group 1 when that exists, because 0 is in `placed`
        // only if a group row has that id.
        if (!placed.count(group)) group = placed.count(kBuiltInGroup) ? kBuiltInGroup : 0;
        bookmarksOf[group].push_back(BookmarkNode(info));
    }

    // Keyed by the parent settled in `order`, which for a promoted group differs from the row's
    // own Parent.
    std::map<int32_t, std::vector<size_t>> groupsOf;  // parent id -> group rows
    for (const auto& [row, parent] : order) groupsOf[parent].push_back(row);

    // Depth-first build; a group id is expanded once, so duplicate rows or
    // odd parent data can never recurse without end.
    std::set<int32_t> built;
    auto build = [&](auto&& self, int32_t parent) -> std::vector<SubscriptionNode> {
        std::vector<SubscriptionNode> level;
        // The recursion may insert into `groupsOf` while this vector is being walked. That works
        // because std::map insertions leave references to other elements valid.
        for (size_t row : groupsOf[parent]) {
            SubscriptionNode node = GroupNode(groups[row]);
            // Of two rows with the same id, the one reached first gets the children and the other
            // stays a childless entry.
            if (built.insert(node.id).second) node.children = self(self, node.id);
            level.push_back(std::move(node));
        }
        if (auto it = bookmarksOf.find(parent); it != bookmarksOf.end()) {
            for (SubscriptionNode& b : it->second) level.push_back(std::move(b));
            bookmarksOf.erase(it);
        }
        return level;
    };
    SubscriptionTree tree;
    tree.roots = build(build, 0);
    SortLevels(tree.roots);
    return tree;
}

// Unlike the fill, this does not fall back to group 1, and the level is not sorted again, so the
// new entry stays last.
void AddBookmarkToTree(SubscriptionTree& tree, const Content_Info& info) {
    SubscriptionNode* group = FindNode(tree, {TreeNodeKind::Group, info.Group});
    (group ? group->children : tree.roots).push_back(BookmarkNode(info));
}

SubscriptionNode* FindNode(SubscriptionTree& tree, NodeRef ref) {
    // The cast is valid because the tree passed in here is not const.
    return const_cast<SubscriptionNode*>(FindIn(tree.roots, ref));
}

const SubscriptionNode* FindNode(const SubscriptionTree& tree, NodeRef ref) {
    return FindIn(tree.roots, ref);
}

const SubscriptionNode* FindParent(const SubscriptionTree& tree, NodeRef ref) {
    return ParentIn(tree.roots, nullptr, ref);
}

// The search starts at the children, so an entry is not its own descendant; MoveNode tests that
// case separately. A missing ancestor gives false.
bool IsDescendant(const SubscriptionTree& tree, NodeRef ancestor, NodeRef ref) {
    const SubscriptionNode* top = FindNode(tree, ancestor);
    return top && FindIn(top->children, ref) != nullptr;
}

bool MoveNode(SubscriptionTree& tree, NodeRef ref, std::optional<NodeRef> newParent) {
    if (!FindNode(tree, ref)) return false;
    if (newParent) {
        if (*newParent == ref || IsDescendant(tree, ref, *newParent)) return false;
        if (!FindNode(tree, *newParent)) return false;
    }
    // All checks come before this line, so a refused move leaves the tree untouched.
    std::optional<SubscriptionNode> node = TakeFrom(tree.roots, ref);
    if (newParent) {
        // The target is looked up only now because taking the entry out can shift nodes in memory.
        // It is still found, since a target inside the moved subtree was refused above.
        FindNode(tree, *newParent)->children.push_back(std::move(*node));
    } else {
        tree.roots.push_back(std::move(*node));
    }
    return true;
}

bool RemoveNode(SubscriptionTree& tree, NodeRef ref) {
    return TakeFrom(tree.roots, ref).has_value();
}

bool AcceptDragOver(const std::optional<NodeRef>& entryUnderMouse) {
    return !entryUnderMouse || entryUnderMouse->kind != TreeNodeKind::Bookmark;
}

DropDecision DecideDrop(const SubscriptionTree& tree, const std::optional<NodeRef>& dragItem,
                        const std::optional<NodeRef>& target) {
    DropDecision d;
    if (!dragItem || !FindNode(tree, *dragItem)) return d;
    if (target && (*target == *dragItem || target->kind == TreeNodeKind::Bookmark)) return d;
    if (target && !FindNode(tree, *target)) return d;
    const SubscriptionNode* parent = FindParent(tree, *dragItem);
    // Dropping an entry where it already is does nothing: on its current parent, or on empty space
    // when it is at the top level. A null parent can be read as top level only because the entry
    // was found above.
    if (target ? (parent && parent->Ref() == *target) : parent == nullptr) return d;
    if (target && IsDescendant(tree, *dragItem, *target)) {
        d.action = DropDecision::Action::Refuse;
        d.message = kCantMoveToSubitem;
        return d;
    }
    d.action = DropDecision::Action::Move;
    d.newParentId = target ? target->id : 0;
    return d;
}

bool AddGroupAnswerAdds(const std::string& answer) {
    return !answer.empty();
}

bool RenameAnswerChanges(const std::string& currentName, const std::string& answer) {
    return answer != currentName;
}

DeleteDecision DecideDelete(const SubscriptionTree& tree, NodeRef focused, bool developer) {
    DeleteDecision d;
    const SubscriptionNode* node = FindNode(tree, focused);
    if (!node) return d;
    if (!node->IsBookmark()) {
        // Tested before the content check, so the built-in group is refused even when it is empty.
        if (node->id == kBuiltInGroup) {
            d.action = DeleteDecision::Action::Refuse;
            d.text = "Unable to delete this built in group!";
            d.caption = "Not Allowed!";
            d.style = BoxStyle{Buttons::Ok};
        } else if (!node->children.empty()) {
            d.action = DeleteDecision::Action::Refuse;
            d.text = "Unable to delete group with content.";
            d.caption = "Unable to delete Content!";
            d.style = BoxStyle{Buttons::Ok, BoxIcon::Exclamation};
        } else {
            d.action = DeleteDecision::Action::Confirm;
            d.text = "Are you sure you really want to delete this group?";
            d.caption = "Delete Group";
            d.style = BoxStyle{Buttons::YesNo, BoxIcon::Exclamation, DefaultButton::Second};
        }
        return d;
    }
    // Outside developer mode, a bookmark from this id up leaves the decision at Nothing, so no
    // message appears.
    if (node->id < kFirstProtectedBookmark || developer) {
        d.action = DeleteDecision::Action::Confirm;
        d.text = "Are you sure you really want to delete this content?";
        d.caption = "Delete Content Item";
        d.style = BoxStyle{Buttons::YesNo, BoxIcon::Exclamation, DefaultButton::Second};
    }
    return d;
}

// Bits above 7 are ignored. 0x81 has bits 0 and 7 set and gives "Su Rnd".
std::string FeaturesDaysText(int32_t featuresDays) {
    std::string text;
    for (int bit = 0; bit < 8; ++bit) {
        if (featuresDays & (1 << bit)) text += kDayTexts[bit];
    }
    return text;
}

NodeDetails DetailsFor(const SubscriptionNode& node) {
    if (!node.IsBookmark()) return {};
    return {node.author, FeaturesDaysText(node.featuresDays)};
}

}  // namespace pw
