/*
 * Builds the rows in two passes. The menu bar's menus are walked recursively, keeping each action
 * with shortcuts under its menu path, then each child window's entries from the included key
 * tables are added. TShortcutsForm puts the rows into a read-only three-column table, one row
 * each. The rows are built once, when the dialog is made, so menus changed afterwards show only in
 * a new dialog.
 */
#include "shortcuts_form.h"

#include "controls/bk_list_keys.h"
#include "views/list_form_keys.h"
#include "views/path_form_keys.h"
#include "views/satellites_form_keys.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <span>

namespace {

constexpr int kFormWidth = 560;
constexpr int kFormHeight = 520;

// Pairs a window's caption with its key table; the table window appears twice, once for the list
// control's keys and once for the form's.
struct WindowKeys {
  const char* Window;
  std::span<const KeyHelp> Keys;
};

// The graph window has no keys of its own: it is driven by the mouse.
constexpr WindowKeys kChildWindowKeys[] = {
    {"Table window", kBkListKeys},
    {"Table window", kListFormKeys},
    {"Path window", kPathFormKeys},
    {"Satellites window", kSatellitesFormKeys},
};

// Every key of one action in the platform's native notation, joined with ", ".
QString KeysText(const QList<QKeySequence>& keys)
{
  QStringList texts;
  for (const QKeySequence& key : keys)
    texts << key.toString(QKeySequence::NativeText);
  return texts.join(", ");
}

void AddMenuRows(const QMenu& menu, const QString& path, std::vector<ShortcutRow>& rows)
{
  for (const QAction* action : menu.actions()) {
    const QString name = path + PlainMenuText(action->text());
    // A submenu recurses with its caption added to the path, so a nested action reads "A > B > C".
    // The submenu's own entry never becomes a row.
    if (action->menu() != nullptr)
      AddMenuRows(*action->menu(), name + " > ", rows);
    else if (!action->isSeparator() && !action->shortcuts().isEmpty())
      rows.push_back({"Main window", KeysText(action->shortcuts()), name});
  }
}

} // namespace

// Example: "&&Save" gives "&Save"; "&L Load..." gives "L Load..." and then, since '&', 'L', ' '
// open it, "Load...". "&File" gives "File", because its third character is no space.
QString PlainMenuText(const QString& caption)
{
  QString text;
  bool accessKey = false;
  for (const QChar c : caption) {
    // A lone '&' is dropped, and the character after it is kept whatever it is, so "&&" leaves one
    // '&'.
    if (c == '&' && !accessKey) {
      accessKey = true;
      continue;
    }
    text += c;
    accessKey = false;
  }
  // Checked on the original caption, not on the stripped text.
  const bool letterFirst =
      caption.size() > 2 && caption[0] == '&' && caption[1] != '&' && caption[2] == ' ';
  return letterFirst ? text.mid(2) : text;
}

std::vector<ShortcutRow> ShortcutRows(const QMenuBar& menus)
{
  std::vector<ShortcutRow> rows;
  // Only top-level entries that open a menu are walked; a top-level action with a shortcut but no
  // menu gives no row.
  for (const QAction* top : menus.actions()) {
    if (top->menu() != nullptr)
      AddMenuRows(*top->menu(), PlainMenuText(top->text()) + " > ", rows);
  }
  // The child windows' rows come after all menu rows, in the array's order, one per key entry.
  for (const WindowKeys& window : kChildWindowKeys) {
    for (const KeyHelp& key : window.Keys)
      rows.push_back({window.Window, KeysText({QKeySequence(key.Key)}), key.Text});
  }
  return rows;
}

TShortcutsForm::TShortcutsForm(const QMenuBar& menus, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(this))
{
  setWindowTitle("Keyboard shortcuts");
  resize(kFormWidth, kFormHeight);
  const std::vector<ShortcutRow> rows = ShortcutRows(menus);
  m_table->setColumnCount(3);
  m_table->setRowCount(static_cast<int>(rows.size()));
  m_table->setHorizontalHeaderLabels({"Window", "Keys", "Action"});
  // Read-only, and a click selects the whole row.
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->verticalHeader()->hide();
  // The table takes ownership of each item.
  for (int row = 0; row < m_table->rowCount(); ++row) {
    const ShortcutRow& shortcut = rows[static_cast<size_t>(row)];
    m_table->setItem(row, 0, new QTableWidgetItem(shortcut.Window));
    m_table->setItem(row, 1, new QTableWidgetItem(shortcut.Keys));
    m_table->setItem(row, 2, new QTableWidgetItem(shortcut.Action));
  }
  // Columns are sized to their contents first, then the last one stretches, so Action takes the
  // width left over.
  m_table->resizeColumnsToContents();
  m_table->resizeRowsToContents();
  m_table->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button emits rejected; reject hides the dialog without deleting it.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_table, 1);
  layout->addWidget(buttons);
}
