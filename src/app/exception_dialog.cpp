/*
 * Builds the report for an exception that escaped an event handler, and the modal dialog that
 * offers to save it, ignore it or end the program. ExceptionReport takes the call stack where it
 * is called, so it has to run in the catching code for "Caught at" to show that place. Both Ignore
 * and Exit accept the dialog, and the caller tells them apart by Result(). A dialog closed any
 * other way leaves Result() at Ignore.
 */
#include "exception_dialog.h"

#include "support/error.h"
#include "support/prompt.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <execinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kMaxFrames = 64;

std::string Backtrace()
{
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // backtrace_symbols returns one malloc'd block, freed as a whole. A null result gives an empty
  // backtrace.
  std::unique_ptr<char*, decltype(&free)> symbols(backtrace_symbols(frames, count), &free);
  std::string text;
  for (int i = 0; symbols && i < count; ++i)
    text += std::string(symbols.get()[i]) + "\n";
  return text;
}

} // namespace

std::string ExceptionReport(const std::string& error, const std::string& receiver)
{
  return "Unhandled exception: " + error + "\nWhile delivering an event to: " + receiver
         + "\nCaught at:\n" + Backtrace();
}

HExceptionDialog::HExceptionDialog(const std::string& error, const std::string& report, QWidget* parent)
    : QDialog(parent), m_report(report)
{
  setWindowTitle("Trackel: unhandled error");
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  // The error text is taken as UTF-8.
  auto* text = new QLabel(QString::fromUtf8(("The program met an error it did not expect:\n" + error).c_str()), this);
  text->setWordWrap(true);
  txtDetails = new QPlainTextEdit(QString::fromUtf8(report.c_str()), this);
  txtDetails->setReadOnly(true);
  txtDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
  btnSave = new QPushButton("&Save report...", this);
  btnIgnore = new QPushButton("&Ignore", this);
  btnExit = new QPushButton("E&xit", this);
  // Ignore is the default, so Enter does not end the program.
  btnIgnore->setDefault(true);
  connect(btnSave, &QPushButton::clicked, this, &HExceptionDialog::SaveReportClick);
  connect(btnIgnore, &QPushButton::clicked, this, [this] {
    m_choice = Ignore;
    accept();
  });
  connect(btnExit, &QPushButton::clicked, this, [this] {
    m_choice = Exit;
    accept();
  });

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSave);
  buttons->addStretch();
  buttons->addWidget(btnIgnore);
  buttons->addWidget(btnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(txtDetails, 1);
  layout->addLayout(buttons);
  resize(640, 400);
}

void HExceptionDialog::SaveReportClick()
{
  // Proposes trackel-report.txt. Cancel gives an empty name, and nothing is written.
  const QString fileName = QFileDialog::getSaveFileName(this, "Save report...", "trackel-report.txt");
  if (!fileName.isEmpty())
    SaveReport(fileName);
}

bool HExceptionDialog::SaveReport(const QString& fileName)
{
  // fopen needs the name in the file system's local 8-bit encoding.
  const QByteArray path = QFile::encodeName(fileName);
  std::unique_ptr<FILE, decltype(&fclose)> file(fopen(path.constData(), "w"), &fclose);
  // The checks short-circuit, so fclose runs only after a full write. release() keeps the
  // unique_ptr from closing the file a second time. A failed fclose counts as a failure, since
  // buffered data can fail to reach the file only then.
  const bool written = file && fwrite(m_report.data(), 1, m_report.size(), file.get()) == m_report.size()
                       && fclose(file.release()) == 0;
  if (!written) {
    // errno is taken straight after the failing fopen, fwrite or fclose, before any other call.
    SetLastErrorCode(errno);
    ShowError("Error saving report.\nFile: %s\nError: %s", path.constData(), ErrorText(kErrCurrent));
  }
  return written;
}
