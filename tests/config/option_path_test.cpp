/*
 * Tests command-line option lookup, environment expansion and the choice of settings and log file
 * paths. SetCommandLine stores the arguments that FindOption searches. ResolveOptionPath expands
 * an option's value and joins relative values to the program folder. SettingsFilePath and
 * LogFilePath use the program folder when it is writable, and otherwise XDG folders or folders
 * below HOME, unless an option names the file. The fixture restores the environment and the
 * command line after each test.
 */
#include "config/option_path.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
  // Restores each saved name to its first recorded value, or unsets it if it was unset before.
  ~ScopedEnvironment()
  {
    for (const auto& [name, value] : m_saved)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }
  void Set(const std::string& name, const char* value)
  {
    // Only the first Set of a name records the old value, so setting a name twice still restores
    // the original.
    if (!m_saved.contains(name)) {
      const char* old = getenv(name.c_str());
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

class OptionPath : public testing::Test {
protected:
  // Resetting to the program name alone keeps one test's options from reaching the next.
  ~OptionPath() override { CommandLine({}); }

  void CommandLine(std::vector<const char*> arguments)
  {
    // Every command line gets the program path as argv[0], which FindOption does not treat as an
    // option.
    arguments.insert(arguments.begin(), "/opt/trackel/trackel");
    SetCommandLine(static_cast<int>(arguments.size()), arguments.data());
  }

  ScopedEnvironment m_environment;
  TempFolder m_folder;
};

TEST_F(OptionPath, FindOptionMatchesDashOrSlashAndTheNameInAnyCase)
{
  struct Case {
    std::vector<const char*> arguments;
    const char* names;
    std::optional<std::string> expected;
  };
  // Options start with - or / and match names without regard to case; the value is everything
  // after the first =. When several arguments match, the earliest argument wins whatever the order
  // of the ;-separated names. No prefix, a longer or shorter name, no =, a double dash or an empty
  // name gives no value.
  const Case cases[] = {
    {{"-CFG=a.hcfg"}, "CFG", "a.hcfg"},
    {{"/cfg=b.hcfg"}, "CFG", "b.hcfg"},
    {{"-Cfg="}, "CFG", ""},
    {{"-CFG=x=y"}, "CFG", "x=y"},
    {{"file.txt", "-LOG=l", "-CFG=c"}, "CFG", "c"},
    {{"-CFG=first", "-CFG=second"}, "CFG", "first"},
    {{"-LOG=l", "-CFG=c"}, "CFG;LOG", "l"},
    {{"-CFG=c"}, "LOG;CFG", "c"},
    {{"CFG=a"}, "CFG", std::nullopt},
    {{"-CFGX=a"}, "CFG", std::nullopt},
    {{"-CF=a"}, "CFG", std::nullopt},
    {{"-CFG"}, "CFG", std::nullopt},
    {{"--CFG=a"}, "CFG", std::nullopt},
    {{"-=a"}, "CFG;", std::nullopt},
    {{}, "CFG", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + c.names);
    CommandLine(c.arguments);
    EXPECT_EQ(FindOption(c.names), c.expected);
  }
}

TEST_F(OptionPath, TheProgramNameIsNotAnOption)
{
  const char* arguments[] = {"-CFG=self"};
  // Called directly so that argv[0] is the only argument.
  SetCommandLine(1, arguments);
  EXPECT_EQ(FindOption("CFG"), std::nullopt);
}

TEST_F(OptionPath, EnvironmentReferencesOfEveryFormAreExpanded)
{
  m_environment.Set("TRACKEL_TEST_DIR", "/home/u");
  m_environment.Set("TRACKEL_UNSET", nullptr);
  // $NAME ends at the first character that cannot be part of a name, so a dot ends it, while
  // ${NAME} and %NAME% are bounded by their closing marks. Unset names, a lone $ or %, an unclosed
  // ${ and a $ before a digit stay as written.
  const std::pair<const char*, const char*> cases[] = {
    {"$TRACKEL_TEST_DIR/x.hcfg", "/home/u/x.hcfg"},
    {"${TRACKEL_TEST_DIR}x.hcfg", "/home/ux.hcfg"},
    {"%TRACKEL_TEST_DIR%\\x.hcfg", "/home/u\\x.hcfg"},
    {"a$TRACKEL_TEST_DIR.b", "a/home/u.b"},
    {"$TRACKEL_UNSET/x", "$TRACKEL_UNSET/x"},
    {"${TRACKEL_UNSET}/x", "${TRACKEL_UNSET}/x"},
    {"%TRACKEL_UNSET%/x", "%TRACKEL_UNSET%/x"},
    {"$", "$"},
    {"100%", "100%"},
    {"%%", "%%"},
    {"${TRACKEL_TEST_DIR", "${TRACKEL_TEST_DIR"},
    {"$1/x", "$1/x"},
    {"plain/path", "plain/path"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ExpandEnvironment(text), expected);
  }
}

TEST_F(OptionPath, ResolveOptionPathTakesRelativeValuesFromTheProgramFolder)
{
  m_environment.Set("TRACKEL_TEST_TMP", "/var/tmp");
  const std::string folder = "/opt/trackel/";
  const std::string longName(5000, 'n');
  const std::string longOption = "-CFG=" + longName;
  struct Case {
    std::vector<const char*> arguments;
    std::string expected;
  };
  // Without -CFG the default name goes in the program folder. Values are expanded first; relative
  // ones are joined to the folder, with leading backslashes dropped before the join, and absolute
  // ones are kept. A -LOG option does not answer for CFG, and a 5000-character value is taken
  // whole.
  const Case cases[] = {
    {{}, folder + "Trackel.hcfg"},
    {{"-cfg=%TRACKEL_TEST_TMP%/x.hcfg"}, "/var/tmp/x.hcfg"},
    {{"-CFG=$TRACKEL_TEST_TMP/x.hcfg"}, "/var/tmp/x.hcfg"},
    {{"/CFG=sub/x.hcfg"}, folder + "sub/x.hcfg"},
    {{"-CFG=\\\\sub\\x.hcfg"}, folder + "sub\\x.hcfg"},
    {{"-CFG=/etc/trackel/x.hcfg"}, "/etc/trackel/x.hcfg"},
    {{"-LOG=other.log"}, folder + "Trackel.hcfg"},
    {{longOption.c_str()}, folder + longName}, // no length limit
  };
  for (const Case& c : cases) {
    // The trace is cut to 80 characters so the 5000-character case stays readable.
    SCOPED_TRACE(testing::PrintToString(c.arguments).substr(0, 80));
    CommandLine(c.arguments);
    EXPECT_EQ(ResolveOptionPath("CFG", "Trackel.hcfg", folder), c.expected);
  }
}

TEST_F(OptionPath, AWritableProgramFolderHoldsTheDefaultFiles)
{
  CommandLine({});
  // true marks the program folder as writable, so the default files go there.
  const HFilePlaces places{m_folder.Path(), true};
  EXPECT_EQ(SettingsFilePath(places), m_folder.File("Trackel.hcfg"));
  EXPECT_EQ(LogFilePath(places), m_folder.File("Trackel.log"));
}

TEST_F(OptionPath, AReadOnlyProgramFolderSendsTheDefaultFilesToTheXdgFolders)
{
  CommandLine({});
  m_environment.Set("XDG_CONFIG_HOME", m_folder.File("config").c_str());
  // The trailing slash on the state folder must not be doubled in the result.
  m_environment.Set("XDG_STATE_HOME", m_folder.File("state/").c_str());
  const HFilePlaces places{"/opt/trackel/", false};
  EXPECT_EQ(SettingsFilePath(places), m_folder.File("config/trackel/Trackel.hcfg"));
  EXPECT_EQ(LogFilePath(places), m_folder.File("state/trackel/Trackel.log"));
  // The path calls create the trackel subfolders themselves.
  EXPECT_TRUE(std::filesystem::is_directory(m_folder.File("config/trackel")));
  EXPECT_TRUE(std::filesystem::is_directory(m_folder.File("state/trackel")));
}

TEST_F(OptionPath, WithoutXdgVariablesTheFoldersAreBelowHome)
{
  CommandLine({});
  m_environment.Set("XDG_CONFIG_HOME", nullptr);
  // A relative XDG_STATE_HOME is ignored and falls back below HOME, just as the unset
  // XDG_CONFIG_HOME does.
  m_environment.Set("XDG_STATE_HOME", "relative/is/ignored");
  m_environment.Set("HOME", m_folder.Path().c_str());
  const HFilePlaces places{"/opt/trackel/", false};
  EXPECT_EQ(SettingsFilePath(places), m_folder.File(".config/trackel/Trackel.hcfg"));
  EXPECT_EQ(LogFilePath(places), m_folder.File(".local/state/trackel/Trackel.log"));
  EXPECT_TRUE(std::filesystem::is_directory(m_folder.File(".local/state/trackel")));
}

TEST_F(OptionPath, OptionsWorkAsWrittenEvenWhenTheProgramFolderIsReadOnly)
{
  CommandLine({"-CFG=my.hcfg", "-LOG=/var/log/t.log"});
  m_environment.Set("XDG_CONFIG_HOME", m_folder.File("config").c_str());
  const HFilePlaces places{"/opt/trackel/", false};
  // A relative option is still joined to the program folder even though it is read-only, and no
  // XDG folder is created.
  EXPECT_EQ(SettingsFilePath(places), "/opt/trackel/my.hcfg");
  EXPECT_EQ(LogFilePath(places), "/var/log/t.log");
  EXPECT_FALSE(std::filesystem::exists(m_folder.File("config")));
}

} // namespace
