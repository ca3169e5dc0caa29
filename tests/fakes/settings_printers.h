/*
 * Prints a settings record, or the texts of the settings form, as labelled values in braces when a
 * GoogleTest comparison fails. GoogleTest finds both overloads by argument-dependent lookup, so
 * they must stay in the namespace of the types they print.
 */
#pragma once

// Readable failures for whole settings records compared in one go.

#include "fakes/qt_printers.h"
#include "settings/program_settings.h"
#include "settings/settings_form.h"

#include <ostream>

// The labels differ from the member names: a failure under RateL is about hourlyRate, and one
// under Macro1 about reportMacroPath.
inline void PrintTo(const ProgramSettings& s, std::ostream* out) {
    *out << "{RateH " << s.daytimeExtraRate << ", RateL " << s.hourlyRate << ", kurs "
         << s.exchangeRate << ", File " << s.dataDirectory.toStdString() << ", journal "
         << s.journalPath.toStdString() << ", Excel " << s.excelPath.toStdString() << ", Macro "
         << s.chartMacroPath.toStdString() << ", Macro1 " << s.reportMacroPath.toStdString()
         << ", Language " << s.spreadsheetLanguage.toStdString() << ", ComPort "
         << s.comPort.toStdString() << "}";
}

inline void PrintTo(const SettingsFieldTexts& f, std::ostream* out) {
    *out << "{RateL " << f.hourlyRate.toStdString() << ", Rateh "
         << f.daytimeExtraRate.toStdString() << ", excel " << f.excelPath.toStdString()
         << ", Macro " << f.chartMacroPath.toStdString() << ", Macro1 "
         << f.reportMacroPath.toStdString() << ", Text1 " << f.comPort.toStdString() << ", kurs "
         << f.exchangeRate.toStdString() << ", fname " << f.dataDirectory.toStdString() << "}";
}
