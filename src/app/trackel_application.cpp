/*
 * Catches any exception that escapes while an event is delivered, logs a report naming the
 * exception and the receiving object, and shows it in a dialog where the user chooses to go on or
 * to end the program at once.
 */
#include "trackel_application.h"

#include "crash_report.h"
#include "exception_dialog.h"

#include "support/file_log.h"

#include <cstdio>
#include <cstdlib>

namespace {

void ShowExceptionDialog(const std::string& error, const std::string& report)
{
  LogFileOnly("%s", report.c_str());
  HExceptionDialog dialog(error, report, QApplication::activeWindow());
  dialog.exec();
  if (dialog.Result() == HExceptionDialog::Exit) {
    // _Exit skips atexit handlers and stream flushing, so the C streams are flushed here first.
    fflush(nullptr);
    // The program's state is not trusted any more: no static destructors, no saving.
    std::_Exit(EXIT_FAILURE);
  }
}

std::string ReceiverName(QObject* receiver)
{
  if (receiver == nullptr)
    return "(none)";
  std::string name = receiver->metaObject()->className();
  // Class name, plus the object name in quotes when it has one, e.g. QPushButton "ok".
  if (!receiver->objectName().isEmpty())
    name += " \"" + receiver->objectName().toStdString() + "\"";
  return name;
}

} // namespace

TrackelApplication::TrackelApplication(int& argc, char** argv)
    : QApplication(argc, argv), m_exceptionHandler(ShowExceptionDialog)
{
}

bool TrackelApplication::notify(QObject* receiver, QEvent* event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    Report(DescribeException(std::current_exception()), receiver);
  }
  // After a caught exception the event counts as not handled.
  return false;
}

void TrackelApplication::Report(const std::string& error, QObject* receiver)
{
  // With no handler set, the exception is swallowed without a report.
  if (m_exceptionHandler)
    m_exceptionHandler(error, ExceptionReport(error, ReceiverName(receiver)));
}
