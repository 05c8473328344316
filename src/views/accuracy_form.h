#pragma once
// "Accuracy": how accurate the receiver was over the track's records. A scatter plot of the
// records' east/north metres about the reference (the mean position, a point typed or taken
// from the current record, or the reference log) with the CEP50, CEP95 and 2DRMS circles,
// beside the table of figures that `trackel-cli stats` prints, with the reason beside each
// figure that cannot be had. Follows the track and its filter, and records a live source
// appends at most once a refresh period; saves or copies the plot as a
// picture and the figures as tab-separated text. Its choices are kept under "Accuracy/", its
// frame's placement as "Accuracy/Window".

#include "accuracy_scene.h"

#include "gps/accuracy_report.h"

#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class GPSDataArray;
class HStorageLink;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class TAccuracyView;

class TAccuracyForm : public QWidget {
  Q_OBJECT

public:
  // The items of cbReference, in ReferenceKind's order.
  static constexpr int kMeanItem = 0;
  static constexpr int kPointItem = 1;
  static constexpr int kLogItem = 2;

  TAccuracyForm(GPSDataArray& track, const HStorageLink& settings, QWidget* parent = nullptr);
  ~TAccuracyForm() override;

  QSize sizeHint() const override;

  // The choices as the controls give them; none, with the reason in error, when a typed point
  // or quality list does not parse.
  std::optional<AccuracyOptions> Options(std::string* error = nullptr) const;
  // Computes the figures and the plot again from the track and the choices.
  void Refresh();
  // Records arrived: the figures are computed again when the refresh period has run, so that
  // ten epochs a second do not recompute the whole track ten times a second.
  void RecordsAppended(int first);
  static constexpr int kAppendedRefreshMs = 1000;
  bool RefreshPending() const { return m_appendedRefresh.isActive(); }
  // Fills the point's boxes with the current record's position.
  void TakeCurrentRecord();

  const std::vector<FigureRow>& Rows() const { return m_rows; }
  const AccuracyReport& Report() const { return m_report; }
  QString Note() const;
  QImage Picture() const;
  void SavePictureClick();
  bool SavePicture(const QString& fileName);
  void CopyPicture();
  void CopyFigures();

  TAccuracyView* View() const { return m_view; }
  QTableWidget* Table() const { return m_table; }

  QComboBox* cbRecords = nullptr;
  QLineEdit* edQualities = nullptr;
  QComboBox* cbReference = nullptr;
  QLineEdit* edLat = nullptr;
  QLineEdit* edLon = nullptr;
  QLineEdit* edHeight = nullptr;
  QToolButton* btnFromCurrent = nullptr;
  QComboBox* cbColour = nullptr;
  QToolButton* btnPicture = nullptr;
  QAction* mnuSavePicture = nullptr;
  QAction* mnuCopyPicture = nullptr;
  QToolButton* btnCopyFigures = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  QWidget* BuildChoicePanel();
  QWidget* BuildPointPanel();
  QWidget* Frame() const;
  void ReadSettings();
  void WriteSettings() const;
  void TrackChanged();
  // The log item is offered while a reference log is loaded, and chosen when one comes.
  void OfferReferenceLog();
  void ShowRows();
  std::string Title(const AccuracyOptions& options) const;

  GPSDataArray& m_track;
  const HStorageLink& m_settings;
  TAccuracyView* m_view = nullptr;
  QTableWidget* m_table = nullptr;
  QWidget* m_pointPanel = nullptr;
  QLabel* m_note = nullptr;
  AccuracyReport m_report;
  std::vector<FigureRow> m_rows;
  bool m_hadReference = false;
  bool m_placed = false;
  QTimer m_appendedRefresh;
};
