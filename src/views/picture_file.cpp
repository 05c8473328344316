#include "picture_file.h"

#include "config/last_path.h"
#include "support/error.h"
#include "support/prompt.h"

#include <QFileDialog>
#include <QImage>
#include <QSaveFile>

#include <string>

QString AskPictureFile(QWidget* parent, const HStorageLink& settings)
{
  QFileDialog dialog(parent, "Save picture...", QFile::decodeName(LastPathFolder(settings).c_str()),
                     "PNG pictures (*.png)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix("png");
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    return dialog.selectedFiles().front();
  return {};
}

bool SavePictureFile(const HStorageLink& settings, const QImage& picture, const QString& fileName)
{
  const std::string path = QFile::encodeName(fileName).toStdString();
  RememberLastPath(settings, path);
  QSaveFile file(fileName);
  if (picture.isNull())
    SetErrorText("%s", kPictureOutOfMemory);
  else if (file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit())
    return true;
  else
    SetErrorText("%s", file.errorString().toLocal8Bit().constData());
  ShowError("Error save data\nFile: %s\nError: %s", path.c_str(), ErrorText(kErrCurrent));
  return false;
}
