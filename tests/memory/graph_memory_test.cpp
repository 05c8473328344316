#include "failing_allocator.h"

#include "views/data_graph_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GraphMemory = DataGraphFormTest;

// Each allocation of a fill fails in turn, once: the fill stops as Abort would, keeps the
// values it had and says so; no exception gets out of it.
TEST_F(GraphMemory, AFillWithoutMemoryKeepsTheValuesSoFarAndSaysSo)
{
  std::vector<DataGPS> records;
  for (int i = 0; i < 300; ++i)
    records.push_back(Fix(kStart2010 + i, 1 + i * 0.01));
  // A window opened on an empty track, so the fill has all of its storage to find.
  const auto openThenAppend = [&] {
    form.reset();
    track.Clear();
    Open();
    Append(records);
    form->cbTypes->setCurrentIndex(form->cbTypes->findData(FieldIdFromText("GGA HDOP")));
  };
  openThenAppend();
  form->FillGraph();
  const std::vector<HGraphValue> complete = Values();
  ASSERT_EQ(complete.size(), records.size());

  long failed = 1;
  long allowed = 0;
  for (; failed > 0 && allowed < 10000; ++allowed) {
    SCOPED_TRACE(allowed);
    openThenAppend();
    prompt.errors.clear();
    FailAllocations({0, allowed, false});
    try {
      form->FillGraph();
    } catch (...) {
      StopFailingAllocations();
      ADD_FAILURE() << "an exception left the fill";
    }
    failed = StopFailingAllocations();
    const std::vector<HGraphValue> values = Values();
    if (failed == 0) {
      EXPECT_EQ(values.size(), complete.size());
      EXPECT_TRUE(prompt.errors.empty());
      break;
    }
    const std::string message = "Graph stopped: out of memory after " + std::to_string(values.size()) + " values";
    EXPECT_EQ(prompt.errors, std::vector<std::string>{"Error...|" + message});
    ASSERT_LE(values.size(), complete.size());
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(values[i].Value, complete[i].Value);
  }
  EXPECT_EQ(failed, 0);
  EXPECT_GT(allowed, 3) << "the fill made allocations that could fail";
}

} // namespace
