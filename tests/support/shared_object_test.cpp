/*
 * Tests HRefObject's reference counting through Counted, whose destructor sets a flag, and
 * HDataPtr's buffer growth. A fresh object is destroyed by its first Release, and one given two
 * AddRef calls by its second. HDataPtr grows to exactly the size asked, keeps its bytes when it
 * grows, keeps its capacity when the size shrinks, and Free empties it.
 */
#include "support/data_ptr.h"
#include "support/ref_object.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Counted : public HRefObject {
public:
  explicit Counted(bool* destroyed) : m_destroyed(destroyed) {}
  ~Counted() override { *m_destroyed = true; }

private:
  bool* m_destroyed;
};

TEST(HRefObject, LastReleaseDestroys)
{
  bool destroyed = false;
  Counted* object = new Counted(&destroyed);
  object->AddRef();
  object->AddRef();
  object->Release();
  EXPECT_FALSE(destroyed);
  object->Release();
  EXPECT_TRUE(destroyed);
}

TEST(HRefObject, ReleaseOfAFreshObjectDestroysIt)
{
  bool destroyed = false;
  (new Counted(&destroyed))->Release();
  EXPECT_TRUE(destroyed);
}

TEST(HDataPtr, GrowsToExactlyTheSizeAndKeepsTheUsedBytes)
{
  HDataPtr buffer;
  ASSERT_TRUE(buffer.Ensure(4));
  memcpy(buffer.Bytes(), "RTSm", 4);
  // Growing from 4 to 9 gives a capacity of exactly 9 and keeps the 4 bytes already written.
  ASSERT_TRUE(buffer.Ensure(9));
  EXPECT_EQ(buffer.Capacity(), 9u);
  EXPECT_EQ(memcmp(buffer.Bytes(), "RTSm", 4), 0);
  // A smaller size shrinks Size only; Capacity stays 9.
  ASSERT_TRUE(buffer.Ensure(2));
  EXPECT_EQ(buffer.Size(), 2u);
  EXPECT_EQ(buffer.Capacity(), 9u);
  buffer.Free();
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Capacity(), 0u);
  EXPECT_EQ(buffer.Bytes(), nullptr);
}

} // namespace
