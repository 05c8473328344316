/*
 * Builds the Connect dialog, which turns a source kind and its fields into the source text the
 * command line takes, and keeps that text and the recording choices under three settings keys. The
 * constructor adds one stacked page per kind in the combo box's order, so the combo index serves
 * as the LiveKind value that SourceText and ShowSource cast to and from. Every field change reruns
 * one lambda, which shows the text and enables Connect only when ParseLiveSource accepts it. The
 * saved choices are read back in the constructor, and Execute writes them again only after the
 * user chooses Connect.
 */
#include "connect_form.h"

#include "config/storage_link.h"
#include "gps/live_source.h"
#include "gps/serial_ports.h"
#include "views/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Settings keys for the source text, the recording switch and the recording folder.
constexpr const char* kSourceKey = "Live/Source";
constexpr const char* kRecordKey = "Live/Record";
constexpr const char* kFolderKey = "Live/RecordFolder";
// The source shown before any has been saved; text that fails to parse would leave every field at
// its built-in default.
constexpr const char* kFirstSource = "serial:/dev/ttyACM0?baud=115200";
constexpr int kNmeaTcpPort = 10110; // the port registered for NMEA over TCP and UDP
// The port gpsd listens on by default.
constexpr int kGpsdPort = 2947;

QSpinBox* NewPortBox(int value, QWidget* parent)
{
  // QSpinBox clamps any value set outside 1..65535 into that range, so a saved port can never
  // leave the box out of range.
  auto* box = new QSpinBox(parent);
  box->setRange(1, 65535);
  box->setValue(value);
  return box;
}

// A page of label-field rows.
QWidget* NewFormPage(std::initializer_list<std::pair<const char*, QWidget*>> rows)
{
  // Made without a parent: the QStackedWidget or layout it is added to takes ownership. Zero
  // margins line the fields up with the Source row above the pages.
  auto* page = new QWidget;
  auto* layout = new QFormLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  for (const auto& [label, field] : rows)
    layout->addRow(label, field);
  return page;
}

} // namespace

QString DefaultRecordingFolder()
{
  // Qt gives an empty string when it finds no documents folder. For a home of /home/u that gives
  // /home/u/Documents/Trackel.
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty())
    documents = QDir::home().filePath("Documents");
  return QDir(documents).filePath("Trackel");
}

LiveRecording ReadLiveRecording(const HStorageLink& settings)
{
  // An empty stored folder, whether never saved or cleared by the user, means the default folder,
  // so the field is never blank when the dialog opens.
  const std::string folder = settings.ReadString(kFolderKey, "");
  return {settings.ReadBool(kRecordKey, true),
          folder.empty() ? DefaultRecordingFolder() : QString::fromStdString(folder)};
}

TConnectForm::TConnectForm(const HStorageLink& settings, QWidget* parent)
    : QDialog(parent, kSettingsDialogFlags), m_settings(settings)
{
  setWindowTitle("Connect to a receiver");
  cbKind = new QComboBox(this);
  cbKind->addItems({"Serial port", "TCP: a receiver or caster", "UDP: datagrams to this computer", "gpsd"});
  // The page order must match cbKind's items and LiveKind, because the combo's index is passed
  // straight to setCurrentIndex below.
  pages = new QStackedWidget(this);
  pages->addWidget(NewSerialPage());
  pages->addWidget(NewTcpPage());
  pages->addWidget(NewUdpPage());
  pages->addWidget(NewGpsdPage());
  lbSource = new QLabel(this);
  lbSource->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbSource->setToolTip("The same source can be given to trackel and trackel-cli on the command line");

  auto* buttons = new QHBoxLayout;
  btnConnect = new QPushButton("Connect", this);
  auto* cancelButton = new QPushButton("Cancel", this);
  btnConnect->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(btnConnect);
  buttons->addWidget(cancelButton);
  connect(btnConnect, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  auto* kindRow = new QFormLayout;
  kindRow->addRow("Source:", cbKind);
  layout->addLayout(kindRow);
  layout->addWidget(pages);
  layout->addWidget(lbSource);
  layout->addWidget(NewRecordRow());
  layout->addStretch();
  layout->addLayout(buttons);

  connect(cbKind, &QComboBox::currentIndexChanged, pages, &QStackedWidget::setCurrentIndex);
  // A source the fields do not yet name (a TCP host still empty) cannot be connected to.
  const auto showText = [this] {
    lbSource->setText(SourceText());
    btnConnect->setEnabled(ParseLiveSource(SourceText().toStdString()).has_value());
  };
  connect(cbKind, &QComboBox::currentIndexChanged, this, showText);
  // The port combo is editable, so its text signal is used: a device typed by hand updates the
  // source too.
  connect(cbPort, &QComboBox::currentTextChanged, this, showText);
  connect(cbBaud, &QComboBox::currentIndexChanged, this, showText);
  for (QLineEdit* edit : {edTcpHost, edGpsdHost})
    connect(edit, &QLineEdit::textChanged, this, showText);
  for (QSpinBox* box : {edTcpPort, edUdpPort, edGpsdPort})
    connect(box, &QSpinBox::valueChanged, this, showText);

  // The system's ports are listed before the saved device is put into the edit text.
  ListPorts();
  // Saved text that does not parse leaves the serial page showing with its defaults.
  ShowSource(QString::fromStdString(m_settings.ReadString(kSourceKey, kFirstSource)));
  const LiveRecording recording = ReadLiveRecording(m_settings);
  chRecord->setChecked(recording.On);
  edRecordFolder->setText(recording.Folder);
  // Called directly because the fields may be filled without any watched signal firing, for
  // example when the saved kind is already index 0, and the label and Connect button still need a
  // first state.
  showText();
}

QWidget* TConnectForm::NewSerialPage()
{
  // Made without a parent; NewFormPage's layout adopts it.
  cbPort = new QComboBox;
  cbPort->setEditable(true);
  cbPort->setInsertPolicy(QComboBox::NoInsert);
  // Leaves room for a device name followed by its description.
  cbPort->setMinimumContentsLength(28);
  auto* refresh = new QToolButton;
  refresh->setText("Refresh");
  refresh->setToolTip("List the serial ports again, after plugging a receiver in");
  connect(refresh, &QToolButton::clicked, this, &TConnectForm::ListPorts);
  auto* portRow = new QWidget;
  auto* portLayout = new QHBoxLayout(portRow);
  portLayout->setContentsMargins(0, 0, 0, 0);
  portLayout->addWidget(cbPort, 1);
  portLayout->addWidget(refresh);
  cbBaud = new QComboBox;
  for (const int rate : SerialBaudRates())
    cbBaud->addItem(QString::number(rate), rate);
  cbBaud->setToolTip("8 data bits, no parity, 1 stop bit. A receiver at 10 Hz needs 115200 or more");
  return NewFormPage({{"Port:", portRow}, {"Baud:", cbBaud}});
}

QWidget* TConnectForm::NewTcpPage()
{
  edTcpHost = new QLineEdit;
  edTcpHost->setPlaceholderText("host name or address");
  // TCP and UDP both start at the NMEA port.
  edTcpPort = NewPortBox(kNmeaTcpPort, nullptr);
  return NewFormPage({{"Host:", edTcpHost}, {"Port:", edTcpPort}});
}

QWidget* TConnectForm::NewUdpPage()
{
  edUdpPort = NewPortBox(kNmeaTcpPort, nullptr);
  edUdpPort->setToolTip("Datagrams sent to this port on any of this computer's addresses");
  return NewFormPage({{"Port:", edUdpPort}});
}

QWidget* TConnectForm::NewGpsdPage()
{
  edGpsdHost = new QLineEdit("localhost");
  edGpsdPort = NewPortBox(kGpsdPort, nullptr);
  return NewFormPage({{"Host:", edGpsdHost}, {"Port:", edGpsdPort}});
}

QWidget* TConnectForm::NewRecordRow()
{
  auto* row = new QWidget(this);
  chRecord = new QCheckBox("Record to file", row);
  chRecord->setChecked(true); // the folder's state follows the box from here on
  chRecord->setToolTip("Every line received is written, as received, to SOURCE-YYYYMMDD-HHMMSS.nmea "
                       "in the folder");
  edRecordFolder = new QLineEdit(row);
  auto* browse = new QToolButton(row);
  browse->setText("...");
  browse->setToolTip("Choose the folder");
  connect(browse, &QToolButton::clicked, this, &TConnectForm::ChooseFolder);
  connect(chRecord, &QCheckBox::toggled, edRecordFolder, &QWidget::setEnabled);
  connect(chRecord, &QCheckBox::toggled, browse, &QWidget::setEnabled);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chRecord);
  layout->addWidget(edRecordFolder, 1);
  layout->addWidget(browse);
  return row;
}

void TConnectForm::ListPorts()
{
  // clear() also empties an editable combo's text, so what the user typed is put back after the
  // list is refilled.
  const QString typed = cbPort->currentText();
  cbPort->clear();
  for (const SerialPortInfo& port : ListSerialPorts()) {
    const QString device = QString::fromStdString(port.Device);
    // The shown text is the device, two spaces and the description. The item data holds the bare
    // device, which is what SourceText needs.
    cbPort->addItem(port.Description.empty() ? device
                                             : device + "  " + QString::fromStdString(port.Description),
                    device);
  }
  cbPort->setEditText(typed);
}

QString TConnectForm::SourceText() const
{
  switch (static_cast<LiveKind>(cbKind->currentIndex())) {
  case LiveKind::Tcp:
    return QString("tcp://%1:%2").arg(edTcpHost->text().trimmed()).arg(edTcpPort->value());
  case LiveKind::Udp:
    // No host part: the datagrams are taken on any of this computer's addresses.
    return QString("udp://:%1").arg(edUdpPort->value());
  case LiveKind::Gpsd:
    return QString("gpsd://%1:%2").arg(edGpsdHost->text().trimmed()).arg(edGpsdPort->value());
  case LiveKind::Serial:
    break;
  }
  // A listed port shows its description after the device's name.
  const int listed = cbPort->findText(cbPort->currentText());
  const QString device = listed >= 0 ? cbPort->itemData(listed).toString() : cbPort->currentText().trimmed();
  // With no current baud item, currentData is invalid and gives baud=0.
  return QString("serial:%1?baud=%2").arg(device).arg(cbBaud->currentData().toInt());
}

void TConnectForm::ShowSource(const QString& text)
{
  // Text that does not parse changes neither the fields nor the kind.
  const std::optional<LiveSource> source = ParseLiveSource(text.toStdString());
  if (!source)
    return;
  const QString host = QString::fromStdString(source->Host);
  switch (source->Kind) {
  case LiveKind::Serial:
    // Edit text rather than an index: the saved device need not be plugged in now.
    cbPort->setEditText(host);
    // A rate that is not in the list gives findData -1, which leaves no baud selected.
    cbBaud->setCurrentIndex(cbBaud->findData(source->Baud));
    break;
  case LiveKind::Tcp:
    edTcpHost->setText(host);
    edTcpPort->setValue(source->Port);
    break;
  case LiveKind::Udp:
    edUdpPort->setValue(source->Port);
    break;
  case LiveKind::Gpsd:
    edGpsdHost->setText(host);
    edGpsdPort->setValue(source->Port);
    break;
  }
  // The kind is set last, so the showText run by its change sees the page's fields already filled.
  cbKind->setCurrentIndex(static_cast<int>(source->Kind));
}

void TConnectForm::ChooseFolder()
{
  // The dialog starts in the folder currently typed. Cancel returns an empty string, which keeps
  // the old folder.
  const QString folder = QFileDialog::getExistingDirectory(this, "Record into folder...", edRecordFolder->text());
  if (!folder.isEmpty())
    edRecordFolder->setText(folder);
}

void TConnectForm::WriteSettings() const
{
  m_settings.WriteString(kSourceKey, SourceText().toStdString().c_str());
  m_settings.WriteBool(kRecordKey, chRecord->isChecked());
  // The folder is written as typed. An empty one reads back as the default folder next time.
  m_settings.WriteString(kFolderKey, edRecordFolder->text().toStdString().c_str());
}

std::optional<QString> TConnectForm::Execute(const HStorageLink& settings, QWidget* parent)
{
  TConnectForm form(settings, parent);
  // Cancel writes nothing, so the settings keep the previous choices.
  if (form.exec() != QDialog::Accepted)
    return std::nullopt;
  form.WriteSettings();
  // The same text that WriteSettings just stored under the source key.
  return form.SourceText();
}
