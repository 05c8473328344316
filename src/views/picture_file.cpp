/*
 * Asks for a file name to save into and runs a caller's writer on it, remembering the folder first
 * and showing an error box on failure. The picture functions bind this to the PNG dialog text and
 * to WritePictureFile, which encodes the whole PNG in memory before a single write.
 */
#include "picture_file.h"

#include "config/file_bytes.h"
#include "config/last_path.h"
#include "support/error.h"
#include "support/prompt.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileDialog>
#include <QImage>

#include <string_view>

QString AskSaveFile(QWidget* parent, const HStorageLink& settings, const SaveDialogText& text)
{
  QFileDialog dialog(parent, text.title, QFile::decodeName(LastPathFolder(settings).c_str()),
                     text.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(text.suffix);
  // A dialog accepted with no file selected counts as cancelled and gives the empty text.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    return dialog.selectedFiles().front();
  return {};
}

QString AskPictureFile(QWidget* parent, const HStorageLink& settings)
{
  return AskSaveFile(parent, settings, kPictureDialogText);
}

bool SaveToFile(const HStorageLink& settings, const QString& fileName,
                const std::function<bool(const std::string& path)>& write)
{
  const std::string path = QFile::encodeName(fileName).toStdString();
  // The folder is remembered before the write, so it is kept even when the write fails.
  RememberLastPath(settings, path);
  if (write(path))
    return true;
  ShowError("Error save data\nFile: %s\nError: %s", path.c_str(), ErrorText(kErrCurrent));
  return false;
}

bool WritePictureFile(const QImage& picture, const std::string& path)
{
  if (picture.isNull()) {
    SetErrorText("%s", kPictureOutOfMemory);
    return false;
  }
  // Encoding into memory first means a failed encode writes nothing; WriteOutputFile then gets all
  // the bytes at once.
  QByteArray png;
  QBuffer buffer(&png);
  if (buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"))
    return WriteOutputFile(path.c_str(),
                           std::string_view(png.constData(), static_cast<size_t>(png.size())));
  SetErrorText("The picture cannot be made");
  return false;
}

bool SavePictureFile(const HStorageLink& settings, const QImage& picture, const QString& fileName)
{
  return SaveToFile(settings, fileName,
                    [&picture](const std::string& path) { return WritePictureFile(picture, path); });
}
