/*
 * Stacks a flat, bold caption button over a body widget; each click on the caption toggles the
 * body's visibility and swaps the arrow.
 */
#include "roll_panel.h"

#include <QToolButton>
#include <QVBoxLayout>

HRollPanel::HRollPanel(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(new QToolButton(this)), m_body(new QWidget(this))
{
  m_caption->setText(caption);
  m_caption->setAutoRaise(true);
  m_caption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_caption->setArrowType(Qt::DownArrow);
  m_caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_caption->setFocusPolicy(Qt::NoFocus);
  QFont bold = m_caption->font();
  bold.setBold(true);
  m_caption->setFont(bold);
  // The button is the panel's child, so the lambda cannot outlive the panel it captures.
  connect(m_caption, &QToolButton::clicked, this, [this] { SetRolledUp(!m_rolledUp); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_caption);
  layout->addWidget(m_body);
  // With a fixed vertical policy the panel takes its content's height, so rolling up shrinks it to
  // the caption bar.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HRollPanel::SetRolledUp(bool rolledUp)
{
  m_rolledUp = rolledUp;
  // Only the body hides; the caption stays, so it can roll the panel down again.
  m_body->setVisible(!rolledUp);
  m_caption->setArrowType(rolledUp ? Qt::RightArrow : Qt::DownArrow);
}
