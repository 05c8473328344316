#pragma once
// What the GUI tests share: a prompt that answers boxes from a script, a fresh folder for
// settings and logs, and a main window started on them.

#include "app/main_form.h"
#include "common/scoped_global.h"
#include "common/temp_folder.h"

#include "config/option_path.h"
#include "gps/gps_data_array.h"
#include "support/file_log.h"
#include "support/prompt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class ScriptedPrompt : public Prompt {
public:
  void ShowErrorBox(const char* caption, const char* text) override
  {
    errors.push_back(std::string(caption) + "|" + text);
  }
  // Answers from the script; Yes when it has run out.
  bool AskYesNoBox(const char* question) override
  {
    questions.push_back(question);
    if (answers.empty())
      return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<std::string> errors;
  std::vector<std::string> questions;
  std::deque<bool> answers;
};

inline std::string NmeaLog(const char* name)
{
  return std::string(TRACKEL_NMEA_LOG_DIR) + "/" + name;
}

// A main window on a settings file and a log file of a fresh folder, with boxes answered by
// the script.
class MainFormTest : public testing::Test {
protected:
  void SetUp() override { ResetFileLogForTesting(); }
  void TearDown() override
  {
    window.reset();
    const char* programOnly[] = {"trackel"};
    SetCommandLine(1, programOnly);
    ResetFileLogForTesting();
  }

  TMainForm& Start() { return StartWith("-CFG=" + SettingsPath()); }
  TMainForm& StartWith(const std::string& settingsOption)
  {
    const std::vector<std::string> arguments = {"trackel", settingsOption, "-LOG=" + LogPath()};
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(argument.c_str());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
    window = std::make_unique<TMainForm>(track);
    return *window;
  }
  // Closes the window as the user would; true when it closed.
  bool Close() { return window->close(); }

  std::string SettingsPath() const { return folder.File("Trackel.hcfg"); }
  std::string LogPath() const { return folder.File("Trackel.log"); }
  std::string LogText() const { return FileText(LogPath()); }

  TempFolder folder;
  ScriptedPrompt prompt;
  ScopedGlobal<Prompt*> m_prompt{SetPrompt, &prompt};
  GPSDataArray track;
  std::unique_ptr<TMainForm> window;
};
