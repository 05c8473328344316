#pragma once
// Colours as the program keeps them: 0x00BBGGRR, or a system colour (0x80000000 | index) that is
// looked up in the application's palette when drawn.

#include <QColor>

#include <cstdint>

using TColor = std::uint32_t;

// Draws nothing.
constexpr TColor clNone = 0x1FFFFFFF;
// Keeps the canvas's current pen or brush colour.
constexpr TColor ColorAsIs = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;

constexpr TColor kSystemColor = 0x80000000;
constexpr TColor clWindow = kSystemColor | 5;
constexpr TColor clWindowText = kSystemColor | 8;
constexpr TColor clHighlight = kSystemColor | 13;
constexpr TColor clHighlightText = kSystemColor | 14;
constexpr TColor clBtnFace = kSystemColor | 15;
constexpr TColor clBtnShadow = kSystemColor | 16;
constexpr TColor clGrayText = kSystemColor | 17;
constexpr TColor clBtnText = kSystemColor | 18;
constexpr TColor clBtnHighlight = kSystemColor | 20;
constexpr TColor cl3DDkShadow = kSystemColor | 21;
constexpr TColor cl3DLight = kSystemColor | 22;
constexpr TColor clInfoText = kSystemColor | 23;
constexpr TColor clInfoBk = kSystemColor | 24;

// The QColor of a plain or system colour. clNone gives a transparent colour; ColorAsIs has no
// colour of its own and must be resolved by the caller.
QColor ColorToQColor(TColor color);
