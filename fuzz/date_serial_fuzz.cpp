// Date serial numbers: any text gives a date within the years 100 to 9999 or
// nothing, and the serial of every date and time in that range gives its date.

#include "fuzz_support.h"
#include "settings/date_serial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QDate first(100, 1, 1);
    const QDate last(9999, 12, 31);
    const QDate date = first.addDays(input.ConsumeIntegralInRange<qint64>(0, first.daysTo(last)));
    const QTime time = QTime::fromMSecsSinceStartOfDay(
        input.ConsumeIntegralInRange<int>(0, 24 * 60 * 60 * 1000 - 1));
    const QDateTime dateTime(date, time, Qt::UTC);
    const QString serial = dateSerialText(dateTime);
    require(dateFromSerialText(serial) == date, "a serial gives its date back",
            dateTime.toString(Qt::ISODateWithMs) + QStringLiteral(" -> ") + serial);
    QString withComma = serial;
    require(dateFromSerialText(u' ' + withComma.replace(u'.', u',') + u' ') == date,
            "a comma and spaces are allowed", serial);

    const QString text = takeText(input, 4096);
    const std::optional<QDate> read = dateFromSerialText(text);
    if (read)
        require(read->isValid() && *read >= first && *read <= last,
                "a serial gives a date from 100 to 9999", shown(text));
    return 0;
}
