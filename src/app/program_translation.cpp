/*
 * The locale's catalogue is loaded from the :/i18n resources and installed; the destructor removes
 * it only when both steps succeeded.
 */
#include "program_translation.h"

#include <QCoreApplication>
#include <QLocale>

ProgramTranslation::ProgramTranslation(const QLocale& locale)
{
  m_installed = m_translator.load(locale, "trackel", "_", ":/i18n") &&
                QCoreApplication::installTranslator(&m_translator);
}

ProgramTranslation::~ProgramTranslation()
{
  if (m_installed)
    QCoreApplication::removeTranslator(&m_translator);
}
