/*
 * Operates the budget window through its fields and OK button and compares the info.ini it leaves
 * byte for byte. Fixture tests write a file, call showLoaded to fill the fields from it, retype
 * some and press OK; then they check the file, the dialogs and what readBudgetSettings makes of
 * the result. Accepted entries must change only their own keys, and refused ones must leave the
 * file as it was. The last table skips the window and reads hand-written files directly.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "fakes/widget_test_support.h"
#include "settings/budget_settings.h"
#include "settings/ui/budget_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every key of the program's own, as the settings window and leaving write them.
const QByteArray specifiedKeys = "; written by hand\r\n[Tarvio]\r\nRateH=770\r\nRateL=1600\r\n"
                                 "kurs=168\r\nTop=1200\r\nLeft=300\r\nFile=c:\\data\\\r\n"
                                 "Excel=c:\\excel\\excel.exe\r\nMacro=c:\\costs.xlm\r\n"
                                 "Macro1=c:\\costsr.xlm\r\nLanguage=E\r\nLastRun=46378.5\r\n"
                                 "ComPort=2\r\n[Other]\r\nBudget=keep me\r\n";

// Amounts are in hundredths, so 50.50 is 5050; an empty optional means the check is off. The other
// settings keep their defaults, so a comparison with this value checks those too.
BudgetSettings limits(std::optional<qint64> budget, std::optional<int> longCall) {
    BudgetSettings settings;
    settings.budgetHundredths = budget;
    settings.longCallMinutes = longCall;
    return settings;
}

// A member that creates the application in its constructor. Qt widgets can't be built without one,
// and members are built in order of declaration, so it has to stay above the window in the
// fixture.
struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

class BudgetWindowTest : public testing::Test {
protected:
    // Written without the text flag, so line ends and NUL bytes arrive as given. The file is
    // closed when the function returns, before the window reads it.
    void store(const QByteArray& text) const {
        QFile file(ini.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray stored() const {
        QFile file(ini.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Finds a field by its object name. An unknown name gives null, which the callers use
    // unchecked, so the names in the tables must match the window's.
    QLineEdit* field(const char* name) const {
        return window.findChild<QLineEdit*>(QLatin1String(name));
    }
    // Sends real key events, so the text passes through the field as a user's typing does. An
    // empty text just leaves the field cleared.
    void retype(const char* name, const QString& text) const {
        field(name)->clear();
        QTest::keyClicks(field(name), text);
    }
    void pressOk() const {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("okButton")),
                          Qt::LeftButton);
    }

    ApplicationFirst application;
    QTemporaryDir home;
    SettingsFile ini{home.filePath(QStringLiteral("info.ini"))};
    FakeDialogs dialogs;
    BudgetWindow window{ini, dialogs};
};

TEST_F(BudgetWindowTest, ValuesRoundTripThroughInfoIniAndLeaveEveryOtherKeyAlone) {
    store(specifiedKeys);
    window.showLoaded();
    EXPECT_EQ(field("budgetField")->text(), QString()) << "no budget yet";
    EXPECT_EQ(field("longCallField")->text(), QString());

    QSignalSpy changed(&window, &BudgetWindow::budgetChanged);
    // A comma is accepted as the decimal sign and one decimal is enough: "50,5" is stored as 5050
    // and comes back in the field as "50.50".
    retype("budgetField", QStringLiteral("50,5"));
    retype("longCallField", QStringLiteral("90"));
    pressOk();

    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<BudgetSettings>(), limits(5050, 90));
    EXPECT_FALSE(window.isVisible());
    QByteArray expected = specifiedKeys;
    // New keys go to the end of the [Tarvio] section, before [Other], whose own Budget key must
    // stay as it is.
    expected.replace("ComPort=2\r\n", "ComPort=2\r\nBudget=5050\r\nLongCall=90\r\n");
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(readBudgetSettings(ini), limits(5050, 90));

    window.showLoaded();
    EXPECT_EQ(field("budgetField")->text(), QStringLiteral("50.50"));
    EXPECT_EQ(field("longCallField")->text(), QStringLiteral("90"));

    // Emptied fields switch the checks off; the keys stay, empty.
    retype("budgetField", QString());
    retype("longCallField", QString());
    pressOk();
    expected.replace("Budget=5050\r\nLongCall=90\r\n", "Budget=\r\nLongCall=\r\n");
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(readBudgetSettings(ini), BudgetSettings{});
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

TEST_F(BudgetWindowTest, TheBillingDayAlertsAndLimitsAreAddedOnlyOnceChanged) {
    store("[Tarvio]\r\nBudget=4000\r\n");
    window.showLoaded();
    // Keys missing from the file show their defaults: billing day 1, alerts at 80 and 100 percent.
    EXPECT_EQ(field("billingDayField")->text(), QStringLiteral("1"));
    EXPECT_EQ(field("alertPercentsField")->text(), QStringLiteral("80,100"));
    retype("billingDayField", QStringLiteral("15"));
    // Out of order and with a space on purpose: the alerts are stored sorted and without spaces,
    // as "50,100".
    retype("alertPercentsField", QStringLiteral("100, 50"));
    retype("dayBudgetField", QStringLiteral("5"));
    retype("monthMinutesField", QStringLiteral("600"));
    pressOk();
    // LongCall is written even though it is empty and was not touched; the four keys after it
    // appear because their values differ from the defaults.
    EXPECT_EQ(stored(), QByteArray("[Tarvio]\r\nBudget=4000\r\nLongCall=\r\nBillingDay=15\r\n"
                                   "BudgetAlerts=50,100\r\nDayBudget=500\r\nMonthMinutes=600\r\n"));
    BudgetSettings expected = limits(4000, {});
    expected.billingDay = 15;
    expected.alertPercents = {50, 100};
    expected.dayBudgetHundredths = 500;
    expected.monthMinutes = 600;
    EXPECT_EQ(readBudgetSettings(ini), expected);

    window.showLoaded();
    EXPECT_EQ(field("alertPercentsField")->text(), QStringLiteral("50,100"));
    EXPECT_EQ(field("dayBudgetField")->text(), QStringLiteral("5.00"));
    retype("billingDayField", QString());
    retype("alertPercentsField", QString());
    retype("dayBudgetField", QString());
    retype("monthMinutesField", QString());
    pressOk();
    EXPECT_EQ(readBudgetSettings(ini), limits(4000, {})) << "empty fields are the defaults";
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// One bad entry: the object name of the field, the text typed into it and how the message begins.
struct RefusedLimitCase {
    const char* name;
    const char* field;
    const char* text;
    const char* message; // the start of it
};

void PrintTo(const RefusedLimitCase& row, std::ostream* out) {
    *out << row.name;
}

// BudgetWindowTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RefusedLimit : public BudgetWindowTest,
                     public testing::WithParamInterface<RefusedLimitCase> {};

TEST_P(RefusedLimit, TellsTheUserAndTouchesNothing) {
    // Plain line feeds here, unlike the files above, so a rewrite that only changed the line ends
    // would be noticed too.
    store("[Tarvio]\nBudget=4000\n");
    window.showLoaded();
    retype(GetParam().field, QString::fromUtf8(GetParam().text));
    pressOk();
    // Fatal, because the next check reads the first entry of the list.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QString::fromUtf8(GetParam().message)))
        << dialogs.shown[0].toStdString();
    EXPECT_EQ(stored(), QByteArray("[Tarvio]\nBudget=4000\n"));
}

// 0 and 32 lie just outside the allowed billing days, and "80;100" shows that only commas separate
// alerts. One bad percentage, as in "0,100", refuses the whole list.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedLimit,
    testing::Values(RefusedLimitCase{"BillingDayZero", "billingDayField", "0",
                                     "inform <Tarvio> The billing day"},
                    RefusedLimitCase{"BillingDay32", "billingDayField", "32",
                                     "inform <Tarvio> The billing day"},
                    RefusedLimitCase{"AlertsWithSemicolons", "alertPercentsField", "80;100",
                                     "inform <Tarvio> The alerts"},
                    RefusedLimitCase{"AlertAtZero", "alertPercentsField", "0,100",
                                     "inform <Tarvio> The alerts"},
                    RefusedLimitCase{"DayBudgetNotAnAmount", "dayBudgetField", "five",
                                     "inform <Tarvio> The daily budget"},
                    RefusedLimitCase{"MonthMinutesWithDecimals", "monthMinutesField", "1.5",
                                     "inform <Tarvio> The monthly connect time"}),
    testing::PrintToStringParamName());

// Both fields are typed in every row, but only one of them is wrong, so the message has to name
// the right one.
struct RefusedCase {
    const char* name;
    const char* budget;
    const char* longCall;
    const char* message; // the start of it
};

ROW_PRINTS_ITS_NAME(RefusedCase)

class RefusedEntry : public BudgetWindowTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedEntry, TellsTheUserAndTouchesNothing) {
    store("[Tarvio]\nBudget=4000\nLongCall=30\n");
    window.showLoaded();
    retype("budgetField", QString::fromUtf8(GetParam().budget));
    retype("longCallField", QString::fromUtf8(GetParam().longCall));
    pressOk();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QString::fromUtf8(GetParam().message)))
        << dialogs.shown[0].toStdString();
    EXPECT_EQ(stored(), QByteArray("[Tarvio]\nBudget=4000\nLongCall=30\n"));
    EXPECT_TRUE(window.isVisible()) << "the user may correct the entry";
}

// 99999999999 is 9999999999900 in hundredths and would still fit into a qint64, so the type alone
// doesn't rule it out. The empty minutes in that row are valid and mean off.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedEntry,
    testing::Values(
        RefusedCase{"BudgetNotANumber", "fifty", "30", "inform <Tarvio> The monthly budget"},
        RefusedCase{"BudgetZero", "0", "30", "inform <Tarvio> The monthly budget"},
        RefusedCase{"BudgetBelowZero", "-5", "30", "inform <Tarvio> The monthly budget"},
        RefusedCase{"BudgetTooLarge", "99999999999", "", "inform <Tarvio> The monthly budget"},
        RefusedCase{"MinutesWithDecimals", "50", "1.5", "inform <Tarvio> The long connection"},
        RefusedCase{"MinutesZero", "50", "0", "inform <Tarvio> The long connection"}),
    testing::PrintToStringParamName());

TEST_F(BudgetWindowTest, AnUnreadableInfoIniIsNeverOverwritten) {
    // The explicit length carries the array past the NUL byte, where a plain literal would end.
    store(QByteArray("[Tarvio]\nRateH=770\n\0binary", 25));
    window.showLoaded();
    // A valid amount, so the refusal comes from the file and not from the entry.
    retype("budgetField", QStringLiteral("50"));
    pressOk();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("could not be written to ") + ini.path()));
    EXPECT_EQ(stored(), QByteArray("[Tarvio]\nRateH=770\n\0binary", 25));
}

// A file's text and the settings expected from it; {} stands for all defaults.
struct StoredCase {
    const char* name;
    const char* text;
    BudgetSettings read;
};

ROW_PRINTS_ITS_NAME(StoredCase)

class StoredBudget : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredBudget, ReadsAsOnOrOff) {
    QTemporaryDir home;
    const SettingsFile ini(home.filePath(QStringLiteral("info.ini")));
    QFile file(ini.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().text);
    // The file object lives on to the end of the test, so it has to be closed here to get its
    // buffered bytes to the disk before they are read.
    file.close();
    EXPECT_EQ(readBudgetSettings(ini), GetParam().read);
}

// Section and key names match in any case, and spaces around a value are dropped. Stored amounts
// are whole hundredths, so "50.00" counts as unset, although the window accepts decimals. A bad
// value reads like a missing key: "80,much" gives the default alerts, not 80 alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredBudget,
    testing::Values(StoredCase{"Absent", "[Tarvio]\nRateH=770\n", {}},
                    StoredCase{"Empty", "[Tarvio]\nBudget=\nLongCall=\n", {}},
                    StoredCase{"WholeHundredths", "[tarvio]\nbudget=5000\nlongcall=60\n",
                               limits(5000, 60)},
                    StoredCase{"SpacesAround", "[Tarvio]\nBudget = 5000 \n", limits(5000, {})},
                    StoredCase{"NotANumber", "[Tarvio]\nBudget=50 Euro\nLongCall=x\n", {}},
                    StoredCase{"ZeroAndBelow", "[Tarvio]\nBudget=0\nLongCall=-3\n", {}},
                    StoredCase{"Decimals", "[Tarvio]\nBudget=50.00\n", {}},
                    StoredCase{"OtherSection", "[Other]\nBudget=5000\n", {}},
                    StoredCase{"BillingDayOutOfRange", "[Tarvio]\nBillingDay=32\n", {}},
                    StoredCase{"AlertsWithAWord", "[Tarvio]\nBudgetAlerts=80,much\n", {}},
                    StoredCase{"AlertsEmpty", "[Tarvio]\nBudgetAlerts=\n", {}}),
    testing::PrintToStringParamName());

} // namespace
