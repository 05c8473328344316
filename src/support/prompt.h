#pragma once
// Boxes the user must answer: error boxes, yes/no questions and the last word of FatalExit.
// The application installs a Prompt that shows message boxes; without one, texts go to
// standard error and questions are answered Yes.

class Prompt {
public:
  virtual ~Prompt() = default;
  // A modal box with the error icon.
  virtual void ShowErrorBox(const char* caption, const char* text) = 0;
  // A modal box with Yes and No and the question icon; false for No, true otherwise.
  virtual bool AskYesNoBox(const char* question) = 0;
};

// Installs the prompt (nullptr: the standard-error default); returns the previous one, or
// nullptr when the default was in use.
Prompt* SetPrompt(Prompt* prompt);

// Logs the text through LogMessage, then shows it in an error box captioned "Error...".
// Keeps the caller's last error code.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Closes an open progress form (one level of a temporary HOperation), then asks the question.
// Keeps the caller's last error code.
bool AskYesNo(const char* question);
// Ends the program after an internal failure: the formatted text (cut at 999 characters),
// followed by "\nStdError: " and the text of the last error when there is one, goes to the
// file log and to an error box captioned "Programm aborted:"; the exit code is 1.
[[noreturn]] void FatalExit(const char* format, ...) __attribute__((format(printf, 1, 2)));
