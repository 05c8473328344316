#pragma once
// The thread's last error code and the texts of error codes. Codes below 20000 are system
// codes (errno values); the library's own codes start at 20000.

constexpr int kErrCurrent = 20000;    // stands for the current last error in ErrorText
constexpr int kErrStoredText = 20001; // the text kept by SetErrorText
constexpr int kErrorTextMax = 999;

// The thread's last error; when none was set, the current errno (0 when outside the system range).
int LastErrorCode();
// Sets the thread's last error, as a failing system call would.
void SetLastErrorCode(int code);
// Stores the formatted text (cut at 999 characters) and sets the last error to 20001.
void SetErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of a code; valid until the next call. -2 and 20000 stand for LastErrorCode().
const char* ErrorText(int code);

// Keeps the caller's last error code (and errno) across a scope that may change them.
class HSaveError {
public:
  HSaveError();
  ~HSaveError();
  HSaveError(const HSaveError&) = delete;
  HSaveError& operator=(const HSaveError&) = delete;

private:
  int m_code;
  int m_errno;
};
