#pragma once
// The program log as the user sees it: a read-only combo box at the bottom of the main window,
// one item per line of text with the newest selected, trimmed once it grows past its limit,
// and every message also appended to the log file. Messages from other threads are handed to
// the thread that created the control.

#include "support/log.h"

#include <QComboBox>

#include <string>
#include <thread>

enum HAlignCBStyle : unsigned {
  acbLog = 1u << 0,         // messages are accepted
  acbIndexOnLast = 1u << 1, // the newest item is selected after each append
  acbFileLog = 1u << 2,     // messages also go to LogFile
};

class HLogComboBox : public QComboBox, public LogSink {
  Q_OBJECT

public:
  explicit HLogComboBox(QWidget* parent = nullptr);

  // Adds the text's lines to the list and the text to the log file. Any thread may call it.
  void AddMessage(const char* text) override;

  unsigned Options() const { return m_options; }
  void SetOptions(unsigned options) { m_options = options; }
  const std::string& LogFile() const { return m_logFile; }
  void SetLogFile(std::string logFile) { m_logFile = std::move(logFile); }
  int LogLimit() const { return m_logLimit; }
  // 0: no limit.
  void SetLogLimit(int limit) { m_logLimit = limit; }

private:
  void TrimToLimit();
  void AddLines(const std::string& text);

  unsigned m_options = acbIndexOnLast;
  std::string m_logFile;
  int m_logLimit = 500;
  std::thread::id m_creatorThread;
};
