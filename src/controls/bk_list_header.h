#pragma once
// The header above a list: a standalone horizontal header whose sections its owner sets
// directly (caption and width), with no model of its own to feed.

#include <QHeaderView>

class QStandardItemModel;

class HBkListHeader : public QHeaderView {
  Q_OBJECT

public:
  explicit HBkListHeader(QWidget* parent = nullptr);

  int SectionCount() const { return count(); }
  // The tip, when given, shows over the section.
  void AddSection(const QString& text, int width, const QString& tip = QString());
  void ClearSections();
  QString SectionText(int section) const;

private:
  QStandardItemModel* m_captions;
};
