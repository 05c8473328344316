#pragma once
// The program's QApplication. An exception that escapes an event handler is caught where the
// event was delivered, written to the program log and offered to the user, who may save the
// report, ignore the error or end the program.

#include <QApplication>

#include <functional>
#include <string>
#include <utility>

class TrackelApplication : public QApplication {
  Q_OBJECT

public:
  // Gets the error text and the full report; the default handler logs the report and shows
  // HExceptionDialog.
  using ExceptionHandler = std::function<void(const std::string& error, const std::string& report)>;

  TrackelApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
  // Returns the previous handler.
  ExceptionHandler SetExceptionHandler(ExceptionHandler handler)
  {
    std::swap(handler, m_exceptionHandler);
    return handler;
  }

private:
  void Report(const std::string& error, QObject* receiver);

  ExceptionHandler m_exceptionHandler;
};
