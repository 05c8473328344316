#pragma once
// What the program's settings dialogs (the options and the column dialogs) share: their frame,
// their size and place at first, and Ok and Cancel under their content.

#include <QDialog>

class QPushButton;

// A title bar with the system menu and a close button, nothing more.
inline constexpr Qt::WindowFlags kSettingsDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                        Qt::WindowTitleHint |
                                                        Qt::WindowSystemMenuHint |
                                                        Qt::WindowCloseButtonHint;

// The size the dialogs open with.
inline constexpr QSize kSettingsDialogSize(506, 485);

struct OkCancelButtons {
  QPushButton* ok;
  QPushButton* cancel;
};

// Titles the dialog, makes it 506 x 485 pixels (at least 400 x 300) centred on the screen, and
// puts the content above Ok (the default button) and Cancel at the bottom right. Cancel
// rejects the dialog; what Ok does is the dialog's own.
OkCancelButtons SetUpSettingsDialog(QDialog& dialog, const char* title, QWidget* content);
