#pragma once
// Error boxes and yes/no questions as modal message boxes over the program's window. The
// application installs it with SetPrompt; tests install their own prompt instead.

#include "support/prompt.h"

#include <QPointer>
#include <QWidget>

class HMessageBoxPrompt : public Prompt {
public:
  // The boxes are owned by this window while it exists.
  void SetOwner(QWidget* owner) { m_owner = owner; }

  void ShowErrorBox(const char* caption, const char* text) override;
  bool AskYesNoBox(const char* question) override;

private:
  QPointer<QWidget> m_owner;
};
