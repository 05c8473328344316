#pragma once
// File > Connect: the kind of live source (a serial port with its baud rate, NMEA over TCP,
// NMEA datagrams over UDP, gpsd) and whether to record what it sends, and where. The source
// comes out as the text the command line takes ("serial:/dev/ttyACM0?baud=115200", ...), and
// the choices are kept under the settings link for the next time.

#include <QDialog>
#include <QString>

#include <optional>

class HStorageLink;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// The folder recordings go to unless the user chose another: Trackel in the documents folder
// (the XDG one, else ~/Documents).
QString DefaultRecordingFolder();

// "Record to file" (on unless turned off) and the folder, as the dialog last left them.
struct LiveRecording {
  bool On = true;
  QString Folder;
};
LiveRecording ReadLiveRecording(const HStorageLink& settings);

class TConnectForm : public QDialog {
  Q_OBJECT

public:
  explicit TConnectForm(const HStorageLink& settings, QWidget* parent = nullptr);

  // Shows the dialog modally; the source's text when the user chose Connect, the choices then
  // written to the settings.
  static std::optional<QString> Execute(const HStorageLink& settings, QWidget* parent);

  // The source as the fields give it.
  QString SourceText() const;
  // Fills the serial port list again from the system's ports.
  void ListPorts();

  QComboBox* cbKind; // in the order of LiveKind
  QStackedWidget* pages;
  QComboBox* cbPort; // editable: a port the system does not list may be typed
  QComboBox* cbBaud;
  QLineEdit* edTcpHost;
  QSpinBox* edTcpPort;
  QSpinBox* edUdpPort;
  QLineEdit* edGpsdHost;
  QSpinBox* edGpsdPort;
  QLabel* lbSource; // the text that names the source on the command line
  QCheckBox* chRecord;
  QLineEdit* edRecordFolder;
  QPushButton* btnConnect;

private:
  QWidget* NewSerialPage();
  QWidget* NewTcpPage();
  QWidget* NewUdpPage();
  QWidget* NewGpsdPage();
  QWidget* NewRecordRow();
  void ShowSource(const QString& text);
  void ChooseFolder();
  void WriteSettings() const;

  const HStorageLink& m_settings;
};
