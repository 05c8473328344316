/*
 * Sets up a settings dialog in one call: its title, opening size and centred place, and a
 * bottom-right Ok and Cancel row under the content. The buttons come back so the caller can give
 * Ok its meaning.
 */
#include "settings_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr QSize kMinSize(400, 300);

void CentreOnScreen(QWidget& window)
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen, the dialog stays where Qt puts it.
  if (screen == nullptr)
    return;
  QRect frame(QPoint(0, 0), window.size());
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

} // namespace

OkCancelButtons SetUpSettingsDialog(QDialog& dialog, const char* title, QWidget* content)
{
  dialog.setWindowTitle(title);
  dialog.setMinimumSize(kMinSize);
  dialog.resize(kSettingsDialogSize);
  CentreOnScreen(dialog);

  // The buttons are parented to the dialog, so the dialog owns and deletes them.
  const OkCancelButtons buttons{new QPushButton("Ok", &dialog),
                                new QPushButton("Cancel", &dialog)};
  buttons.ok->setDefault(true);
  QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(buttons.ok);
  buttonRow->addWidget(buttons.cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(content, 1);
  layout->addLayout(buttonRow);
  return buttons;
}
