#pragma once
// "About Trackel": the program's version, how it was built, its licence and the versions of
// the libraries it runs with, which may be newer than the ones it was built with.

#include <QString>

class QWidget;

QString AboutText();
// The box, modal over the parent.
void ShowAbout(QWidget* parent);
