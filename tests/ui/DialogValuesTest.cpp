// Typed texts of the settings dialogs and the values they become.
#include <QtTest/QtTest>

#include "DialogValues.h"
#include "framvex/video/VideoTypes.h"

using namespace tolbex;

// Checks how the text of a dialog field becomes a number and, for bit rates, speeds and durations,
// how the number becomes text again. Most checks are a pair of slots: the one ending in _data
// fills a table, and Qt Test runs its partner once for each row. The rows pin down the fallback
// for text that can't be read, such as 0, 100 or a speed of 1.0, and the limits at which a value
// stops fitting its type. The slots share no state, so they can run in any order.
class DialogValuesTest : public QObject {
  Q_OBJECT

private slots:
  // Blanks around a number are ignored, but one stray character rejects the whole text: "12px"
  // gives the default 0, not 12, and "2.5" gives 7, not 2.
  void numbersFallBackToTheirDefault_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "640" << 0 << 640;
    QTest::newRow("blanks around") << "  48 " << 0 << 48;
    QTest::newRow("negative") << "-3" << 0 << -3;
    QTest::newRow("empty") << "" << 25 << 25;
    QTest::newRow("letters") << "abc" << 100 << 100;
    QTest::newRow("trailing letters") << "12px" << 0 << 0;
    QTest::newRow("decimal point") << "2.5" << 7 << 7;
    QTest::newRow("too large for an int") << "99999999999" << 0 << 0;
  }
  void numbersFallBackToTheirDefault() {
    QFETCH(QString, text);
    QFETCH(int, defaultValue);
    QFETCH(int, expected);
    QCOMPARE(NumberOrDefault(text, defaultValue), expected);
  }

  // The factor is 1000, not 1024. 2147483 becomes 2147483000, just under the int limit of
  // 2147483647; one more kilobit would pass it, so the result is 0 instead of a wrapped value. The
  // same holds below zero.
  void bitRatesAreTypedInKilobits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bitsPerSecond");
    QTest::newRow("1500 kbps") << "1500" << 1500000;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "fast" << 0;
    QTest::newRow("largest that fits") << "2147483" << 2147483000;
    QTest::newRow("would overflow") << "2147484" << 0;
    QTest::newRow("would overflow below") << "-2147484" << 0;
  }
  void bitRatesAreTypedInKilobits() {
    QFETCH(QString, text);
    QFETCH(int, bitsPerSecond);
    QCOMPARE(KbpsTextToBps(text), bitsPerSecond);
  }

  // The remainder is cut off, not rounded: 64999 shows as 64.
  void bitRatesShowAsWholeKilobits() {
    QCOMPARE(BpsToKbpsText(1997000), QStringLiteral("1997"));
    QCOMPARE(BpsToKbpsText(64999), QStringLiteral("64"));
    QCOMPARE(BpsToKbpsText(0), QStringLiteral("0"));
  }

  // Only the low byte of a number is kept: 300 - 256 = 44, and 256 leaves 0. Text that is no
  // number gives 100.
  void imageQualityIsAByte_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("quality");
    QTest::newRow("85") << "85" << 85;
    QTest::newRow("300 keeps its low byte") << "300" << 44;
    QTest::newRow("256") << "256" << 0;
    QTest::newRow("abc") << "abc" << 100;
    QTest::newRow("empty") << "" << 100;
  }
  void imageQualityIsAByte() {
    QFETCH(QString, text);
    QFETCH(int, quality);
    QCOMPARE(int(ImageQualityFromText(text)), quality);
  }

  // A negative count is raised to 0, which is also the result for text that is no number.
  void replayCountIsNeverNegative_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("times");
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("-3") << "-3" << 0;
    QTest::newRow("many") << "abc" << 0;
  }
  void replayCountIsNeverNegative() {
    QFETCH(QString, text);
    QFETCH(int, times);
    QCOMPARE(LoopTimesFromText(text), times);
  }

  // The percent sign is optional, but only one is accepted. Number parsers such as Qt's read "nan"
  // and "inf" as valid doubles, so those rows make sure they end as 1.0. Zero is let through,
  // while a negative speed is not.
  void speedTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("speed");
    QTest::newRow("first item") << "Keep Original" << 1.0;
    QTest::newRow("first item, other case") << "keep original" << 1.0;
    QTest::newRow("empty") << "" << 1.0;
    QTest::newRow("75") << "75" << 0.75;
    QTest::newRow("75%") << "75%" << 0.75;
    QTest::newRow("150%") << "150%" << 1.5;
    QTest::newRow("fraction with a point") << "12.5%" << 0.125;
    QTest::newRow("abc") << "abc" << 1.0;
    QTest::newRow("two percent signs") << "50%%" << 1.0;
    QTest::newRow("negative") << "-50%" << 1.0;
    QTest::newRow("nan") << "nan" << 1.0;
    QTest::newRow("inf") << "inf%" << 1.0;
    QTest::newRow("zero") << "0%" << 0.0;
  }
  void speedTexts() {
    QFETCH(QString, text);
    QFETCH(double, speed);
    QCOMPARE(SpeedFromText(text, QStringLiteral("Keep Original")), speed);
  }

  // Halves go to the even neighbour: 12.5 shows as 12% and 13.5 as 14%. Both 1 and 0 count as the
  // original speed.
  void speedShowsAsARoundedPercentage_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("original");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1.0 << true << "100%";
    QTest::newRow("0") << 0.0 << true << "0%";
    QTest::newRow("0.333") << 0.333 << false << "33%";
    QTest::newRow("0.75") << 0.75 << false << "75%";
    QTest::newRow("half to even down") << 0.125 << false << "12%";
    QTest::newRow("half to even up") << 0.135 << false << "14%";
    QTest::newRow("large") << 12345.678 << false << "1234568%";
  }
  void speedShowsAsARoundedPercentage() {
    QFETCH(double, speed);
    QFETCH(bool, original);
    QFETCH(QString, text);
    QCOMPARE(IsOriginalSpeed(speed), original);
    if (!original) QCOMPARE(SpeedPercentText(speed), text);
  }

  void durationTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("duration");
    // Half a second is 500000 in the rows below, so durations count microseconds and this constant
    // is one second of them.
    constexpr qint64 second = framvex::Unit_Nano;
    QTest::newRow("full") << "01:02:03.456" << qint64((3600 + 120 + 3) * second + 456000);
    QTest::newRow("all blank") << "__:__:__.___" << qint64(0);
    // A blank keeps its place value: "3_" is 30 minutes and ".5__" is 500 milliseconds.
    QTest::newRow("blank places count as 0") << "00:3_:__.5__" << qint64(30 * 60 * second + 500000);
    QTest::newRow("blanks as spaces") << "  :  :10.   " << qint64(10 * second);
    // Fields past 59 are not refused but carry over, so 75 seconds stay 75 seconds.
    QTest::newRow("seconds past 59") << "00:00:75.000" << qint64(75 * second);
    QTest::newRow("minutes past 59") << "00:90:00.000" << qint64(90 * 60 * second);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("short form") << "12.5" << qint64(12 * second + 500000);
    QTest::newRow("garbage") << "ab:cd" << qint64(0);
  }
  void durationTexts() {
    QFETCH(QString, text);
    QFETCH(qint64, duration);
    QCOMPARE(DurationFromText(text), duration);
  }

  void durationShowsInTheMasksForm() {
    // 3723 seconds are 3600 + 2 * 60 + 3, hence 01:02:03. The next check takes the text back to
    // the same duration.
    QCOMPARE(DurationText(3723 * framvex::Unit_Nano + 456000), QStringLiteral("01:02:03.456"));
    QCOMPARE(DurationFromText(DurationText(3723 * framvex::Unit_Nano + 456000)), 3723 * framvex::Unit_Nano + 456000);
  }
};

QTEST_MAIN(DialogValuesTest)
#include "DialogValuesTest.moc"
