// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/message_box.h"
#include "core/authoring/subscription_tree.h"

namespace pw {
namespace {

// The tree as one line: "g<id> <text>(...)" for groups, "b<id> <text>" for
// bookmarks, levels in display order.
std::string Render(const std::vector<SubscriptionNode>& level) {
    // Children are rendered by recursion, and a group gets its brackets even when empty, so "g1
    // General()" can't be mistaken for a bookmark. An empty level gives an empty string.
    std::string out;
    for (const SubscriptionNode& n : level) {
        if (!out.empty()) out += ", ";
        // The letter is needed because groups and bookmarks are numbered separately, and b2 and g2
        // can stand in the same tree.
        out += (n.IsBookmark() ? "b" : "g") + std::to_string(n.id) + " " + n.text;
        if (!n.IsBookmark()) out += "(" + Render(n.children) + ")";
    }
    return out;
}

Content_Info Bookmark(int32_t id, const std::string& title, int32_t group) {
    Content_Info info;
    info.id = id;
    info.Title = title;
    info.Group = group;
    return info;
}

// Rows may come in an order where a child precedes its parent, so a group can't simply be attached
// while reading. The expected lines also show that no row gets lost: whatever has no valid place
// is put under group 1 or at the top.
TEST(SubscriptionTreeFill, PlacesGroupsAndBookmarks) {
    struct Case {
        const char* name;
        std::vector<GroupRow> groups;
        std::vector<Content_Info> bookmarks;
        const char* expected;
    };
    // Bookmarks and groups are treated differently when their group is missing. Bookmark 5 of the
    // absent group 9 goes under group 1, or to the top if there is no group 1, while group 2 with
    // the absent parent 77 goes to the top and keeps its children. In the loop of 2 and 3 the
    // first row becomes the root, which ends the circle.
    const std::vector<Case> cases = {
        {"parent with a higher id than its child",
         {{1, "General", 0}, {2, "Child", 3}, {3, "Parent", 0}},
         {},
         "g1 General(), g3 Parent(g2 Child())"},
        {"two children before their parents in a row",
         {{1, "General", 0}, {2, "C", 3}, {3, "B", 4}, {4, "A", 0}},
         {},
         "g4 A(g3 B(g2 C())), g1 General()"},
        {"a bookmark with the id of another group hangs under its own group",
         {{1, "General", 0}, {2, "Two", 0}, {3, "Three", 0}},
         {Bookmark(2, "Strip", 3)},
         "g1 General(), g3 Three(b2 Strip), g2 Two()"},
        {"a bookmark of a removed group, or of group 0, shows under group 1",
         {{1, "General", 0}, {2, "Two", 0}},
         {Bookmark(5, "Lost", 9), Bookmark(6, "Dropped", 0)},
         "g1 General(b6 Dropped, b5 Lost), g2 Two()"},
        {"without group 1 such bookmarks go to the top",
         {{2, "Two", 0}},
         {Bookmark(5, "Lost", 9)},
         "b5 Lost, g2 Two()"},
        {"a group whose parent is missing stays visible with what it holds",
         {{1, "General", 0}, {2, "Orphan", 77}, {3, "Under orphan", 2}},
         {Bookmark(4, "Kept", 2)},
         "g1 General(), g2 Orphan(b4 Kept, g3 Under orphan())"},
        {"groups whose parents form a loop are shown once each",
         {{2, "X", 3}, {3, "Y", 2}},
         {},
         "g2 X(g3 Y())"},
        {"every level sorted by text ignoring case, groups and bookmarks mixed",
         {{1, "general", 0}, {2, "Zoo", 1}, {3, "apes", 1}, {4, "Best", 0}},
         {Bookmark(1, "Moon", 1), Bookmark(2, "Able", 1), Bookmark(3, "cats", 0)},
         "g4 Best(), g1 general(b2 Able, g3 apes(), b3 cats, b1 Moon, g2 Zoo())"},
        {"equal texts keep their row order",
         {{1, "General", 0}},
         {Bookmark(8, "Same", 1), Bookmark(3, "Same", 1)},
         "g1 General(b8 Same, b3 Same)"},
        {"empty tables", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Render(FillSubscriptionTree(c.groups, c.bookmarks).roots), c.expected);
    }
}

TEST(SubscriptionTreeFill, BookmarkEntryCarriesSubscriptionAuthorAndDays) {
    Content_Info info = Bookmark(7, "Strip", 1);
    // A value other than 0 or 1 checks that the box follows any nonzero subscription and not just
    // 1.
    info.Subscribed = 2;
    info.Author = "Ann";
    info.FeaturesDays = 0x3E;
    const SubscriptionTree tree = FillSubscriptionTree({{1, "General", 0}}, {info});
    // The lookup takes the kind together with the id, since the id alone could name a group as
    // well as a bookmark.
    const SubscriptionNode* node = FindNode(tree, {TreeNodeKind::Bookmark, 7});
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->checked);
    EXPECT_EQ(node->author, "Ann");
    EXPECT_EQ(node->featuresDays, 0x3E);
    EXPECT_FALSE(FindNode(tree, {TreeNodeKind::Group, 1})->checked);

    info.Subscribed = 0;
    EXPECT_FALSE(BookmarkNode(info).checked);
}

// Adding does not sort: "Able" lands after "Zed", where a fresh fill would put it first. The
// unknown group 42 sends a bookmark to the top level even though group 1 exists, which also
// differs from the fill.
TEST(SubscriptionTree, AddedBookmarkGoesLastUnderItsGroupOrToTheTop) {
    SubscriptionTree tree =
        FillSubscriptionTree({{1, "General", 0}, {2, "Two", 0}}, {Bookmark(1, "Zed", 2)});
    AddBookmarkToTree(tree, Bookmark(2, "Able", 2));
    AddBookmarkToTree(tree, Bookmark(3, "Nowhere", 42));
    EXPECT_EQ(Render(tree.roots), "g1 General(), g2 Two(b1 Zed, b2 Able), b3 Nowhere");
}

// g1 General(b10 Alpha, g2 Sub(g3 Deep(b2 Beta))), g4 Other()
SubscriptionTree DropFixture() {
    // Bookmark 2 shares its number with group 2 and lies below it, so code that compares ids
    // without kinds would take the one for the other. The chain from 1 over 2 to 3 gives both a
    // child and a grandchild to drop on.
    return FillSubscriptionTree({{1, "General", 0}, {2, "Sub", 1}, {3, "Deep", 2}, {4, "Other", 0}},
                                {Bookmark(2, "Beta", 3), Bookmark(10, "Alpha", 1)});
}

TEST(SubscriptionTreeDrop, DecidesEveryKindOfDrop) {
    const NodeRef g1{TreeNodeKind::Group, 1}, g2{TreeNodeKind::Group, 2},
        g3{TreeNodeKind::Group, 3}, g4{TreeNodeKind::Group, 4}, b2{TreeNodeKind::Bookmark, 2},
        b10{TreeNodeKind::Bookmark, 10};
    using A = DropDecision::Action;
    struct Case {
        const char* name;
        std::optional<NodeRef> drag, target;
        A action;
        int32_t newParent;
    };
    // A missing target means empty space and stands for the top level, with 0 as the new parent.
    // Drops that would change nothing are ignored silently, as are drops on a bookmark. A group
    // dropped into its own branch is refused with a message, because it would cut the branch off
    // from the tree.
    const std::vector<Case> cases = {
        {"no dragged entry", std::nullopt, g4, A::Ignore, 0},
        {"dropped on itself", g2, g2, A::Ignore, 0},
        {"dropped on a bookmark", b10, b2, A::Ignore, 0},
        {"group dropped on a bookmark", g4, b10, A::Ignore, 0},
        {"bookmark dropped on its own group", b10, g1, A::Ignore, 0},
        {"group dropped on its parent", g2, g1, A::Ignore, 0},
        {"top-level group dropped on empty space", g4, std::nullopt, A::Ignore, 0},
        {"bookmark to another group", b10, g4, A::Move, 4},
        {"bookmark whose id equals a group's id", b2, g2, A::Move, 2},
        {"bookmark to empty space", b10, std::nullopt, A::Move, 0},
        {"group under another group", g2, g4, A::Move, 4},
        {"nested group to empty space", g3, std::nullopt, A::Move, 0},
        {"group onto its child", g2, g3, A::Refuse, 0},
        {"group onto a grandchild", g1, g3, A::Refuse, 0},
    };
    // The tree is constant and serves all cases, as DecideDrop just answers and leaves the change
    // to MoveNode.
    const SubscriptionTree tree = DropFixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DropDecision d = DecideDrop(tree, c.drag, c.target);
        EXPECT_EQ(d.action, c.action);
        // The new parent has a meaning only for a move, so it is not compared for the other
        // answers.
        if (c.action == A::Move) {
            EXPECT_EQ(d.newParentId, c.newParent);
        }
        EXPECT_EQ(d.message, c.action == A::Refuse ? kCantMoveToSubitem : "");
    }
}

// While dragging, only the entry under the pointer is judged. Empty space and groups are accepted
// here, and whether the drop itself makes sense is left to DecideDrop.
TEST(SubscriptionTreeDrop, DragOverRefusesBookmarkEntries) {
    EXPECT_TRUE(AcceptDragOver(std::nullopt));
    EXPECT_TRUE(AcceptDragOver(NodeRef{TreeNodeKind::Group, 5}));
    EXPECT_FALSE(AcceptDragOver(NodeRef{TreeNodeKind::Bookmark, 5}));
}

TEST(SubscriptionTree, MoveAndRemoveKeepTheModelInStep) {
    SubscriptionTree tree = DropFixture();
    const NodeRef g1{TreeNodeKind::Group, 1}, g2{TreeNodeKind::Group, 2},
        g3{TreeNodeKind::Group, 3}, g4{TreeNodeKind::Group, 4}, b2{TreeNodeKind::Bookmark, 2};
    // MoveNode checks for itself that the target is not the node or below it and that the node
    // exists. The exact tree compared further down shows that these failed calls changed nothing.
    EXPECT_FALSE(MoveNode(tree, g1, g3));  // below itself
    EXPECT_FALSE(MoveNode(tree, g2, g2));
    EXPECT_FALSE(MoveNode(tree, {TreeNodeKind::Group, 99}, g4));
    EXPECT_TRUE(MoveNode(tree, b2, g4));
    // Without a target the node goes to the top level. Moved nodes are put last and not sorted in,
    // so "Deep" stands after "Other".
    EXPECT_TRUE(MoveNode(tree, g3, std::nullopt));
    EXPECT_EQ(Render(tree.roots), "g1 General(b10 Alpha, g2 Sub()), g4 Other(b2 Beta), g3 Deep()");
    EXPECT_EQ(FindParent(tree, b2)->Ref(), g4);
    // A null parent is the answer for an entry at the top level, so callers must check before
    // using it, unlike the line above where the parent is known to exist.
    EXPECT_EQ(FindParent(tree, g3), nullptr);
    EXPECT_TRUE(RemoveNode(tree, g4));
    // Removing a group takes its whole branch along. Bookmark 2 had been moved under group 4, so
    // there is nothing left to remove and the answer is false.
    EXPECT_FALSE(RemoveNode(tree, b2));  // went with its group
    EXPECT_EQ(Render(tree.roots), "g1 General(b10 Alpha, g2 Sub()), g3 Deep()");
}

TEST(SubscriptionTreeDelete, DecidesByKindContentAndProtection) {
    // g1 General(b5 Own), g2 WithSub(g3 Empty()), g4 WithBookmark(b100000000 Shipped), g6 Lonely()
    const SubscriptionTree tree = FillSubscriptionTree(
        {{1, "General", 0},
         {2, "WithSub", 0},
         {3, "Empty", 2},
         {4, "WithBookmark", 0},
         {6, "Lonely", 0}},
        {Bookmark(5, "Own", 1), Bookmark(kFirstProtectedBookmark, "Shipped", 4),
         Bookmark(kFirstProtectedBookmark - 1, "Last own", 4)});
    using A = DeleteDecision::Action;
    // The second button is preselected, so pressing Enter by reflex answers No and deletes
    // nothing.
    const BoxStyle confirm = BoxStyle{Buttons::YesNo, BoxIcon::Exclamation, DefaultButton::Second};
    struct Case {
        const char* name;
        NodeRef ref;
        bool developer;
        A action;
        const char* text;
        const char* caption;
        BoxStyle style;
    };
    // Group 1 holds a bookmark, yet its message is the one for built-in groups, so that check
    // comes before the one for content, and developer mode does not lift it. A protected bookmark
    // outside developer mode gives no message at all. The pair of ids around
    // kFirstProtectedBookmark fixes the border: one below can be deleted, the constant itself
    // can't.
    const std::vector<Case> cases = {
        {"built-in group",
         {TreeNodeKind::Group, 1},
         true,
         A::Refuse,
         "Unable to delete this built in group!",
         "Not Allowed!",
         BoxStyle{Buttons::Ok}},
        {"group with a sub-group",
         {TreeNodeKind::Group, 2},
         false,
         A::Refuse,
         "Unable to delete group with content.",
         "Unable to delete Content!",
         BoxStyle{Buttons::Ok, BoxIcon::Exclamation}},
        {"group with a bookmark",
         {TreeNodeKind::Group, 4},
         false,
         A::Refuse,
         "Unable to delete group with content.",
         "Unable to delete Content!",
         BoxStyle{Buttons::Ok, BoxIcon::Exclamation}},
        {"empty group",
         {TreeNodeKind::Group, 3},
         false,
         A::Confirm,
         "Are you sure you really want to delete this group?",
         "Delete Group",
         confirm},
        {"own bookmark",
         {TreeNodeKind::Bookmark, 5},
         false,
         A::Confirm,
         "Are you sure you really want to delete this content?",
         "Delete Content Item",
         confirm},
        {"highest own id",
         {TreeNodeKind::Bookmark, kFirstProtectedBookmark - 1},
         false,
         A::Confirm,
         "Are you sure you really want to delete this content?",
         "Delete Content Item",
         confirm},
        {"protected bookmark",
         {TreeNodeKind::Bookmark, kFirstProtectedBookmark},
         false,
         A::Nothing,
         "",
         "",
         BoxStyle{}},
        {"protected bookmark in developer mode",
         {TreeNodeKind::Bookmark, kFirstProtectedBookmark},
         true,
         A::Confirm,
         "Are you sure you really want to delete this content?",
         "Delete Content Item",
         confirm},
        {"entry not in the tree",
         {TreeNodeKind::Bookmark, 6},
         true,
         A::Nothing,
         "",
         "",
         BoxStyle{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeleteDecision d = DecideDelete(tree, c.ref, c.developer);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.style, c.style);
    }
    // Number 6 exists as a group but not as a bookmark. The last case above gets no action for the
    // bookmark, while the group with the same number can be deleted.
    EXPECT_EQ(DecideDelete(tree, {TreeNodeKind::Group, 6}, false).action, A::Confirm);
}

TEST(SubscriptionTreeDetails, DayTextsAndAuthor) {
    // Bits 0 to 6 stand for Sunday to Saturday and bit 7 for "Rnd". So 0x3E has bits 1 to 5 set
    // and gives Monday to Friday, and 0x41 has bits 0 and 6 and gives "Su Sa ". Day names carry a
    // trailing blank but "Rnd" does not, and the order is that of the bits.
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {0x3E, "Mo Tu We Th Fr "},
        {0xFF, "Su Mo Tu We Th Fr Sa Rnd"},
        {0x01, "Su "},
        {0x80, "Rnd"},
        {0x41, "Su Sa "},
        {0, ""},
    };
    for (const auto& [days, text] : cases) EXPECT_EQ(FeaturesDaysText(days), text) << days;

    SubscriptionNode bookmark = BookmarkNode(Bookmark(1, "Strip", 1));
    bookmark.author = "Ann";
    bookmark.featuresDays = 0x41;
    EXPECT_EQ(DetailsFor(bookmark).author, "Ann");
    EXPECT_EQ(DetailsFor(bookmark).days, "Su Sa ");
    // A default node counts as a group, and groups show no details. The author is set on purpose
    // to prove that the kind decides and not whether the field is filled.
    SubscriptionNode group;
    group.author = "ignored";
    EXPECT_EQ(DetailsFor(group).author, "");
    EXPECT_EQ(DetailsFor(group).days, "");
}

TEST(SubscriptionTreeGroups, AddAndRenameAnswers) {
    // Only an empty answer adds no group; a single blank is accepted as a name because nothing is
    // trimmed.
    EXPECT_FALSE(AddGroupAnswerAdds(""));
    EXPECT_TRUE(AddGroupAnswerAdds(" "));
    EXPECT_FALSE(RenameAnswerChanges("Comics", "Comics"));
    // Names are compared exactly, so a change of case alone is a rename. An empty answer also
    // counts as a change here, unlike when adding.
    EXPECT_TRUE(RenameAnswerChanges("Comics", "comics"));
    EXPECT_TRUE(RenameAnswerChanges("Comics", ""));
}

}  // namespace
}  // namespace pw
