/*
 * Checks the growable arrays: BaseArray, which stores fixed-size raw elements and takes compare
 * callbacks on void pointers, and the typed MyValArray, MyRefArray and MyArray. The tests pin
 * capacity growth, appends of the array's own element during growth, and insert and delete bounds.
 * They also cover bytewise and callback search, the probe order of BinarySearch, inclusive sort
 * ranges, and the ownership of pointer items.
 */
#include "support/base_array.h"
#include "support/my_array.h"
#include "support/stat_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads each element back as an int, so arrays built by IntArray can be compared as vectors.
std::vector<int> Values(const BaseArray& array)
{
  std::vector<int> values;
  for (int i = 0; i < array.GetCount(); ++i)
    values.push_back(*static_cast<const int*>(array.At(i)));
  return values;
}

BaseArray IntArray(const std::vector<int>& values)
{
  BaseArray array(sizeof(int), 0, 4);
  for (int value : values)
    array.Append(&value);
  return array;
}

int CompareInts(const void* key, const void* element)
{
  const int a = *static_cast<const int*>(key);
  const int b = *static_cast<const int*>(element);
  // Returns -1, 0 or 1, the order BaseArray search and sort take from a compare.
  return a < b ? -1 : (a > b ? 1 : 0);
}

TEST(ArrayGrowth, InitialSizeTwentyStepTwentyGivesRoomForFortyThenGrows)
{
  BaseArray array(sizeof(int), 20, 20);
  // The room is 20 plus one step of 20 from the start.
  EXPECT_EQ(array.Capacity(), 40);
  for (int i = 0; i < 39; ++i)
    array.Append(&i);
  EXPECT_EQ(array.Capacity(), 40);
  // Appending the 40th element, zero-filled from nullptr, already grows the room by at least one
  // step.
  array.Append(nullptr);
  EXPECT_GE(array.Capacity(), 60);
}

TEST(ArrayGrowth, GrowsGeometricallyEvenWithAStepOfOne)
{
  MyValArray<int> array(0, 1);
  int growths = 0;
  for (int i = 0; i < 100000; ++i) {
    const int before = array.Capacity();
    array.Append(i);
    growths += array.Capacity() != before ? 1 : 0;
  }
  // A step of 1 taken literally would grow on each of the 100000 appends; growing by a factor
  // keeps the count near log2(100000), about 17.
  EXPECT_LE(growths, 20);
  EXPECT_EQ(*array.At(99999), 99999);
}

TEST(ArrayGrowth, AppendingOwnElementWhileGrowingCopiesTheValue)
{
  // A step of 1 makes growth frequent, so some appends reallocate while their argument still
  // points into the old storage; the value must be read before that storage goes.
  MyValArray<std::string> strings(0, 1);
  strings.Append(std::string(100, 'x'));
  for (int i = 0; i < 10; ++i)
    strings.Append(*strings.At(0));
  for (const std::string& text : strings)
    EXPECT_EQ(text, std::string(100, 'x'));

  BaseArray bytes(sizeof(int), 0, 1);
  const int seven = 7;
  bytes.Append(&seven);
  for (int i = 0; i < 10; ++i)
    bytes.Append(bytes.At(0));
  EXPECT_EQ(Values(bytes), std::vector<int>(11, 7));
}

TEST(BaseArrayEdit, InsertAndDeleteKeepTheOrderAndZeroFill)
{
  BaseArray array = IntArray({1, 2, 3});
  const int nine = 9;
  ASSERT_NE(array.InsertAt(1, &nine), nullptr);
  // Position 4 equals the count after the first insert, so this appends a zero; 6 and -1 lie
  // outside and give nullptr with no change.
  ASSERT_NE(array.InsertAt(4, nullptr), nullptr);
  EXPECT_EQ(array.InsertAt(6, &nine), nullptr);
  EXPECT_EQ(array.InsertAt(-1, &nine), nullptr);
  EXPECT_EQ(Values(array), (std::vector<int>{1, 9, 2, 3, 0}));
  // From {1, 9, 2, 3, 0}, deleting the first leaves four elements, so 4 and -1 are out of range
  // and change nothing.
  array.DeleteAt(0);
  array.DeleteAt(4);
  array.DeleteAt(-1);
  EXPECT_EQ(Values(array), (std::vector<int>{9, 2, 3, 0}));
  EXPECT_EQ(array.At(4), nullptr);
}

TEST(BaseArrayEdit, ClearKeepsTheStorageAndCopiesAreDeep)
{
  BaseArray array = IntArray({1, 2, 3});
  const BaseArray copy = array;
  const int capacity = array.Capacity();
  array.Clear();
  EXPECT_EQ(array.GetCount(), 0);
  // Clear keeps the room, and the earlier copy still holds its own elements.
  EXPECT_EQ(array.Capacity(), capacity);
  EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3}));
}

TEST(BaseArraySearch, IndexOfFromAStartAndBytewise)
{
  const BaseArray array = IntArray({4, 5, 4});
  const int four = 4;
  EXPECT_EQ(array.IndexOf(&four), 0);
  // The start position skips earlier matches; without a compare function the ints are compared as
  // bytes.
  EXPECT_EQ(array.IndexOf(&four, 1), 2);
  EXPECT_EQ(array.IndexOf(&four, 1, CompareInts), 2);
  const int six = 6;
  EXPECT_EQ(array.IndexOf(&six), -1);
}

TEST(BaseArraySearch, IndexOfFromTheEndComparesNothing)
{
  const BaseArray array = IntArray({4, 5});
  int calls = 0;
  // This compare reports every element as a match, so any call would count and return a hit; zero
  // calls show that a start at or past the count returns -1 at once.
  const auto counting = [&](const void*, const void*) { return ++calls, 0; };
  const int four = 4;
  EXPECT_EQ(array.IndexOf(&four, 2, counting), -1);
  EXPECT_EQ(array.IndexOf(&four, 7, counting), -1);
  EXPECT_EQ(calls, 0);
}

TEST(BaseArraySearch, BinarySearchResultsAndInsertionPositions)
{
  struct Case {
    std::vector<int> values;
    int key;
    int result;
    int insert;
  };
  // Each case gives the found index, or -1 with the position where the key would keep the order;
  // insert stays -1 on a hit.
  const Case cases[] = {
      {{1, 3, 7}, 5, -1, 2}, {{1, 3, 7}, 0, -1, 0}, {{1, 3, 7}, 9, -1, 3}, {{1, 3, 7}, 1, 0, -1},
      {{1, 3, 7}, 3, 1, -1}, {{1, 3, 7}, 7, 2, -1}, {{}, 4, -1, 0},         {{4}, 5, -1, 1},
      {{4}, 3, -1, 0},       {{1, 3}, 2, -1, 1},    {{1, 3, 5, 7, 9}, 6, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " in " << c.values.size() << " values");
    const BaseArray array = IntArray(c.values);
    int insert = -1;
    EXPECT_EQ(array.BinarySearch(&c.key, CompareInts, &insert), c.result);
    EXPECT_EQ(insert, c.insert);
  }
}

TEST(BaseArraySearch, BinarySearchProbesBothEndsBeforeTheMiddle)
{
  const BaseArray array = IntArray({1, 3, 5, 7, 9, 11, 13});
  std::vector<int> probes;
  const auto recording = [&](const void* key, const void* element) {
    probes.push_back(*static_cast<const int*>(element));
    return CompareInts(key, element);
  };
  const int key = 8;
  int insert = -1;
  EXPECT_EQ(array.BinarySearch(&key, recording, &insert), -1);
  EXPECT_EQ(insert, 4);
  // With key 8, the search checks 1 and 13 at the ends, then the middle 7 at index 3, then 9 at
  // index 4; 8 falls before 9, so it would insert at 4.
  EXPECT_EQ(probes, (std::vector<int>{1, 13, 7, 9}));

  const BaseArray equal = IntArray({1, 2, 2, 2, 3});
  const int two = 2;
  // Among equal elements the first middle probe hits, so index 2 comes back, not the first 2.
  EXPECT_EQ(equal.BinarySearch(&two, CompareInts, nullptr), 2);
}

TEST(BaseArraySort, SortRangeSortsOnlyTheRange)
{
  struct Case {
    int first;
    int last;
    std::vector<int> expected;
  };
  // last is inclusive: 1..3 sorts 4, 3, 2 in place; -1 means to the end, 99 is cut to the end, and
  // an equal or reversed pair changes nothing.
  const Case cases[] = {
      {1, 3, {5, 2, 3, 4, 1}}, {1, -1, {5, 1, 2, 3, 4}}, {0, 99, {1, 2, 3, 4, 5}},
      {2, 2, {5, 4, 3, 2, 1}}, {4, 1, {5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    BaseArray array = IntArray({5, 4, 3, 2, 1});
    array.SortRange(CompareInts, c.first, c.last);
    EXPECT_EQ(Values(array), c.expected);
  }
}

TEST(BaseArraySort, SortWithoutCompareOrdersTheBytes)
{
  // Two-byte elements hold each one-letter string and its terminator; with no compare function
  // they sort by bytes.
  BaseArray array(2, 0, 4);
  for (const char* text : {"c", "a", "b"})
    array.Append(text);
  array.SortRange(nullptr);
  EXPECT_STREQ(static_cast<const char*>(array.At(0)), "a");
  EXPECT_STREQ(static_cast<const char*>(array.At(2)), "c");
}

TEST(BaseArraySort, SwapIgnoresEqualAndOutsidePositions)
{
  BaseArray array = IntArray({1, 2, 3});
  array.Swap(0, 2);
  array.Swap(1, 1);
  // Swaps with equal positions or a position outside 0..2 are ignored, so only the first one
  // changes the array.
  array.Swap(0, 3);
  array.Swap(-1, 0);
  EXPECT_EQ(Values(array), (std::vector<int>{3, 2, 1}));
}

struct Plain {
  int number;
  double value;
};

TEST(TypedArrays, RecordsAreCopiesAndAppendWithoutSourceZeroFills)
{
  MyRefArray<StatString<261>> lines(20, 20);
  StatString<261> line("$GPGGA,123519");
  // The array keeps its own copy, so changing line afterwards leaves the element as appended.
  lines.Append(line);
  line = "changed";
  EXPECT_STREQ(lines.At(0)->CStr(), "$GPGGA,123519");

  MyValArray<Plain> plains;
  // Append with no value adds a zero-filled element and returns it.
  const Plain* zero = plains.Append();
  EXPECT_EQ(zero->number, 0);
  EXPECT_EQ(zero->value, 0.0);
}

TEST(TypedArrays, TypedSearchAndSortUseTheCompareFunction)
{
  MyValArray<Plain> plains;
  for (int number : {30, 10, 20})
    plains.Append(Plain{number, number / 10.0});
  // Compares return a difference, negative, zero or positive as CompareInts does; once sorted, the
  // numbers are 10, 20, 30.
  plains.SortRange([](const Plain& a, const Plain& b) { return a.number - b.number; });
  const auto byNumber = [](int key, const Plain& element) { return key - element.number; };
  int insert = -1;
  EXPECT_EQ(plains.BinarySearch(20, byNumber, &insert), 1);
  EXPECT_EQ(plains.BinarySearch(25, byNumber, &insert), -1);
  // 25 would go between 20 and 30, at 2.
  EXPECT_EQ(insert, 2);
  EXPECT_EQ(plains.IndexOf(30, 0, byNumber), 2);
}

// Records its id when destroyed, so the tests see which items the array deleted.
struct Tracked {
  explicit Tracked(std::vector<int>* destroyed, int id) : m_destroyed(destroyed), m_id(id) {}
  ~Tracked() { m_destroyed->push_back(m_id); }
  std::vector<int>* m_destroyed;
  int m_id;
};

TEST(PointerArray, DeletingDestroysOnlyOwnedItemsWhenAsked)
{
  struct Case {
    bool owns;
    bool destroy;
    bool destroyed;
  };
  // Only an owning array asked to destroy deletes the item; the other two cases leave it to the
  // test.
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "owns " << c.owns << ", destroy " << c.destroy);
    std::vector<int> destroyed;
    Tracked* first = new Tracked(&destroyed, 1);
    {
      MyArray<Tracked*> array(20, 20, c.owns);
      array.Append(first);
      array.Append(new Tracked(&destroyed, 2));
      array.DeleteAt(0, c.destroy);
      EXPECT_EQ(array.GetCount(), 1);
      EXPECT_EQ(array.At(0)->m_id, 2);
      EXPECT_EQ(destroyed, c.destroyed ? std::vector<int>{1} : std::vector<int>{});
      // A non-owning array leaves the second item for the test to delete.
      if (!c.owns)
        delete array.At(0);
    }
    if (!c.destroyed)
      delete first;
  }
}

TEST(PointerArray, ClearAndDestructionDestroyOwnedItems)
{
  std::vector<int> destroyed;
  {
    // A default-constructed array owns its items: Clear destroys them at once, and the destructor
    // destroys the one appended after.
    MyArray<Tracked*> array;
    array.Append(new Tracked(&destroyed, 1));
    array.Append(new Tracked(&destroyed, 2));
    array.Clear();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
    array.Append(new Tracked(&destroyed, 3));
  }
  EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
}

} // namespace
