#pragma once
// The options dialog's page of map sources: the user's sources in a list (the built-in
// OpenStreetMap is always there and not listed), each with its name, kind, address, levels,
// tile size and attribution, and the disk cache's size cap. Edits stay in the page until Save.

#include "map/map_source.h"

#include <QWidget>

#include <vector>

class HStorageLink;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class TMapSourcesPage : public QWidget {
  Q_OBJECT

public:
  explicit TMapSourcesPage(QWidget* parent = nullptr);

  void Read(const HStorageLink& settings);
  void Write(const HStorageLink& settings) const;
  const std::vector<MapSourceSpec>& Sources() const { return m_sources; }

  QListWidget* lstSources;
  QPushButton* btnAdd;
  QPushButton* btnRemove;
  QLineEdit* edName;
  QComboBox* cbKind;
  QLineEdit* edLocation;
  QLineEdit* edSubdomains;
  QSpinBox* edMinZoom;
  QSpinBox* edMaxZoom;
  QSpinBox* edTileSize;
  QLineEdit* edAttribution;
  QSpinBox* edCacheMB;

private:
  void ShowSource(int row);
  // The fields into the selected source and its row's name.
  void TakeFields();
  void AddSource();
  void RemoveSource();

  std::vector<MapSourceSpec> m_sources;
  bool m_showing = false; // fields being filled from a source, not edited
};
