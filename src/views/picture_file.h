#pragma once
// "Save picture...": the save dialog for a PNG picture, starting in "LastPath", and the write
// that replaces a file only once the picture is complete. The graph and satellites windows
// share it.

#include <QString>

class HStorageLink;
class QImage;
class QWidget;

// The chosen file name, or an empty text when the user cancels.
QString AskPictureFile(QWidget* parent, const HStorageLink& settings);
// Writes the picture as PNG and remembers the file's folder; an error box when writing fails.
// A null picture is one that memory ran out for.
bool SavePictureFile(const HStorageLink& settings, const QImage& picture, const QString& fileName);

// The reason given for a picture that memory ran out for.
inline constexpr const char* kPictureOutOfMemory = "Out of memory: the picture is too large";
