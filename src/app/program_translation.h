#pragma once
// The program's texts in the user's language. The texts are written in English; a catalogue
// for another language is built into the program (the resource :/i18n/trackel_LANG.qm) and is
// installed for as long as this object lives, when the locale's language has one. Windows made
// before it keep their English texts, so it is made before the first window.

#include <QTranslator>

class QLocale;

class ProgramTranslation {
public:
  explicit ProgramTranslation(const QLocale& locale);
  ~ProgramTranslation();
  ProgramTranslation(const ProgramTranslation&) = delete;
  ProgramTranslation& operator=(const ProgramTranslation&) = delete;

  // False for English, and for a language without a catalogue.
  bool Installed() const { return m_installed; }

private:
  QTranslator m_translator;
  bool m_installed = false;
};
