/*
 * Checks holiday lists from the single entry up to the window where a user edits them. The Easter
 * calculation comes first, because entries such as easter-2 are offsets from it. A list is then
 * read into a calendar, whose text form must read back as an equal calendar. The last tests type
 * into the window, press OK and compare the settings file, the emitted signal and the dialogs
 * shown.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/widget_test_support.h"
#include "settings/holiday_calendar.h"
#include "settings/ui/holidays_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Western Easter Sunday as the churches' tables give it, the earliest and the
// latest possible dates among them.
TEST(EasterSundayTest, MatchesThePublishedTable) {
    // The limits are 22 March, in 1818 and 2285, and 25 April, in 1943 and 2038. A calculation
    // that is off by a week in rare years shows up there first.
    const QList<QDate> table = {
        QDate(1818, 3, 22), QDate(1943, 4, 25), QDate(1961, 4, 2),  QDate(1999, 4, 4),
        QDate(2000, 4, 23), QDate(2001, 4, 15), QDate(2002, 3, 31), QDate(2003, 4, 20),
        QDate(2004, 4, 11), QDate(2005, 3, 27), QDate(2006, 4, 16), QDate(2007, 4, 8),
        QDate(2008, 3, 23), QDate(2009, 4, 12), QDate(2010, 4, 4),  QDate(2011, 4, 24),
        QDate(2012, 4, 8),  QDate(2013, 3, 31), QDate(2014, 4, 20), QDate(2015, 4, 5),
        QDate(2016, 3, 27), QDate(2017, 4, 16), QDate(2018, 4, 1),  QDate(2019, 4, 21),
        QDate(2020, 4, 12), QDate(2021, 4, 4),  QDate(2022, 4, 17), QDate(2023, 4, 9),
        QDate(2024, 3, 31), QDate(2025, 4, 20), QDate(2026, 4, 5),  QDate(2027, 3, 28),
        QDate(2028, 4, 16), QDate(2029, 4, 1),  QDate(2030, 4, 21), QDate(2038, 4, 25),
        QDate(2100, 3, 28), QDate(2285, 3, 22)};
    for (const QDate& easter : table)
        EXPECT_EQ(easterSunday(easter.year()), easter) << easter.year();
}

// One list with days it must hold and days it must not. The days in workingDays are only absent
// from the list; Easter Sunday 2026 is among them in one row.
struct HolidayCase {
    const char* name;
    QString list;
    QList<QDate> holidays;
    QList<QDate> workingDays;
};

// GoogleTest finds this function through the type of its argument and prints the row by its name
// in a failure message.
void PrintTo(const HolidayCase& row, std::ostream* out) {
    *out << row.name;
}

class HolidayListTest : public testing::TestWithParam<HolidayCase> {};

// An entry that cannot be read is left out of the calendar, so the list must first prove readable
// in full; otherwise a missing day would not show its cause.
TEST_P(HolidayListTest, NamesItsDaysAndNoOthers) {
    const HolidayListReading reading = readHolidayList(GetParam().list);
    EXPECT_TRUE(reading.unreadableEntry.isEmpty()) << qPrintable(reading.unreadableEntry);
    for (const QDate& day : GetParam().holidays)
        EXPECT_TRUE(reading.calendar.contains(day)) << qPrintable(day.toString(Qt::ISODate));
    for (const QDate& day : GetParam().workingDays)
        EXPECT_FALSE(reading.calendar.contains(day)) << qPrintable(day.toString(Qt::ISODate));
}

// Easter Sunday 2026 is 5 April, so the offsets -2, +1, +39 and +50 give 3 April, 6 April, 14 May
// and 25 May. The days that must be absent include the Good Fridays of 2025 and 2026 with their
// years swapped, which catches an Easter taken from the wrong year. 02-29 does not move to 1 March
// in a year without a leap day. easter+300 counted from 2026 falls on 30 January 2027, so a lookup
// by the day's own year alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Forms, HolidayListTest,
    testing::Values(
        HolidayCase{"EmptyHoldsNothing", "", {}, {QDate(2026, 12, 25), QDate(2026, 4, 3)}},
        HolidayCase{"EveryYear",
                    "12-25",
                    {QDate(2026, 12, 25), QDate(1999, 12, 25), QDate(2031, 12, 25)},
                    {QDate(2026, 12, 24), QDate(2026, 11, 25)}},
        HolidayCase{"LeapDayEveryYear", "02-29", {QDate(2028, 2, 29)}, {QDate(2027, 3, 1)}},
        HolidayCase{"OnceOnly", "2027-05-06", {QDate(2027, 5, 6)}, {QDate(2026, 5, 6)}},
        // Good Friday, Easter Monday, Ascension and Whit Monday over several years.
        HolidayCase{"EasterRelative",
                    "easter-2, easter+1, easter+39, easter+50",
                    {QDate(2024, 3, 29), QDate(2024, 4, 1), QDate(2024, 5, 9), QDate(2024, 5, 20),
                     QDate(2025, 4, 18), QDate(2025, 4, 21), QDate(2025, 5, 29), QDate(2025, 6, 9),
                     QDate(2026, 4, 3), QDate(2026, 4, 6), QDate(2026, 5, 14), QDate(2026, 5, 25),
                     QDate(2027, 3, 26), QDate(2027, 3, 29), QDate(2027, 5, 6), QDate(2027, 5, 17)},
                    {QDate(2026, 4, 5), QDate(2025, 4, 3), QDate(2026, 4, 18)}},
        HolidayCase{"EasterSundayItself", "Easter", {QDate(2026, 4, 5)}, {QDate(2026, 4, 6)}},
        // An offset may take a day into another year than its Easter's.
        HolidayCase{"OffsetIntoTheNextYear",
                    "easter+300",
                    {easterSunday(2026).addDays(300)},
                    {QDate(2026, 4, 5)}},
        HolidayCase{"SeparatedBySpacesAndSemicolons",
                    " 01-01;05-01  10-03 ,",
                    {QDate(2026, 1, 1), QDate(2026, 5, 1), QDate(2026, 10, 3)},
                    {QDate(2026, 10, 4)}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HolidayEntryTest, RefusesWhatNamesNoDay) {
    // Month and day need two digits each, and a full date must exist in its own year: 2027 has no
    // 29 February. Offsets have a limit too, since easter+300 is accepted above and easter+1000 is
    // not.
    for (const char* entry : {"13-01", "02-30", "2027-02-29", "12-5", "1225", "easter*2", "easter+",
                              "easter+1000", "christmas", "2026-12-25-1", "+1"})
        EXPECT_FALSE(holidayDay(QString::fromLatin1(entry))) << entry;
    // Reading goes on behind a broken entry: easter still reaches the calendar, while
    // unreadableEntry keeps the text to show to the user.
    const HolidayListReading reading = readHolidayList("12-25, 13-01, easter");
    EXPECT_EQ(reading.unreadableEntry, QStringLiteral("13-01"));
    EXPECT_EQ(reading.calendar.text(), QStringLiteral("12-25,easter"));
}

TEST(HolidayEntryTest, TheStoredFormReadsBackTheSame) {
    // The stored form is in lower case, joined by commas, and keeps the order of entry. The second
    // 01-01 is dropped as a duplicate.
    const HolidayCalendar calendar =
        readHolidayList("EASTER-2 easter easter+50 01-01 2027-05-06 01-01").calendar;
    EXPECT_EQ(calendar.text(), QStringLiteral("easter-2,easter,easter+50,01-01,2027-05-06"));
    EXPECT_EQ(readHolidayList(calendar.text()).calendar, calendar);
}

TEST(HolidayEntryTest, AHandEditedInfoIniLosesOnlyItsBrokenEntries) {
    QTemporaryDir home;
    const SettingsFile ini(home.filePath(QStringLiteral("info.ini")));
    EXPECT_TRUE(readHolidays(ini).isEmpty()) << "no file: no holidays";
    // Written straight to the file, past the window, which would refuse "junk".
    ASSERT_TRUE(ini.write(settingsSection, holidaysKey, "12-25,junk,easter+1"));
    EXPECT_EQ(readHolidays(ini).text(), QStringLiteral("12-25,easter+1"));
}

// Widgets need a running application object. As the first member of the fixture below, this makes
// sure of one before the window is constructed.
struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

class HolidaysWindowTest : public testing::Test {
protected:
    // Clears the old text, then sends key presses as a user would. The widgets are found by object
    // name, so a name changed in the window makes findChild return null here and in the helpers
    // below.
    void type(const QString& text) const {
        auto* field = window.findChild<QLineEdit*>(QStringLiteral("holidaysField"));
        field->clear();
        QTest::keyClicks(field, text);
    }
    void pressOk() const {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("okButton")),
                          Qt::LeftButton);
    }
    QString shown() const {
        return window.findChild<QLineEdit*>(QStringLiteral("holidaysField"))->text();
    }
    // The marker text tells an absent file from an empty one.
    QByteArray stored() const {
        QFile file(ini.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Members are constructed in this order and destroyed in reverse. The window comes last
    // because it needs the application, the settings file and the dialogs.
    ApplicationFirst application;
    QTemporaryDir home;
    SettingsFile ini{home.filePath(QStringLiteral("info.ini"))};
    FakeDialogs dialogs;
    HolidaysWindow window{ini, dialogs};
};

TEST_F(HolidaysWindowTest, SavesTheListInItsStoredFormAndShowsItNextTime) {
    // A neighbour in the same section, there to show further down that saving the list leaves
    // other keys as they were.
    ASSERT_TRUE(ini.write(settingsSection, QStringLiteral("RateH"), "770"));
    window.showLoaded();
    EXPECT_EQ(shown(), QString());
    QSignalSpy changed(&window, &HolidaysWindow::holidaysChanged);
    type("12-25 12-26, easter-2");
    pressOk();
    ASSERT_EQ(changed.size(), 1);
    // The signal carries the calendar itself: 3 April 2026 is found only if easter-2 has been
    // worked out from Easter Sunday, 5 April.
    EXPECT_TRUE(changed.first().first().value<HolidayCalendar>().contains(QDate(2026, 4, 3)));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ini.read(settingsSection, holidaysKey, "-"), QStringLiteral("12-25,12-26,easter-2"));
    EXPECT_EQ(ini.read(settingsSection, QStringLiteral("RateH"), "-"), QStringLiteral("770"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    window.showLoaded();
    EXPECT_EQ(shown(), QStringLiteral("12-25,12-26,easter-2"));
}

TEST_F(HolidaysWindowTest, RefusesAnEntryOrAListTooLongAndLeavesInfoIniAlone) {
    window.showLoaded();
    // Taken after loading and before the first OK, so the comparison at the end catches a refused
    // save that changes the file or creates it.
    const QByteArray before = stored();
    type("12-25, 12-32");
    pressOk();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().contains("\"12-32\" is no holiday"))
        << qPrintable(dialogs.shown.first());
    // Twenty-five valid entries of ten characters and 24 commas make 274 characters, but a stored
    // value is cut to 127. The cut would fall behind eleven entries and the word "easter", which
    // reads as Easter Sunday, so a list that was merely shortened would gain a holiday nobody
    // entered.
    QStringList many;
    for (int offset = 100; offset < 125; ++offset)
        many << QStringLiteral("easter+%1").arg(offset);
    type(many.join(u','));
    pressOk();
    // The dialogs add up over the test; the first one came from the entry 12-32.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown.last().contains("too long")) << qPrintable(dialogs.shown.last());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(stored(), before);
}

} // namespace
