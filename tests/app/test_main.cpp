// The GUI tests share one application, created before any test runs. An exception escaping an
// event handler fails the running test instead of waiting for an answer in a dialog.

#include "app/trackel_application.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  // No display is needed, also when the tests are only listed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Online maps stay off the network, also when a test executable runs outside ctest.
  setenv("TRACKEL_MAP_OFFLINE", "1", 1);
  TrackelApplication application(argc, argv);
  setlocale(LC_NUMERIC, "C");
  application.SetExceptionHandler([](const std::string& error, const std::string&) {
    ADD_FAILURE() << "exception escaped an event handler: " << error;
  });
  return RUN_ALL_TESTS();
}
