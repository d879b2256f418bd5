/*
 * Pairs five backgrounds with the holiday and Saturday tones and checks the colour picked for the
 * day: its contrast must reach the shared minimum, and red or blue must clearly lead where the row
 * asks for it. A last test pins the contrast ratio at both ends and the weekday colour.
 */
#include "daytone.h"
#include "testmain.h"

using Tone = CalendarDay::Tone;
Q_DECLARE_METATYPE(Tone)

// The day colours keep their contrast on any background a desktop theme gives,
// and stay red and blue where they can.
class TestDayTone : public QObject
{
    Q_OBJECT

private slots:
    void contrast_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<bool>("keepsHue");
        for (const auto &[name, background, keepsHue] :
             {std::tuple{"white", QColor(Qt::white), true}, std::tuple{"light grey", QColor(0xF0, 0xF0, 0xF0), true},
              std::tuple{"mid grey", QColor(0x90, 0x90, 0x90), false},
              std::tuple{"dark", QColor(0x20, 0x20, 0x20), true}, std::tuple{"black", QColor(Qt::black), true}}) {
            QTest::addRow("%s, red", name) << background << Tone::Holiday << keepsHue;
            QTest::addRow("%s, blue", name) << background << Tone::Saturday << keepsHue;
        }
    }

    void contrast()
    {
        QFETCH(QColor, background);
        QFETCH(Tone, tone);
        QFETCH(bool, keepsHue);
        const QColor colour = Look::dayColour(tone, background, Qt::black);
        QVERIFY2(Look::contrastRatio(colour, background) >= Look::DayToneContrast, qPrintable(colour.name()));
        // On mid grey only the contrast is required, so the hue may be given up there.
        if (!keepsHue)
            return;
        // The lead has to exceed 60: a red of 200 passes with green and blue at 139, but not at
        // 140.
        if (tone == Tone::Holiday)
            QVERIFY2(colour.red() > colour.green() + 60 && colour.red() > colour.blue() + 60, qPrintable(colour.name()));
        else
            QVERIFY2(colour.blue() > colour.red() + 60 && colour.blue() > colour.green() + 60, qPrintable(colour.name()));
    }

    void ratio()
    {
        // The WCAG ratio of black and white is (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1,
        // the lowest value.
        QCOMPARE(Look::contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(Look::contrastRatio(Qt::white, Qt::white), 1.0);
        QCOMPARE(Look::dayColour(Tone::Weekday, Qt::white, QColor(0x12, 0x34, 0x56)), QColor(0x12, 0x34, 0x56));
    }
};

VELMORA_TEST_MAIN(TestDayTone)
#include "tst_daytone.moc"
