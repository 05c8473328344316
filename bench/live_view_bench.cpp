// A receiver at 10 Hz watched in the window: a child process replays a log through a
// pseudo-terminal, epoch by epoch at the rate asked, each sentence when a serial line at the
// baud rate would have carried it; the main window reads the terminal as a serial port with the
// table, graph, path and satellites windows open, and the recording on. Measured in the window's
// process: its CPU time against the wall time, the time from each epoch's last byte to the
// moment the four windows had painted it, and the growth of its resident memory.
//
//   live_view_bench LOGFILE [--rate HZ] [--seconds S] [--epochs N] [--baud B]
//
// --epochs N replays N epochs (as fast as the rate allows), else --seconds S of epochs; the
// first two seconds are a warm-up left out of the figures.

#include "app/live_session.h"
#include "app/main_form.h"

#include "config/option_path.h"
#include "gps/gps_data_array.h"
#include "support/prompt.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <pty.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kGiveUpEpochs = 200;

int64_t NowNs()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Options {
  std::string Log;
  double Rate = 10;
  double Seconds = 30;
  int Epochs = 0;
  int Baud = 921600;
};

// The log's epochs: each starts with a sentence of the type the log starts with.
std::vector<std::vector<std::string>> ReadEpochs(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::vector<std::vector<std::string>> epochs;
  std::string first;
  for (std::string line; std::getline(file, line);) {
    if (line.size() < 7 || line[0] != '$')
      continue;
    const std::string type = line.substr(0, 6);
    if (first.empty())
      first = type;
    if (type == first || epochs.empty())
      epochs.emplace_back();
    epochs.back().push_back(line + "\n");
  }
  return epochs;
}

// Writes the epochs to the terminal; the time of each epoch's last byte goes to lastByte.
void Replay(int master, const std::vector<std::vector<std::string>>& epochs, const Options& options,
            int64_t* lastByte)
{
  const double bytesPerNs = options.Baud / 10.0 / 1e9;
  const int64_t start = NowNs() + 500'000'000;
  for (size_t i = 0; i < epochs.size(); ++i) {
    const int64_t epochStart = start + static_cast<int64_t>(i * 1e9 / options.Rate);
    size_t sent = 0;
    for (const std::string& sentence : epochs[i]) {
      sent += sentence.size();
      const int64_t due = epochStart + static_cast<int64_t>(sent / bytesPerNs);
      if (const int64_t wait = due - NowNs(); wait > 0)
        usleep(static_cast<useconds_t>(wait / 1000));
      if (write(master, sentence.data(), sentence.size()) != static_cast<ssize_t>(sentence.size()))
        _exit(1);
    }
    lastByte[i] = NowNs();
  }
  _exit(0);
}

class QuietPrompt : public Prompt {
public:
  void ShowErrorBox(const char*, const char* text) override { fprintf(stderr, "error box: %s\n", text); }
  bool AskYesNoBox(const char*) override { return false; }
};

// Notes the end of every paint in the four child windows: an epoch is shown once each child
// window has painted after the epoch was appended.
class BenchApplication : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override
  {
    const bool paint = event->type() == QEvent::Paint;
    const bool done = QApplication::notify(receiver, event);
    if (paint && Area != nullptr)
      NotePaint(receiver);
    return done;
  }

  QMdiArea* Area = nullptr;
  // Per epoch: the children still to paint (bits), and when the last did. Sized for every
  // epoch before the window starts, so that the bench's own notes add nothing to the growth of
  // the resident memory it measures.
  std::vector<unsigned> ToPaint;
  std::vector<int64_t> ShownAt;
  size_t Appended = 0; // the epochs noted in them
  size_t FirstPending = 0;

private:
  void NotePaint(QObject* receiver)
  {
    const QList<QMdiSubWindow*> children = Area->subWindowList();
    for (QObject* up = receiver; up != nullptr; up = up->parent()) {
      const int child = children.indexOf(qobject_cast<QMdiSubWindow*>(up));
      if (child < 0)
        continue;
      const int64_t now = NowNs();
      for (size_t i = FirstPending; i < Appended; ++i) {
        if (i + kGiveUpEpochs < Appended)
          ToPaint[i] = 0; // a window that never painted it: left out of the figures
        if ((ToPaint[i] & (1u << child)) == 0)
          continue;
        ToPaint[i] &= ~(1u << child);
        if (ToPaint[i] == 0)
          ShownAt[i] = now;
      }
      while (FirstPending < Appended && ToPaint[FirstPending] == 0)
        ++FirstPending;
      return;
    }
  }
};

double CpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ResidentMB()
{
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:"))
      return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

double Percentile(std::vector<double> values, double part)
{
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(part * values.size()))];
}

bool ParseOptions(int argc, char** argv, Options& options)
{
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool valued = i + 1 < argc;
    if (argument == "--rate" && valued)
      options.Rate = std::atof(argv[++i]);
    else if (argument == "--seconds" && valued)
      options.Seconds = std::atof(argv[++i]);
    else if (argument == "--epochs" && valued)
      options.Epochs = std::atoi(argv[++i]);
    else if (argument == "--baud" && valued)
      options.Baud = std::atoi(argv[++i]);
    else if (argument[0] != '-' && options.Log.empty())
      options.Log = argument;
    else
      return false;
  }
  return !options.Log.empty() && options.Rate > 0 && options.Baud > 0;
}

} // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    fprintf(stderr, "Usage: live_view_bench LOGFILE [--rate HZ] [--seconds S] [--epochs N] [--baud B]\n");
    return 2;
  }
  std::vector<std::vector<std::string>> epochs = ReadEpochs(options.Log);
  const size_t wanted = options.Epochs > 0 ? options.Epochs : static_cast<size_t>(options.Seconds * options.Rate);
  if (epochs.size() < wanted) {
    fprintf(stderr, "%s has %zu epochs, %zu asked\n", options.Log.c_str(), epochs.size(), wanted);
    return 2;
  }
  epochs.resize(wanted);

  int master = -1;
  int slave = -1;
  char slaveName[256];
  if (openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
    perror("openpty");
    return 1;
  }
  auto* lastByte = static_cast<int64_t*>(
      mmap(nullptr, wanted * sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  std::fill(lastByte, lastByte + wanted, 0);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("trackel-live-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string cfg = "-CFG=" + (folder / "Trackel.hcfg").string();
  const std::string log = "-LOG=" + (folder / "Trackel.log").string();
  const char* programArgs[] = {"trackel", cfg.c_str(), log.c_str()};
  SetCommandLine(3, programArgs);

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TRACKEL_MAP_OFFLINE", "1", 1);
  BenchApplication application(argc, argv);
  application.ToPaint.assign(wanted, 0);
  application.ShownAt.assign(wanted, 0);
  QuietPrompt prompt;
  SetPrompt(&prompt);
  GPSDataArray track;
  int status = 0;
  {
    TMainForm form(track);
    form.Settings().WriteString("Live/RecordFolder", (folder / "recordings").c_str());
    form.Settings().WriteBool("AskQuit", false);
    form.resize(1600, 1000);
    form.show();
    application.Area = form.MdiArea();

    const pid_t feeder = fork();
    if (feeder == 0)
      Replay(master, epochs, options, lastByte);
    const std::string source = std::string("serial:") + slaveName + "?baud=" + std::to_string(options.Baud);
    if (!form.ConnectTo(QString::fromStdString(source)))
      return 1;

    double cpuStart = 0;
    double memoryStart = 0;
    int64_t wallStart = 0;
    const int warmUp = static_cast<int>(2 * options.Rate);
    // Told after the views took the epochs; they paint when the event loop comes round.
    QObject::connect(form.LiveSession(), &TLiveSession::Appended, [&](int) {
      const auto windows = static_cast<unsigned>(application.Area->subWindowList().size());
      while (application.Appended < std::min(static_cast<size_t>(track.Count()), wanted))
        application.ToPaint[application.Appended++] = (1u << windows) - 1;
      if (wallStart == 0 && track.Count() >= warmUp) {
        cpuStart = CpuSeconds();
        memoryStart = ResidentMB();
        wallStart = NowNs();
      }
    });
    // Once the feeder is done, the last epoch is waited for a second at most; the figures are
    // taken before the quit closes the windows.
    QTimer ending;
    int64_t fedAt = 0;
    double cpu = 0;
    double wall = 0;
    double memory = 0;
    int children = 0;
    QObject::connect(&ending, &QTimer::timeout, [&] {
      if (fedAt == 0 && waitpid(feeder, &status, WNOHANG) == feeder)
        fedAt = NowNs();
      if (fedAt == 0 || (track.Count() < static_cast<int>(wanted) && NowNs() - fedAt < 1'000'000'000))
        return;
      cpu = CpuSeconds() - cpuStart;
      wall = (NowNs() - wallStart) / 1e9;
      memory = ResidentMB() - memoryStart;
      children = static_cast<int>(application.Area->subWindowList().size());
      form.mnuDisconnectClick();
      application.quit();
    });
    ending.start(100);
    application.exec();

    // The first epochs open the windows: their paints are left out with the warm-up.
    std::vector<double> latencies;
    for (size_t i = warmUp; i < application.Appended; ++i)
      if (application.ShownAt[i] != 0 && lastByte[i] != 0)
        latencies.push_back((application.ShownAt[i] - lastByte[i]) / 1e6);
    const auto late = std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms > 100; });
    printf("source: %s, %zu epochs of %s at %g Hz, %d child windows, %d records\n", source.c_str(), wanted,
           options.Log.c_str(), options.Rate, children, track.Count());
    printf("cpu: %.2f s over %.1f s after the warm-up = %.1f %% of one core\n", cpu, wall, 100 * cpu / wall);
    printf("epoch's last byte to all windows painted: median %.1f ms, 95th percentile %.1f ms, max %.1f ms "
           "(%zu epochs after the warm-up painted by all, %zu of them after more than 100 ms)\n",
           Percentile(latencies, 0.5), Percentile(latencies, 0.95), Percentile(latencies, 1.0), latencies.size(),
           static_cast<size_t>(late));
    printf("resident memory grew %.1f MB after the warm-up\n", memory);
  }
  std::filesystem::remove_all(folder);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
