// Every holiday of the years the reckoning is exact for, one a line, for the
// comparison with other reckonings (holidays_reference.py):
// "yyyy-mm-dd<TAB>kind<TAB>name as listed<TAB>name as shown", kind one of
// festival, substitute, between.
#include "holidays.h"

#include <QTextStream>

int main()
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    const char *const kinds[] = {"festival", "substitute", "between"};
    for (QDate day(Holidays::FirstYear, 1, 1); day.year() <= Holidays::LastYear; day = day.addDays(1)) {
        if (const std::optional<Holidays::Holiday> holiday = Holidays::holiday(day)) {
            out << day.toString(Qt::ISODate) << '\t' << kinds[int(holiday->kind)] << '\t'
                << holiday->name.toString() << '\t' << holiday->shownName().toString() << '\n';
        }
    }
    return 0;
}
