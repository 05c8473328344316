#pragma once
// A program-log sink for tests: keeps every message.

#include "support/log.h"

#include <algorithm>
#include <string>
#include <vector>

class CapturedLog : public LogSink {
public:
  void AddMessage(const char* text) override { lines.emplace_back(text); }
  bool Has(const std::string& text) const
  {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }

  std::vector<std::string> lines;
};
