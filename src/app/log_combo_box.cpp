#include "log_combo_box.h"

#include "support/error.h"
#include "support/file_log.h"

#include <algorithm>

namespace {

// Items dropped at once when the list passes its limit.
constexpr int kTrimStep = 50;

} // namespace

HLogComboBox::HLogComboBox(QWidget* parent) : QComboBox(parent), m_creatorThread(std::this_thread::get_id())
{
  setEditable(false);
  // Drop down as a list of at most maxVisibleItems rows, not as a menu over the whole screen.
  setStyleSheet("QComboBox { combobox-popup: 0; }");
}

void HLogComboBox::AddMessage(const char* text)
{
  if (text == nullptr || *text == 0 || (m_options & acbLog) == 0)
    return;
  if (std::this_thread::get_id() != m_creatorThread) {
    // Queued to the creator thread; dropped by Qt if the control is gone by then.
    QMetaObject::invokeMethod(
        this, [this, copy = std::string(text)] { AddMessage(copy.c_str()); }, Qt::QueuedConnection);
    return;
  }
  HSaveError keep;
  TrimToLimit();
  AddLines(text);
  if ((m_options & acbFileLog) != 0 && !m_logFile.empty())
    WriteFileLog(m_logFile.c_str(), "%s", text);
}

void HLogComboBox::TrimToLimit()
{
  if (m_logLimit == 0 || count() <= m_logLimit)
    return;
  const int keep = std::max(m_logLimit - kTrimStep, 0);
  model()->removeRows(0, count() - keep);
}

// One item per "\n"-separated piece, empty pieces included, none after a final "\n".
void HLogComboBox::AddLines(const std::string& text)
{
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    addItem(QString::fromUtf8(text.data() + start, static_cast<qsizetype>(end - start)));
    if ((m_options & acbIndexOnLast) != 0)
      setCurrentIndex(count() - 1);
    start = end + 1;
  }
}
