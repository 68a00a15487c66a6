/*
 * Tests the filter language. QuoteValue makes a single-quoted literal, and ParseFilter turns
 * parenthesised comparisons joined by "and" and "or" into a FilterNode tree. A run of the same
 * joiner becomes one node with many children, and a different joiner wraps everything before it.
 * An empty text means True. Malformed spacing, unknown operators, oversized numbers and nesting
 * beyond the limit throw StoreError.
 */
#include "core/store/filter_expression.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

namespace ravelto::store {
namespace {

TEST(QuoteValue, DoublesQuotesAndEncloses) {
    // An empty value still gets both enclosing quotes. Two quotes double to four, plus the
    // enclosing pair, making six.
    EXPECT_EQ(QuoteValue(""), "''");
    EXPECT_EQ(QuoteValue("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuoteValue("''"), "''''''");
    EXPECT_EQ(QuoteValue(sj("平成１４年１２月*")), "'" + sj("平成１４年１２月*") + "'");
}

TEST(ParseFilter, QuotedValuesRoundTrip) {
    for (std::string v :
         {std::string(""), std::string("a'b"), std::string("''"), sj("ソ表"), std::string("x*y")}) {
        // Whatever QuoteValue doubled comes back single. A star that is not at the end, as in x*y,
        // is plain text and no prefix.
        FilterNode n = ParseFilter("(" + sj("氏名") + " = " + QuoteValue(v) + ")");
        ASSERT_EQ(n.kind, FilterNode::Kind::Compare);
        EXPECT_EQ(n.text, v);
        EXPECT_FALSE(n.prefix);
        EXPECT_EQ(n.field, sj("氏名"));
    }
}

// Only = and <> turn a trailing star into a prefix match with the star stripped. For >= the star
// stays in the text.
TEST(ParseFilter, TrailingStarIsAPrefixOnlyForEqualAndNotEqual) {
    FilterNode eq = ParseFilter(sj("(売上日 = 'ab*')"));
    EXPECT_TRUE(eq.prefix);
    EXPECT_EQ(eq.text, "ab");
    FilterNode ne = ParseFilter(sj("(タイトル <> 'ab*')"));
    EXPECT_TRUE(ne.prefix);
    EXPECT_EQ(ne.op, FilterOp::Ne);
    FilterNode ge = ParseFilter(sj("(売上日 >= 'ab*')"));
    EXPECT_FALSE(ge.prefix);
    EXPECT_EQ(ge.text, "ab*");
}

TEST(ParseFilter, JoinersBuildLeftToRightTree) {
    // The balance clause wraps the whole chain of names.
    FilterNode n =
        ParseFilter(sj("(氏名 = 'a')or  (氏名 = 'b')or  (氏名 = 'c')and (残金合計 <> 0)"));
    // The three "or" comparisons collapse into one Or of three children. The trailing "and" then
    // wraps that whole Or, so joiners apply strictly left to right, not by precedence.
    ASSERT_EQ(n.kind, FilterNode::Kind::And);
    ASSERT_EQ(n.children.size(), 2u);
    EXPECT_EQ(n.children[0].kind, FilterNode::Kind::Or);
    EXPECT_EQ(n.children[0].children.size(), 3u);
    // The unquoted 0 is parsed as a number, marked by is_number.
    EXPECT_TRUE(n.children[1].is_number);
    EXPECT_EQ(n.children[1].number, 0);

    FilterNode r = ParseFilter(sj("(売上日 >= 'a') and  (売上日 <= 'b') and (タイトル <> 'c*')"));
    ASSERT_EQ(r.kind, FilterNode::Kind::And);
    EXPECT_EQ(r.children.size(), 3u);

    FilterNode p = ParseFilter(sj("((氏名 = 'a')or  (氏名 = 'b')) and (売上日 = 'x*')"));
    ASSERT_EQ(p.kind, FilterNode::Kind::And);
    EXPECT_EQ(p.children[0].kind, FilterNode::Kind::Or);

    std::vector<std::string> fields;
    // Fields are appended depth first, left to right, with duplicates kept, so 氏名 appears twice.
    CollectFields(p, fields);
    EXPECT_EQ(fields, (std::vector<std::string>{sj("氏名"), sj("氏名"), sj("売上日")}));
}

TEST(ParseFilter, EmptyIsTrueAndGarbageIsRefused) {
    EXPECT_EQ(ParseFilter("").kind, FilterNode::Kind::True);
    // Refused here: a lone space, empty parentheses, a trailing space, two spaces before "and",
    // one space after "or", a missing value, the < operator and a number too large to hold.
    for (const char* bad : {" ", "()", "(a = 'x') ", "(a = 'x')  and (b = 'y')", "(a = -)",
                            "(a = 'x')or (b = 'y')", "(a < 'x')", "(a = 99999999999999999999)"}) {
        EXPECT_THROW(ParseFilter(bad), StoreError) << bad;
    }
}

// A text that starts with "and", as if joined to an empty filter, reduces to its single comparison
// whatever the spaces around that "and".
TEST(ParseFilter, ClauseJoinedToTheEmptyFilterIsTheClauseAlone) {
    for (const char* joined :
         {"and (残金合計 <> 0)", " and (残金合計 <> 0)", " and  (残金合計 <> 0)"}) {
        FilterNode n = ParseFilter(sj(joined));
        ASSERT_EQ(n.kind, FilterNode::Kind::Compare) << joined;
        EXPECT_EQ(n.field, sj("残金合計"));
        EXPECT_EQ(n.op, FilterOp::Ne);
        EXPECT_TRUE(n.is_number);
    }
    // Only "and" may join the empty filter, and an "or" may not follow it.
    for (const char* bad :
         {"or  (a = 'x')", "and", "and (a = 'x')or  (b = 'y')", "and and (a = 'x')"})
        EXPECT_THROW(ParseFilter(bad), StoreError) << bad;
}

// Groups nested alternately with "or" and "and", `depth` deep.
std::string NestedGroups(int depth) {
    std::string expression = "(a = 'x')";
    for (int level = 0; level < depth; ++level)
        expression = "(" + expression + (level % 2 ? " and " : "or  ") + "(b = 'y'))";
    return expression;
}

TEST(ParseFilter, DeepNestingIsRefusedNotOverflowed) {
    FilterNode deepest = ParseFilter(NestedGroups(100));
    int depth = 0;
    // Following the first child from the root counts one step per group, so 100 groups must give
    // depth 100 and still parse.
    for (const FilterNode* n = &deepest; !n->children.empty(); n = &n->children.front())
        ++depth;
    EXPECT_EQ(depth, 100);
    // Past the limit, and far past it (each level used to take the stack).
    for (const std::string& deep : {NestedGroups(101), std::string(200000, '(')}) {
        try {
            ParseFilter(deep);
            ADD_FAILURE() << deep.size();
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("入れ子が深すぎます"), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace ravelto::store
