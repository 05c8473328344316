/*
 * Builds the filter panel inside HRollPanel's body and converts between FilterSettings and the
 * panel's check boxes and edit texts. ShowSettings and ShownSettings are the two directions, and
 * they do not round-trip exactly, because doubles are shown with two decimals. The Fi&lter button
 * only emits Refilter; whoever handles that signal reads the values with ShownSettings.
 */
#include "filter_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A fixed width in pixels for every limit field.
constexpr int kEditWidth = 48;

QLineEdit* NewEdit(QWidget* parent)
{
  auto* edit = new QLineEdit(parent);
  edit->setFixedWidth(kEditWidth);
  return edit;
}

QCheckBox* NewCheck(const char* caption, const char* hint, QWidget* parent)
{
  auto* check = new QCheckBox(caption, parent);
  check->setToolTip(hint);
  return check;
}

QString DoubleText(double value)
{
  char text[64];
  // Two decimals and a width of at least 3. For example, 2.456 shows as "2.46", so ShownSettings
  // then reads back 2.46.
  snprintf(text, sizeof text, "%3.2lf", value);
  return text;
}

double EditDouble(const QLineEdit* edit)
{
  // strtod reads the leading number only: "abc" gives 0 and "3.5m" gives 3.5.
  return strtod(edit->text().toUtf8().constData(), nullptr);
}

// A number past the 32-bit range saturates, as a 32-bit atol does.
int32_t EditInt(const QLineEdit* edit)
{
  // For example, "-3000000000" gives INT32_MIN.
  const long value = atol(edit->text().toUtf8().constData());
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

HFilterPanel::HFilterPanel(QWidget* parent) : HRollPanel("  Filter", parent)
{
  QWidget* body = Body();
  btnRefilter = new QToolButton(body);
  btnRefilter->setText("Fi&lter");
  edtDOPMin = NewEdit(body);
  chMove = NewCheck("Check max move difference",
                    "Check max difference between\ncoordinates reported by GGA and RMS", body);
  edtMoveDiff = NewEdit(body);
  chMaxSpeedInc = NewCheck("Check max speed inc", "Check for max speed increment", body);
  edtMaxSpeedInc = NewEdit(body);
  chMaxPrevDiff = NewCheck("Check max coord diff",
                           "Check for max difference reported\nby GGA and RMS from previous position", body);
  edtMovePrevDiff = NewEdit(body);
  connect(btnRefilter, &QToolButton::clicked, this, &HFilterPanel::Refilter);

  // Two rows, so the panel fits the window's width: each check box above its limit.
  auto* layout = new QGridLayout(body);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setVerticalSpacing(2);
  // The button spans columns 0 and 1 of the top row, above the DOP label and its field.
  layout->addWidget(btnRefilter, 0, 0, 1, 2, Qt::AlignLeft);
  layout->addWidget(new QLabel("DOP limit:", body), 1, 0);
  layout->addWidget(edtDOPMin, 1, 1);
  const struct {
    QCheckBox* check;
    QLineEdit* edit;
    const char* unit;
  } limits[] = {{chMove, edtMoveDiff, "m"}, {chMaxSpeedInc, edtMaxSpeedInc, "m\\ss"}, {chMaxPrevDiff, edtMovePrevDiff, "m"}};
  // Each limit takes a 12-pixel spacer column and then its own column: spacers at 2, 4 and 6,
  // limits at 3, 5 and 7. The stretch at column 8 keeps everything to the left.
  int column = 2;
  for (const auto& limit : limits) {
    layout->setColumnMinimumWidth(column++, 12);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(new QLabel("Max diff:", body));
    row->addWidget(limit.edit);
    row->addWidget(new QLabel(limit.unit, body));
    row->addStretch();
    layout->addWidget(limit.check, 0, column);
    layout->addLayout(row, 1, column++);
  }
  layout->setColumnStretch(column, 1);
}

void HFilterPanel::ShowSettings(const FilterSettings& settings)
{
  edtDOPMin->setText(DoubleText(settings.MaxDOP));
  chMove->setChecked(settings.CheckMoveDiff);
  // Integers are shown by QString::number, with no padding.
  edtMoveDiff->setText(QString::number(settings.MaxMoveDiff));
  chMaxSpeedInc->setChecked(settings.CheckSpeedInc);
  edtMaxSpeedInc->setText(DoubleText(settings.MaxSpeedInc));
  chMaxPrevDiff->setChecked(settings.CheckPrevDiff);
  edtMovePrevDiff->setText(QString::number(settings.MaxPrevDiff));
}

FilterSettings HFilterPanel::ShownSettings() const
{
  FilterSettings settings;
  settings.MaxDOP = EditDouble(edtDOPMin);
  settings.CheckMoveDiff = chMove->isChecked();
  settings.MaxMoveDiff = EditInt(edtMoveDiff);
  settings.CheckSpeedInc = chMaxSpeedInc->isChecked();
  settings.MaxSpeedInc = EditDouble(edtMaxSpeedInc);
  settings.CheckPrevDiff = chMaxPrevDiff->isChecked();
  settings.MaxPrevDiff = EditInt(edtMovePrevDiff);
  return settings;
}
