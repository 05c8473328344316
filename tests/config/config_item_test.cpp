/*
 * Tests the settings tree made by CreateTreeConfig: how slash or backslash paths name items, how
 * reading a missing value creates the item with its default, that FindItem creates nothing while
 * OpenItem and Item create missing parents without values, the order of children, and how
 * DeleteItem and ClearItems remove subtrees. Each test owns a fresh tree, which the fixture
 * destroys afterwards.
 */
#include "config/config_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ConfigTree : public testing::Test {
protected:
  ~ConfigTree() override { DestroyTreeConfig(m_tree); }

  // Child names in index order, as ItemAt gives them.
  std::vector<std::string> ChildNames(HConfigItem* item)
  {
    std::vector<std::string> names;
    for (int i = 0; i < item->Count(); ++i)
      names.push_back(item->ItemAt(i)->Name());
    return names;
  }

  // m_tree is declared first, so it already exists when m_root is initialised from it.
  HTreeConfig* m_tree = CreateTreeConfig();
  HConfigItem* m_root = m_tree->Root();
};

TEST_F(ConfigTree, RootIsAnEmptyNamedItemWithoutValueOrParent)
{
  EXPECT_STREQ(m_root->Name(), "");
  EXPECT_EQ(m_root->ValueType(), hvNone);
  EXPECT_EQ(m_root->Parent(), nullptr);
  EXPECT_EQ(m_root->IndexInParent(), 0);
  EXPECT_EQ(m_root->Count(), 0);
}

TEST_F(ConfigTree, ReadingAMissingSettingCreatesItWithTheDefaultOnce)
{
  // The read creates Graph without a value and MaxMoveDiff holding 10; the second read, with 20 as
  // its default, finds the stored 10.
  EXPECT_EQ(m_root->GetInt("Graph/MaxMoveDiff", 10), 10);
  HConfigItem* graph = m_root->FindItem("Graph");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->ValueType(), hvNone);
  ASSERT_EQ(graph->Count(), 1);
  EXPECT_STREQ(graph->ItemAt(0)->Name(), "MaxMoveDiff");
  EXPECT_EQ(graph->ItemAt(0)->ValueType(), hvInt);

  EXPECT_EQ(m_root->GetInt("Graph/MaxMoveDiff", 20), 10);
  EXPECT_EQ(m_root->Count(), 1);
}

TEST_F(ConfigTree, AnItemWithChildrenButNoValueReadsAsZeroNotTheDefault)
{
  m_root->SetInt("Graph/DOP", 3);
  // Graph has a child but no value, so the read gives 0 and Graph still has no value.
  EXPECT_EQ(m_root->GetInt("Graph", 7), 0);
  EXPECT_EQ(m_root->FindItem("Graph")->ValueType(), hvNone);
}

TEST_F(ConfigTree, PathsWithEitherSeparatorOrDoubledSeparatorsNameTheSameItem)
{
  HConfigItem* dop = m_root->OpenItem("Graph/Sub/DOP");
  // Doubled, mixed and trailing separators are skipped, so each path reaches the same item and no
  // sibling is created.
  for (const char* path : {"Graph/Sub/DOP", "Graph\\Sub\\DOP", "Graph//Sub\\/DOP", "Graph/Sub/DOP/",
                           "Graph\\\\Sub//DOP\\"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(m_root->FindItem(path), dop);
    EXPECT_EQ(m_root->OpenItem(path), dop);
  }
  EXPECT_EQ(m_root->FindItem("Graph")->Count(), 1);
}

TEST_F(ConfigTree, AnEmptyPathOrOneBeginningWithASeparatorNamesTheItemItself)
{
  HConfigItem* graph = m_root->OpenItem("Graph");
  // A path that is empty or starts with a separator stops at the item itself, so /DOP never
  // reaches a child named DOP.
  for (const char* path : {"", "/", "\\", "/DOP", "\\DOP/X"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(graph->FindItem(path), graph);
    EXPECT_EQ(graph->OpenItem(path), graph);
  }
  EXPECT_EQ(graph->Count(), 0);

  EXPECT_STREQ(graph->SetString("", "own"), "own");
  EXPECT_EQ(graph->ValueType(), hvString);
  // /Other names graph itself, so the read gives graph's own text and creates no child.
  EXPECT_STREQ(graph->GetString("/Other", "x"), "own");
  EXPECT_EQ(graph->Count(), 0);
}

TEST_F(ConfigTree, NamesAreCaseSensitive)
{
  m_root->SetInt("Graph/DOP", 1);
  EXPECT_EQ(m_root->FindItem("graph/DOP"), nullptr);
  EXPECT_EQ(m_root->FindItem("Graph/dop"), nullptr);
  // Differing only in case, dop becomes a second child after DOP.
  m_root->SetInt("Graph/dop", 2);
  EXPECT_EQ(m_root->GetInt("Graph/DOP", 0), 1);
  EXPECT_EQ(m_root->GetInt("Graph/dop", 0), 2);
  EXPECT_EQ(ChildNames(m_root->FindItem("Graph")), (std::vector<std::string>{"DOP", "dop"}));
}

TEST_F(ConfigTree, FindCreatesNothingAndOpenCreatesMissingParentsWithoutValue)
{
  EXPECT_EQ(m_root->FindItem("A/B/C"), nullptr);
  EXPECT_EQ(m_root->Count(), 0);

  HConfigItem* c = m_root->OpenItem("A/B/C");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->Name(), "C");
  EXPECT_EQ(c->ValueType(), hvNone);
  EXPECT_EQ(c->Parent()->Parent(), m_root->FindItem("A"));
  EXPECT_EQ(m_root->FindItem("A")->ValueType(), hvNone);
  EXPECT_EQ(m_root->Item("A/B/C"), c);
  // Item creates D beside C, under the same parent B.
  EXPECT_EQ(m_root->Item("A/B/D")->Parent(), c->Parent());
}

TEST_F(ConfigTree, ChildrenKeepTheOrderTheyWereAddedIn)
{
  for (const char* name : {"b", "a", "c"})
    m_root->OpenItem(name);
  EXPECT_EQ(ChildNames(m_root), (std::vector<std::string>{"b", "a", "c"}));
  // IndexInParent follows the order of adding, and ItemAt out of range gives null.
  EXPECT_EQ(m_root->FindItem("a")->IndexInParent(), 1);
  EXPECT_EQ(m_root->FindItem("c")->IndexInParent(), 2);
  EXPECT_EQ(m_root->ItemAt(-1), nullptr);
  EXPECT_EQ(m_root->ItemAt(3), nullptr);
}

TEST_F(ConfigTree, DeleteItemRemovesTheItemWithItsSubtree)
{
  m_root->SetInt("A/X", 1);
  m_root->SetString("B/Y/Z", "text");
  m_root->SetInt("C", 3);

  m_root->DeleteItem(m_root->FindItem("B"));
  EXPECT_EQ(ChildNames(m_root), (std::vector<std::string>{"A", "C"}));

  m_root->FindItem("A/X")->DeleteItem(nullptr); // none means the item itself
  EXPECT_EQ(m_root->FindItem("A")->Count(), 0);

  // The subtree is gone, so this read creates B/Y/Z anew holding the default.
  EXPECT_EQ(m_root->GetString("B/Y/Z", "new"), std::string("new"));
}

TEST_F(ConfigTree, DeleteItemLeavesTheRootAndOtherTreesAlone)
{
  m_root->OpenItem("A");
  m_root->DeleteItem(nullptr);
  // Deleting the root, by null or by itself, does nothing.
  m_root->DeleteItem(m_root);
  EXPECT_EQ(m_root->Count(), 1);

  HTreeConfig* other = CreateTreeConfig();
  HConfigItem* foreign = other->Root()->OpenItem("A");
  // An item of another tree is not removed from either tree.
  m_root->DeleteItem(foreign);
  EXPECT_EQ(other->Root()->Count(), 1);
  EXPECT_EQ(m_root->Count(), 1);
  DestroyTreeConfig(other);
}

TEST_F(ConfigTree, ClearItemsRemovesEveryChild)
{
  m_root->SetInt("A/X", 1);
  m_root->SetInt("B", 2);
  m_root->ClearItems();
  EXPECT_EQ(m_root->Count(), 0);
  EXPECT_EQ(m_root->FindItem("A/X"), nullptr);
}

} // namespace
