#pragma once
// A layout that places its widgets left to right at their preferred sizes and starts a new line
// where the next one would not fit, so that a narrow window shows every caption whole on more
// lines instead of cutting it. Each line is as tall as its tallest widget, which the others are
// centred on; hidden widgets take no place.

#include <QLayout>
#include <QList>

class HFlowLayout : public QLayout {
public:
  // spacing: pixels between neighbours and between lines.
  HFlowLayout(QWidget* parent, int spacing);
  ~HFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  // Every widget on one line.
  QSize sizeHint() const override;
  // As narrow as the widest widget.
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

private:
  // Lays the items out in rect, placing them only when asked; returns the height taken.
  int Arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> m_items;
};
