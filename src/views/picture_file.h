#pragma once
// Saving from a window: the save dialog starting in "LastPath", and the save that remembers the
// file's folder and shows an error box when the write fails. A picture is written as PNG the
// way the track files are: a file is replaced only once the picture is complete, a pipe, a
// character device or "-" takes it as a stream. The graph, satellites and path windows share it.

#include <QString>

#include <functional>
#include <string>

class HStorageLink;
class QImage;
class QWidget;

// What a save dialog says and which files it offers.
struct SaveDialogText {
  const char* title;
  const char* filter;
  const char* suffix; // added to a name typed without one
};
inline constexpr SaveDialogText kPictureDialogText{"Save picture...", "PNG pictures (*.png)",
                                                   "png"};

// The chosen file name, or an empty text when the user cancels.
QString AskSaveFile(QWidget* parent, const HStorageLink& settings, const SaveDialogText& text);
QString AskPictureFile(QWidget* parent, const HStorageLink& settings);

// Remembers the file's folder, then writes it; an error box with the reason the write left in
// the last error when it fails.
bool SaveToFile(const HStorageLink& settings, const QString& fileName,
                const std::function<bool(const std::string& path)>& write);
// Writes the picture as PNG. A null picture is one that memory ran out for. False, with the
// reason in the last error, when it cannot be made or written.
bool WritePictureFile(const QImage& picture, const std::string& path);
// SaveToFile with WritePictureFile.
bool SavePictureFile(const HStorageLink& settings, const QImage& picture, const QString& fileName);

// The reason given for a picture that memory ran out for.
inline constexpr const char* kPictureOutOfMemory = "Out of memory: the picture is too large";
