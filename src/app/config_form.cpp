/*
 * Builds the settings dialog from two tabs: the program's switches, plus a row choosing the date
 * for undated logs, and the map sources page. Every time the dialog is shown, its controls are
 * filled from the settings link. Pressing OK writes the window placement, the switches, the
 * undated day and the map sources back to that link, then accepts. Cancel writes nothing. The
 * switches are read and written through one table of member pointers, keys and defaults, so each
 * key and its default are named in a single place.
 */
#include "config_form.h"

#include "map_sources_page.h"

#include "config/storage_link.h"
#include "controls/window_placement.h"
#include "views/click_selects.h"
#include "views/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

QCheckBox* NewCheck(const char* caption, const char* hint, QWidget* parent)
{
  auto* check = new QCheckBox(caption, parent);
  check->setToolTip(hint);
  return check;
}

// Each check is moved into the group's layout. The bold title style set on the group would carry
// over to the checks, so each one is set back to normal weight.
QGroupBox* NewGroup(const char* caption, std::vector<QCheckBox*> checks, QWidget* parent)
{
  auto* group = new QGroupBox(caption, parent);
  group->setStyleSheet("QGroupBox { font-weight: bold; } QGroupBox::title { color: navy; }");
  auto* layout = new QVBoxLayout(group);
  for (QCheckBox* check : checks) {
    check->setStyleSheet("font-weight: normal;");
    check->setParent(group);
    layout->addWidget(check);
  }
  return group;
}

} // namespace

// The placement is restored at construction, but it is saved only when OK is pressed.
TConfigForm::TConfigForm(const HStorageLink& settings, QWidget* parent)
    : QDialog(parent, kSettingsDialogFlags), m_settings(settings)
{
  pages = new QTabWidget(this);
  pages->addTab(NewProgrammPage(), "&1 Programm");
  mapSources = new TMapSourcesPage(pages);
  pages->addTab(mapSources, "&2 Maps");
  pages->setCurrentIndex(0);
  const OkCancelButtons buttons = SetUpSettingsDialog(*this, "Configuration...", pages);
  btnOk = buttons.ok;
  btnCancel = buttons.cancel;
  connect(btnOk, &QPushButton::clicked, this, &TConfigForm::btnOKClick);

  RestoreFormPlacement(m_settings.SubItem("CfgWindow"), this);
}

QWidget* TConfigForm::NewProgrammPage()
{
  auto* page = new QWidget;
  chAutosave = NewCheck("Autosave settings on exit", "Aautomatically save settings on exist", page);
  chSaveViewPos = NewCheck("Save view position", "Save current view position ", page);
  chOpenViews = NewCheck("Open table, graph and path after a load",
                         "When a log is loaded and no window is open, open a table, a graph and a "
                         "path window side by side",
                         page);
  chClickSelects = NewCheck("One click sets the current record",
                            "A click in a table, graph or path window, or a key that moves the "
                            "table's row, makes the record current in every window; otherwise "
                            "a double click does",
                            page);
  chLocalTimes = NewCheck("Show times in this computer's time zone",
                          "Show record times in this computer's local time, named by the zone's "
                          "abbreviation, instead of the UTC the log gives; exports stay UTC",
                          page);
  chAskQuit = NewCheck("On programm terminate", "Display confirmation dialog on attempt to eist from programm", page);
  chProcessWOCRC = NewCheck("Process commands without CRC", "Process commands without CRC", page);
  chProcessCRCErr = NewCheck("Process commands with CRC errors", "Process commands with CRC errors", page);
  chLogUnkCmd = NewCheck("Log unknown commands", "Save to log unknown commands processed", page);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(
      NewGroup(" Programm ", {chAutosave, chSaveViewPos, chOpenViews, chClickSelects, chLocalTimes}, page));
  layout->addWidget(NewGroup(" Confirmations ", {chAskQuit}, page));
  QGroupBox* nmea = NewGroup(" NMEA ", {chProcessWOCRC, chProcessCRCErr, chLogUnkCmd}, page);
  // The NMEA group's layout is the QVBoxLayout that NewGroup made, so the date row goes below its
  // three checks.
  nmea->layout()->addWidget(NewUndatedDayRow(nmea));
  layout->addWidget(nmea);
  layout->addStretch();
  return page;
}

QWidget* TConfigForm::NewUndatedDayRow(QWidget* parent)
{
  auto* row = new QWidget(parent);
  row->setStyleSheet("font-weight: normal;");
  // Index 0 means the day of loading and index 1 means a chosen day. ReadUndatedDay and
  // WriteUndatedDay both depend on this order.
  cbUndatedDay = new QComboBox(row);
  cbUndatedDay->addItems({"day of loading", "a chosen day"});
  edUndatedDate = new QDateEdit(row);
  edUndatedDate->setDisplayFormat("dd-MM-yyyy");
  edUndatedDate->setCalendarPopup(true);
  edUndatedDate->setDateRange(QDate(1980, 1, 1), QDate(2200, 12, 31));
  connect(cbUndatedDay, &QComboBox::currentIndexChanged, edUndatedDate,
          [this](int index) { edUndatedDate->setEnabled(index == 1); });
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("Date for logs without one", row));
  layout->addWidget(cbUndatedDay);
  layout->addWidget(edUndatedDate);
  layout->addStretch();
  row->setToolTip("The day on which a log whose sentences name no date is shown");
  return row;
}

// The chosen day is kept as YYYY-MM-DD, as trackel-cli's --date takes it.
void TConfigForm::ReadUndatedDay()
{
  // A missing or unreadable UndatedDate gives an invalid QDate, and then today is shown instead,
  // so the edit always holds a valid date.
  const bool chosen = m_settings.ReadBool("UndatedUseDate", false);
  const QDate date =
      QDate::fromString(QString::fromStdString(m_settings.ReadString("UndatedDate", "")), Qt::ISODate);
  edUndatedDate->setDate(date.isValid() ? date : QDate::currentDate());
  // If the index does not change, currentIndexChanged does not fire. The explicit setEnabled below
  // keeps the date edit's state right in that case too.
  cbUndatedDay->setCurrentIndex(chosen ? 1 : 0);
  edUndatedDate->setEnabled(chosen);
}

void TConfigForm::WriteUndatedDay() const
{
  // The date is written even when "day of loading" is chosen, so a chosen day is kept for the next
  // time.
  m_settings.WriteBool("UndatedUseDate", cbUndatedDay->currentIndex() == 1);
  m_settings.WriteString("UndatedDate",
                         edUndatedDate->date().toString(Qt::ISODate).toStdString().c_str());
}

namespace {

// Each switch with its key and default.
struct Switch {
  // A pointer to the dialog's member, so the same table serves both showEvent and btnOKClick for
  // any instance.
  QCheckBox* TConfigForm::*check;
  const char* key;
  bool defaultValue;
};

// The order of this table does not matter; each entry pairs one check box with its key and the
// default used when the key is missing.
constexpr Switch kSwitches[] = {
    {&TConfigForm::chAutosave, "Autosave", true},         {&TConfigForm::chSaveViewPos, "SaveViewPos", true},
    {&TConfigForm::chOpenViews, "OpenViewsOnLoad", true},
    {&TConfigForm::chClickSelects, kClickSelectsKey, true},
    {&TConfigForm::chLocalTimes, "LocalTimes", false},
    {&TConfigForm::chAskQuit, "AskQuit", true},           {&TConfigForm::chProcessWOCRC, "ProcessWOCRC", true},
    {&TConfigForm::chProcessCRCErr, "ProcessCRCErr", false}, {&TConfigForm::chLogUnkCmd, "LogUnkCmd", true},
};

} // namespace

// Settings are re-read on every show, so a dialog opened again reflects any changes made since.
void TConfigForm::showEvent(QShowEvent* event)
{
  // Reading with the default creates a missing key with it.
  for (const Switch& item : kSwitches)
    (this->*item.check)->setChecked(m_settings.ReadBool(item.key, item.defaultValue));
  ReadUndatedDay();
  mapSources->Read(m_settings);
  QDialog::showEvent(event);
}

void TConfigForm::btnOKClick()
{
  // Placement, switches, undated day and map sources are written only on OK; a cancelled dialog
  // leaves the settings as they were.
  SaveFormPlacement(m_settings.SubItem("CfgWindow"), this);
  for (const Switch& item : kSwitches)
    m_settings.WriteBool(item.key, (this->*item.check)->isChecked());
  WriteUndatedDay();
  mapSources->Write(m_settings);
  accept();
}

// The dialog lives only for the duration of the call. The result is true only when it was closed
// with OK.
bool TConfigForm::Execute(const HStorageLink& settings, QWidget* parent)
{
  TConfigForm form(settings, parent);
  return form.exec() == QDialog::Accepted;
}
