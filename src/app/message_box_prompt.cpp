/*
 * Shows the Prompt's boxes with QMessageBox over the owner window; once the owner is destroyed the
 * QPointer is null and the boxes have no parent.
 */
#include "message_box_prompt.h"

#include <QMessageBox>

void HMessageBoxPrompt::ShowErrorBox(const char* caption, const char* text)
{
  QMessageBox::critical(m_owner, QString::fromUtf8(caption), QString::fromUtf8(text));
}

bool HMessageBoxPrompt::AskYesNoBox(const char* question)
{
  const auto answer = QMessageBox::question(m_owner, "Trackel", QString::fromUtf8(question),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  // Any answer but No counts as yes.
  return answer != QMessageBox::No;
}
