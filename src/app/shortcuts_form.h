#pragma once
// "Keyboard shortcuts": one table of the keys of every window. The main window's come from its
// menus' actions and the child windows' from the key tables their handlers keep, so the table
// says what the keys do now, not what they once did.

#include <QDialog>
#include <QString>

#include <vector>

class QMenuBar;
class QTableWidget;

struct ShortcutRow {
  QString Window;
  QString Keys;
  QString Action;
};

// A menu caption as the user reads it: without the access key's '&' ("&&" is a plain '&'),
// and without the access letter a caption such as "&L Load..." shows before its name.
QString PlainMenuText(const QString& caption);

// The menus' actions that have shortcuts, named by their menu path ("Files > Load..."), then
// every child window's keys.
std::vector<ShortcutRow> ShortcutRows(const QMenuBar& menus);

class TShortcutsForm : public QDialog {
  Q_OBJECT

public:
  TShortcutsForm(const QMenuBar& menus, QWidget* parent);

  QTableWidget* Table() const { return m_table; }

private:
  QTableWidget* m_table;
};
