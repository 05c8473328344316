// The controls' tests share one application, created before any test runs. They link nothing
// above the controls, so the application is Qt's own, made to fail the running test when an
// exception escapes an event handler instead of leaving it to Qt.

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <exception>

namespace {

class ControlsTestApplication : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override
  {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "exception escaped an event handler: " << error.what();
    } catch (...) {
      ADD_FAILURE() << "exception escaped an event handler";
    }
    return false;
  }
};

} // namespace

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  // No display is needed, also when the tests are only listed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ControlsTestApplication application(argc, argv);
  setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
