#include "long_operation_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kClientWidth = 444;
constexpr int kTextLeft = 4; // clear of the border a frameless window draws itself
constexpr int kBarWidth = 441;
constexpr int kBarHeight = 7;
constexpr int kButtonLeft = 185;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

} // namespace

THLongOperationForm::THLongOperationForm()
    : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_txtText(new QLabel(this)),
      m_pbProgress(new QProgressBar(this)), m_btnAbort(new QPushButton(tr("Abort"), this))
{
  setWindowTitle(tr("Working..."));
  // Input reaches no other window of the program while the work runs.
  setWindowModality(Qt::ApplicationModal);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  m_txtText->move(kTextLeft, 1);
  m_pbProgress->setRange(0, 100);
  m_pbProgress->setTextVisible(false);
  m_pbProgress->setFixedSize(kBarWidth - 2, kBarHeight);
  m_btnAbort->setFixedSize(kButtonWidth, kButtonHeight);
  m_btnAbort->setAutoDefault(false);
  connect(m_btnAbort, &QPushButton::clicked, this, [] { ProgressAbortClicked(); });
  setFixedWidth(kClientWidth);
}

void THLongOperationForm::FormCreated()
{
  m_txtText->clear();
}

void THLongOperationForm::FormUpdated(const ProgressState& state)
{
  UpdateLayout(state);
  QCoreApplication::processEvents();
}

void THLongOperationForm::FormDestroyed()
{
  hide();
  m_txtText->clear();
}

// Text at the top, then the bar when it has a position, then Abort when it is wanted; the
// window is as tall as what it shows.
void THLongOperationForm::UpdateLayout(const ProgressState& state)
{
  m_txtText->setText(QString::fromUtf8(state.text.c_str()));
  int y = 2;
  m_txtText->setVisible(!state.text.empty());
  if (!state.text.empty()) {
    m_txtText->adjustSize();
    m_txtText->setGeometry(kTextLeft, 2, kClientWidth - 2 * kTextLeft, m_txtText->height());
    y = m_txtText->height() + 4;
  }
  m_pbProgress->setVisible(state.position != 0);
  if (state.position != 0) {
    m_pbProgress->move(1, y);
    m_pbProgress->setValue(state.position);
    y += kBarHeight + 2;
  }
  m_btnAbort->setVisible(state.abortVisible);
  if (state.abortVisible) {
    m_btnAbort->move(kButtonLeft, y);
    y += kButtonHeight + 2;
  }
  setFixedHeight(y + 2);
  if (state.shown && !isVisible()) {
    CentreOnScreen();
    show();
  } else if (!state.shown && isVisible()) {
    hide();
  }
  if (isVisible())
    raise();
}

void THLongOperationForm::CentreOnScreen()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  QRect frame(QPoint(0, 0), size());
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

// The work decides when the window goes: neither the window manager nor Esc closes it.
void THLongOperationForm::closeEvent(QCloseEvent* event)
{
  event->ignore();
}

void THLongOperationForm::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Escape)
    return;
  QDialog::keyPressEvent(event);
}

// Without a frame from the window manager, the window draws its own edge.
void THLongOperationForm::paintEvent(QPaintEvent* event)
{
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
