#pragma once
// The main window's filter panel: the limits of the filter as editable texts and check boxes,
// rolled up under the caption "  Filter". "Fi&lter" asks for the shown values to be applied.

#include "gps/filter.h"
#include "roll_panel.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

class HFilterPanel : public HRollPanel {
  Q_OBJECT

public:
  explicit HFilterPanel(QWidget* parent = nullptr);

  // Doubles with "%3.2lf", integers in decimal, booleans as check marks.
  void ShowSettings(const FilterSettings& settings);
  // The shown values; text that is not a number gives 0.
  FilterSettings ShownSettings() const;

  QToolButton* btnRefilter;
  QLineEdit* edtDOPMin;
  QCheckBox* chMove;
  QLineEdit* edtMoveDiff;
  QCheckBox* chMaxSpeedInc;
  QLineEdit* edtMaxSpeedInc;
  QCheckBox* chMaxPrevDiff;
  QLineEdit* edtMovePrevDiff;

signals:
  void Refilter();
};
