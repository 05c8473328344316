#pragma once
// What the accuracy window's scatter plot shows, as plain numbers: the points (east/north metres
// from the reference), the CEP50, CEP95 and 2DRMS circles about the reference, and a square
// plot of equal axes whose side ends on a grid line. Built from an accuracy report alone, so a
// test can check it without drawing.

#include "gps/accuracy_report.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ScatterColour : uint8_t {
  Quality, // each GGA fix quality its own colour
  Time,    // from the first point's time to the last's
};

struct ScatterPoint {
  double E = 0;
  double N = 0;
  uint8_t Quality = kNoQuality;
  double TimeShare = 0; // 0 at the first point's time, 1 at the last's
  bool operator==(const ScatterPoint&) const = default;
};

struct ScatterCircle {
  AccuracyFigure Figure = AccuracyFigure::Cep50; // Cep50, Cep95 or Drms2
  std::string Label;                             // "CEP50", "CEP95", "2DRMS"
  double Radius = 0;                             // metres
  bool operator==(const ScatterCircle&) const = default;
};

struct AccuracyScene {
  std::string Title;   // what was used against what
  std::string Message; // shown instead of the plot when there is no point; "" otherwise
  std::vector<ScatterPoint> Points;
  std::vector<ScatterCircle> Circles; // only those whose figure exists
  std::vector<uint8_t> Qualities;     // the qualities of the points, in ascending order
  double HalfSide = 1;                // metres from the reference (the plot's middle) to each edge
  double GridStep = 1;                // metres between grid lines: 1, 2 or 5 times a power of ten
  ScatterColour Colour = ScatterColour::Quality;

  bool HasPlot() const { return Message.empty(); }
};

// A grid step of 1, 2 or 5 times a power of ten, the smallest at least `least` metres.
double GridStepFor(double least);

AccuracyScene AccuracySceneOf(const AccuracyReport& report, ScatterColour colour,
                              std::string title);
