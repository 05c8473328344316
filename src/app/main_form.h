#pragma once
// The program's main window: the menu, the filter panel, the child-window area and the log
// list. It starts the program's services and reads the settings when it is built, and saves
// and stops them when it closes. The track it works on outlives it.

#include "config/cfg_storage.h"
#include "config/recent_files.h"
#include "config/storage_link.h"
#include "gps/filter.h"
#include "support/file_log.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class GPSDataArray;
class HFilterPanel;
class HLogComboBox;
class LogSink;
struct LoadCounts;
class ProgressSink;
class QAction;
class QFileDialog;
class QMdiArea;
class QLabel;
class QMenu;
class THLongOperationForm;
class TLiveSession;
class TShortcutsForm;

class TMainForm : public QMainWindow {
  Q_OBJECT

public:
  explicit TMainForm(GPSDataArray& track, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The number of recent logs the File menu lists.
  static constexpr int kRecentFiles = 8;

  // Load: the open dialog, then LoadFile with the chosen name.
  void mnuLoadClick();
  // The open dialog of Load, in the folder of the last load or export.
  std::unique_ptr<QFileDialog> NewLoadDialog();
  // The logs last loaded, newest first, as the settings keep them.
  std::vector<std::string> RecentFiles() const;
  // Loads the recent log at the position; a file that is gone is taken off the list with a
  // message.
  void OpenRecentFile(int position);
  // After a load when no child window is open (and the option asks for it): a table, a graph
  // and a path, tiled.
  void OpenFirstLayout();
  // The Window menu's list of the open child windows, the active one checked.
  void ListChildWindows();
  QWidget* NewTableWindow();
  QWidget* NewGraphWindow();
  QWidget* NewPathWindow();
  QWidget* NewSatellitesWindow();
  // Replaces the track with the log file's records and shows its name in the caption; an error
  // box when the file cannot be opened or gives no record (then no view opens). False then, or
  // while another load runs.
  bool LoadFile(const QString& fileName);
  // Connect: the source dialog, then ConnectTo with the chosen source.
  void mnuConnectClick();
  // Replaces the track with what the live source (as the command line names it) sends, epoch
  // by epoch, recording it when the option asks; the status bar says how it goes. An error box
  // when the text names no source or the source cannot be opened; false then.
  bool ConnectTo(const QString& sourceText);
  // Stops reading the live source; its track stays.
  void mnuDisconnectClick();
  // The live source being read or last read, null when none.
  TLiveSession* LiveSession() const { return m_live.get(); }
  QLabel* LiveStatus() const { return m_lbLive; }
  void mnuClearClick();
  // Load reference: the open dialog, then LoadReferenceFile with the chosen name.
  void mnuLoadReferenceClick();
  // Loads a second log beside the track (an undated one dated on the track's first day) and
  // matches the track's records to its epochs ("Interpolate reference" as checked); the views
  // get the reference fields and the path its track. An error box when it cannot be loaded or
  // gives no record, and when no reference epoch lies within the track's time span. False
  // when no reference was kept. Loading or clearing the track drops the reference.
  bool LoadReferenceFile(const QString& fileName);
  void mnuClearReferenceClick();
  QWidget* NewAccuracyWindow();
  void mnuConfigClick();
  void mnuSaveCfgClick();
  void btnRefilterClick();
  // Help: the keyboard shortcuts of every window (one dialog, shown again when asked again) and
  // the About box.
  void mnuShortcutsClick();
  void mnuAboutClick();
  void ReadMainSettings();
  // Writes the placement and the applied filter into the settings and saves them, asking
  // first when interactive; a failure is reported. True when the file was written.
  bool SaveMainSettings(bool interactive);

  GPSDataArray& Track() const { return m_track; }
  const HStorageLink& Settings() const { return m_settings; }
  const HCfgStorage& Storage() const { return m_cfg; }
  const FilterSettings& Filter() const { return m_filter; }
  HLogComboBox* LogControl() const { return m_cbLog; }
  // Beside the log line: the filter's reason for the current record, empty when it is good.
  QLabel* ReasonLabel() const { return m_lbReason; }
  HFilterPanel* FilterPanel() const { return m_wndFilter; }
  QMdiArea* MdiArea() const { return m_mdiArea; }
  THLongOperationForm* ProgressForm() const { return m_progressForm.get(); }
  TShortcutsForm* ShortcutsForm() const { return m_shortcutsForm; }
  bool IsLoading() const { return m_loading; }

  QAction* mnuLoad = nullptr;
  QAction* mnuClear = nullptr;
  QAction* mnuConnect = nullptr;
  QAction* mnuDisconnect = nullptr;
  QAction* mnuLoadReference = nullptr;
  QAction* mnuClearReference = nullptr;
  QAction* mnuInterpolateReference = nullptr;
  QAction* mnuConfig = nullptr;
  QAction* mnuSaveCfg = nullptr;
  QAction* mnuExit = nullptr;
  QAction* T1 = nullptr;
  QAction* G1 = nullptr;
  QAction* P1 = nullptr;
  QAction* S1 = nullptr;
  QAction* A1 = nullptr;
  QAction* Tile1 = nullptr;
  QAction* Cascade1 = nullptr;
  QAction* ArrangeAll1 = nullptr;
  QAction* N3 = nullptr;
  QAction* Previous1 = nullptr;
  QAction* Hide1 = nullptr;
  QAction* mnuShortcuts = nullptr;
  QAction* mnuAbout = nullptr;
  QMenu* mnuFiles = nullptr;
  QMenu* mnuWindow = nullptr;
  std::vector<QAction*> mnuRecent;     // kRecentFiles items, then their separator
  std::vector<QAction*> mnuWindowList; // rebuilt each time the Window menu opens

protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  class LoadingGuard;

  void BuildWindow();
  void BuildMenu();
  void StartServices();
  void StopServices();
  void LogProgramLines();
  void KeepDamagedSettings();
  bool FormCloseQuery();
  void FormClose();
  void ArrangeIcons();
  void BuildRecentMenu(QAction* before);
  void ShowRecentFiles();
  void RememberRecentFile(const std::string& path);
  // The caption and the recent files after a load that kept records.
  void ShowLoaded(const QString& fileName, const std::string& path, const LoadCounts& counts);
  std::vector<RecentFile> RecentFileList() const;
  void WriteRecentFiles(const std::vector<RecentFile>& files);
  void ShowCurrentReason();
  // The option "LocalTimes" applied to the display zone; the open views write their times again.
  void ApplyTimeZoneOption();
  void CurrentRecordSelected(int) { ShowCurrentReason(); }
  // Matches the track against the reference log (again) and tells the views.
  void MatchReferenceLog();
  void DropReference();
  // Stops and forgets the live source, before the track is replaced or the window closes.
  void EndLiveSession();
  void ShowLiveStatus();
  void LiveRecordsAppended(int first);
  void LiveSourceFailed();

  GPSDataArray& m_track;
  HCfgStorage m_cfg;
  HStorageLink m_settings;
  FilterSettings m_filter;
  std::unique_ptr<GPSDataArray> m_referenceLog; // the reference the track is matched to, if any
  HFilterPanel* m_wndFilter = nullptr;
  QMdiArea* m_mdiArea = nullptr;
  HLogComboBox* m_cbLog = nullptr;
  QLabel* m_lbReason = nullptr;
  std::unique_ptr<THLongOperationForm> m_progressForm;
  std::unique_ptr<TLiveSession> m_live;
  QLabel* m_lbLive = nullptr; // in the status bar, while there is a live source
  TShortcutsForm* m_shortcutsForm = nullptr; // a child of the window, made when first asked for
  bool m_servicesRunning = false;
  bool m_loading = false;
  LogSink* m_previousLogSink = nullptr;
  ProgressSink* m_previousProgressSink = nullptr;
  FileLogNameSource m_previousNameSource;
};
