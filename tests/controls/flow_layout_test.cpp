// The flow layout: widgets at their own sizes, left to right, on as many lines as the width
// needs, each centred on its line's tallest; hidden ones take no place.

#include "controls/flow_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FlowLayoutTest, WidgetsGoOnAsManyLinesAsTheWidthNeeds)
{
  QWidget host;
  auto* flow = new HFlowLayout(&host, 4);
  flow->setContentsMargins(2, 1, 2, 1);
  std::vector<QWidget*> widgets;
  for (const QSize size : {QSize(60, 20), QSize(40, 24), QSize(50, 20), QSize(30, 20)}) {
    auto* widget = new QWidget(&host);
    widget->setFixedSize(size);
    flow->addWidget(widget);
    widgets.push_back(widget);
  }
  widgets[3]->hide();
  EXPECT_EQ(flow->sizeHint(), QSize(2 + 60 + 4 + 40 + 4 + 50 + 2, 1 + 24 + 1));
  struct Case {
    int width;
    int height;
    std::vector<QPoint> places;
  };
  const Case cases[] = {
      {162, 26, {{2, 3}, {66, 1}, {110, 3}}}, // one line, margins included
      {161, 50, {{2, 3}, {66, 1}, {2, 29}}},  // a pixel short: two lines
      {50, 74, {{2, 1}, {2, 25}, {2, 53}}},   // a line each, however narrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(flow->heightForWidth(c.width), c.height);
    flow->setGeometry(QRect(0, 0, c.width, c.height));
    for (size_t i = 0; i < c.places.size(); ++i)
      EXPECT_EQ(widgets[i]->pos(), c.places[i]) << i;
  }
}

} // namespace
