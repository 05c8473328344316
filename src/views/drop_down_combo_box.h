#pragma once
// An editable combo box that tells its owner just before its list drops down, so that the owner
// can fill the list afresh.

#include <QComboBox>

#include <functional>

class HDropDownComboBox : public QComboBox {
public:
  using QComboBox::QComboBox;

  std::function<void()> OnDropDown;

  void showPopup() override
  {
    if (OnDropDown)
      OnDropDown();
    QComboBox::showPopup();
  }
};
