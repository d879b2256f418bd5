/*
 * Checks Holidays::holiday() against a table of dates, with one run of rules() for each row that
 * rules_data() adds. Four small lambdas write the rows, one for each sort of answer. An empty name
 * in a row means that the date must give no holiday; any other name means a holiday whose name,
 * kind and shown name must all match. The rows share no state, so a new one depends on none before
 * it.
 */
#include "holidays.h"
#include "testmain.h"

using Kind = Holidays::Holiday::Kind;
Q_DECLARE_METATYPE(Kind)

// Each rule of the law on a day it gives, and on the days around it that it must
// not give; the comparison of every day with two other reckonings is
// holidays_reference.py.
class TestHolidays : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("shown");

        const auto festival = [](const char *row, QDate date, const QString &name) {
            QTest::newRow(row) << date << name << Kind::Festival << name;
        };
        // The empty name is what marks a day without a holiday. The kind only fills its column:
        // rules() returns before it compares it.
        const auto none = [](const char *row, QDate date) {
            QTest::newRow(row) << date << QString() << Kind::Festival << QString();
        };
        // The stored name is just 休日; the fuller name comes from shownName(), so both are checked
        // apart.
        const auto substitute = [](const char *row, QDate date) {
            QTest::newRow(row) << date << QStringLiteral("休日") << Kind::Substitute << QStringLiteral("振替休日");
        };
        // Has the same stored name as a substitute day, so only the kind and the shown name tell
        // the two apart.
        const auto between = [](const char *row, QDate date) {
            QTest::newRow(row) << date << QStringLiteral("休日") << Kind::Between << QStringLiteral("国民の休日");
        };

        festival("元日", QDate(2030, 1, 1), QStringLiteral("元日"));
        none("2 January", QDate(2030, 1, 2));
        festival("建国記念の日", QDate(2030, 2, 11), QStringLiteral("建国記念の日"));
        festival("天皇誕生日 since 2020", QDate(2030, 2, 23), QStringLiteral("天皇誕生日"));
        festival("天皇誕生日 until 2018", QDate(2018, 12, 23), QStringLiteral("天皇誕生日"));
        // The birthday moved from 23 December to 23 February between the two holidays of 2018 and
        // 2020, so 2019 has neither.
        none("no 天皇誕生日 in 2019", QDate(2019, 12, 23));
        none("23 December since 2019", QDate(2030, 12, 23));
        festival("昭和の日", QDate(2030, 4, 29), QStringLiteral("昭和の日"));
        // The same day under its earlier name; from 2007 that name belongs to 4 May.
        festival("29 April until 2006", QDate(2006, 4, 29), QStringLiteral("みどりの日"));
        festival("憲法記念日", QDate(2030, 5, 3), QStringLiteral("憲法記念日"));
        festival("みどりの日", QDate(2030, 5, 4), QStringLiteral("みどりの日"));
        festival("こどもの日", QDate(2030, 5, 5), QStringLiteral("こどもの日"));
        festival("山の日", QDate(2031, 8, 11), QStringLiteral("山の日"));
        none("no 山の日 before 2016", QDate(2015, 8, 11));
        festival("文化の日", QDate(2030, 11, 3), QStringLiteral("文化の日"));
        festival("勤労感謝の日", QDate(2030, 11, 23), QStringLiteral("勤労感謝の日"));

        festival("成人の日, 2nd Monday of January", QDate(2030, 1, 14), QStringLiteral("成人の日"));
        none("1st Monday of January", QDate(2030, 1, 7));
        none("3rd Monday of January", QDate(2030, 1, 21));
        // January 2024 begins on a Monday, so its 2nd Monday falls on the 8th, the earliest day it
        // can.
        festival("成人の日 on the 8th", QDate(2024, 1, 8), QStringLiteral("成人の日"));
        festival("海の日, 3rd Monday of July", QDate(2030, 7, 15), QStringLiteral("海の日"));
        festival("海の日 until 2002", QDate(2002, 7, 20), QStringLiteral("海の日"));
        festival("敬老の日, 3rd Monday of September", QDate(2030, 9, 16), QStringLiteral("敬老の日"));
        // September 2026 begins on a Tuesday, so its 3rd Monday falls on the 21st, the latest day
        // it can.
        festival("敬老の日 on the 21st", QDate(2026, 9, 21), QStringLiteral("敬老の日"));
        festival("スポーツの日, 2nd Monday of October", QDate(2030, 10, 14), QStringLiteral("スポーツの日"));
        festival("体育の日 until 2019", QDate(2019, 10, 14), QStringLiteral("体育の日"));

        festival("春分の日 on the 20th", QDate(2030, 3, 20), QStringLiteral("春分の日"));
        none("21 March 2030", QDate(2030, 3, 21));
        // The equinox days shift with the year; this row and the one for 2052 take years in which
        // they fall a day earlier than in 2030.
        festival("春分の日 on the 19th", QDate(2092, 3, 19), QStringLiteral("春分の日"));
        festival("秋分の日 on the 23rd", QDate(2030, 9, 23), QStringLiteral("秋分の日"));
        festival("秋分の日 on the 22nd", QDate(2052, 9, 22), QStringLiteral("秋分の日"));

        substitute("after a Sunday holiday", QDate(2030, 11, 4));
        substitute("after a Sunday 23 February", QDate(2025, 2, 24));
        // 3 May 2026 is a Sunday, and the Monday and Tuesday after it are holidays themselves, so
        // the substitute is Wednesday the 6th.
        substitute("after a Sunday 3 May, past 4 and 5 May", QDate(2026, 5, 6));
        substitute("after a Sunday 4 May, past 5 May", QDate(2025, 5, 6));
        substitute("after a Sunday 5 May", QDate(2024, 5, 6));
        substitute("after a Sunday 秋分の日", QDate(2052, 9, 23));
        // 29 April 2028 is a Saturday, and only a holiday on a Sunday gives a substitute.
        none("the day after a Saturday holiday", QDate(2028, 4, 30));

        // Monday the 21st and Wednesday the 23rd are holidays, which makes the single day between
        // them one too.
        between("Tuesday between 敬老の日 and 秋分の日", QDate(2026, 9, 22));
        between("between 敬老の日 and 秋分の日 in 2099", QDate(2099, 9, 22));
        between("4 May until 2006", QDate(2006, 5, 4));
        // 3 and 5 May are holidays here as well, but a Sunday between two holidays does not become
        // one.
        none("a Sunday 4 May until 2006", QDate(2003, 5, 4));

        festival("2019: 天皇の即位の日", QDate(2019, 5, 1), QStringLiteral("天皇の即位の日"));
        // The holiday of 1 May 2019 stands two days from 29 April and two from 3 May, so the days
        // on both sides of it become holidays.
        between("2019: 30 April", QDate(2019, 4, 30));
        between("2019: 2 May", QDate(2019, 5, 2));
        festival("2019: 即位礼正殿の儀", QDate(2019, 10, 22), QStringLiteral("即位礼正殿の儀の行われる日"));
        festival("2020: 海の日", QDate(2020, 7, 23), QStringLiteral("海の日"));
        festival("2020: スポーツの日", QDate(2020, 7, 24), QStringLiteral("スポーツの日"));
        festival("2020: 山の日", QDate(2020, 8, 10), QStringLiteral("山の日"));
        // In the years with moved holidays, the usual day must give nothing, or the holiday would
        // be there twice.
        none("2020: no 3rd Monday of July", QDate(2020, 7, 20));
        none("2020: no 2nd Monday of October", QDate(2020, 10, 12));
        festival("2021: 海の日", QDate(2021, 7, 22), QStringLiteral("海の日"));
        festival("2021: スポーツの日", QDate(2021, 7, 23), QStringLiteral("スポーツの日"));
        festival("2021: 山の日, a Sunday", QDate(2021, 8, 8), QStringLiteral("山の日"));
        substitute("2021: after 山の日", QDate(2021, 8, 9));
        none("2021: 11 August", QDate(2021, 8, 11));

        festival("first day of the range", QDate(2000, 1, 1), QStringLiteral("元日"));
        // By the birthday rule 23 December would be a holiday, so only the start of the range
        // keeps it out; 1 January 2100 does the same at the other end.
        none("before the range", QDate(1999, 12, 23));
        festival("last holiday of the range", QDate(2099, 11, 23), QStringLiteral("勤労感謝の日"));
        none("after the range", QDate(2100, 1, 1));
        none("an invalid date", QDate());
    }

    void rules()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(QString, shown);

        const std::optional<Holidays::Holiday> holiday = Holidays::holiday(date);
        // Comes before the values are read: a failed QCOMPARE leaves the function, so a missing
        // holiday is never dereferenced below.
        QCOMPARE(holiday.has_value(), !name.isEmpty());
        if (!holiday)
            return;
        QCOMPARE(holiday->name.toString(), name);
        QCOMPARE(holiday->kind, kind);
        QCOMPARE(holiday->shownName().toString(), shown);
    }
};

VELMORA_TEST_MAIN(TestHolidays)
#include "tst_holidays.moc"
