#!/usr/bin/python3
"""Our public holidays of Japan against two independent reckonings, day by day.

Usage: holidays_reference.py HOLIDAYS_DUMP

HOLIDAYS_DUMP prints our holidays of the years we claim to be exact for
(tests/common/holidays_dump.cpp). Every day of those years is compared with
Debian's python3-holidays and python3-workalendar: whether it is a holiday, and
its name. Where they do not all agree, the day must fall in one of the known
disagreements below, each with who is right and why; any other disagreement, and a
known one that no longer happens, fails the test. Ends with 77 (skipped) when the
two packages are missing.
"""

import collections
import datetime
import subprocess
import sys

try:
    import holidays
    from workalendar.asia import Japan
except ImportError as missing:
    print(f"SKIP: {missing.name} is missing (Debian: python3-holidays, python3-workalendar)")
    sys.exit(77)

SUBSTITUTE = "振替休日"
BETWEEN = "国民の休日"

# workalendar names the days in English.
WORKALENDAR_NAMES = {
    "New year": "元日",
    "Coming of Age Day": "成人の日",
    "Foundation Day": "建国記念の日",
    "The Emperor's Birthday": "天皇誕生日",
    "Vernal Equinox Day": "春分の日",
    "Showa Day": "昭和の日",
    "Constitution Memorial Day": "憲法記念日",
    "Greenery Day": "みどりの日",
    "Children's Day": "こどもの日",
    "Marine Day": "海の日",
    "Mountain Day": "山の日",
    "Respect-for-the-Aged Day": "敬老の日",
    "Autumnal Equinox Day": "秋分の日",
    "Health and Sports Day": "体育の日",
    "Sports Day": "スポーツの日",
    "Culture Day": "文化の日",
    "Labour Thanksgiving Day": "勤労感謝の日",
    "Coronation Day": "天皇の即位の日",
    "Enthronement Ceremony Day": "即位礼正殿の儀の行われる日",
}


def workalendar_name(name):
    if name.endswith(" Observed"):
        return SUBSTITUTE
    return WORKALENDAR_NAMES[name]


def d(text):
    return datetime.date.fromisoformat(text)


# Each known disagreement: (source, test on (day, ours, theirs), who is right and
# why). `ours` and `theirs` are the names shown, None for a working day.
KNOWN = [
    ("holidays",
     lambda day, ours, theirs: day.year == 2021
     and day in {d("2021-07-19"), d("2021-07-22"), d("2021-07-23"), d("2021-08-08"), d("2021-08-09"),
                 d("2021-08-11"), d("2021-10-11")},
     "ours: the law of 2020 moved 海の日, スポーツの日 and 山の日 of 2021 to 22 and 23 July and "
     "8 August (with its substitute on 9 August); this version predates it"),
    ("holidays",
     lambda day, ours, theirs: ours == SUBSTITUTE and theirs is None and day.month == 2 and day.day == 24
     and day.year != 2020,
     "ours: 天皇誕生日 on a Sunday 23 February has its substitute on the 24th (2025 was the first "
     "since 2020); this version lists one only for 2020"),
    ("holidays",
     lambda day, ours, theirs: ours == SUBSTITUTE and theirs is None and day.year > 2048,
     "ours: the law gives a substitute holiday every year; this version has its table of "
     "substitutes end in 2048"),
    ("holidays",
     lambda day, ours, theirs: day.year >= 2020 and ours == "スポーツの日" and theirs == "体育の日",
     "ours: 体育の日 is named スポーツの日 from 2020 on"),
    ("holidays",
     lambda day, ours, theirs: day == d("2019-10-22") and theirs == "即位礼正殿の儀が行われる日",
     "ours: the law that made the day a holiday calls it 即位礼正殿の儀の行われる日"),
    ("holidays",
     lambda day, ours, theirs: day == d("2065-09-22") and ours == "秋分の日" and theirs == "国民の休日, 秋分の日",
     "ours: its table of days between two holidays has the equinox day itself here, which is a "
     "holiday of its own"),
    ("workalendar",
     lambda day, ours, theirs: ours == SUBSTITUTE and theirs is None,
     "ours: the law gives a substitute holiday after a holiday on a Sunday; this version knows "
     "only the substitutes of 2019 to 2021, by hand"),
    ("workalendar",
     lambda day, ours, theirs: ours == BETWEEN and theirs is None,
     "ours: a day between two holidays (a Tuesday between 敬老の日 and 秋分の日) is a holiday; "
     "this version knows none but those of 2019"),
    ("workalendar",
     lambda day, ours, theirs: day.year <= 2002 and day.month in (7, 9)
     and bool({ours, theirs} & {"海の日", "敬老の日"}),
     "ours: 海の日 (20 July) and 敬老の日 (15 September) moved to Mondays only in 2003 (16 "
     "September 2002 was the substitute for 敬老の日 on a Sunday)"),
    ("workalendar",
     lambda day, ours, theirs: day.year <= 2006 and day.month == 4 and day.day == 29
     and ours == "みどりの日" and theirs == "昭和の日",
     "ours: 29 April was みどりの日 until 2006 and 昭和の日 from 2007"),
    ("workalendar",
     lambda day, ours, theirs: day.year <= 2006 and day.month == 5 and day.day == 4 and theirs == "みどりの日"
     and (ours == BETWEEN or (ours is None and day.weekday() == 6)),
     "ours: 4 May became みどりの日 in 2007; before, it was a holiday as the day between two, "
     "unless a Sunday (2003)"),
    ("workalendar",
     lambda day, ours, theirs: day.year == 2019 and day in {d("2019-04-30"), d("2019-05-02")}
     and ours == BETWEEN and theirs == "天皇の即位の日",
     "ours: 30 April and 2 May 2019 were holidays as days between two; only 1 May was the "
     "enthronement"),
]


def main():
    dump = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True, encoding="utf-8").stdout
    ours = {}
    for line in dump.splitlines():
        day, _kind, _listed, shown = line.split("\t")
        ours[d(day)] = shown
    first, last = min(ours).year, max(ours).year
    if (first, last) != (2000, 2099):
        print(f"FAIL: the dump covers {first} to {last}")
        return 1

    references = {"holidays": {}, "workalendar": {}}
    for year in range(first, last + 1):
        for day, name in holidays.Japan(years=year).items():
            references["holidays"][day] = name
    calendar = Japan()
    workalendar_years = []
    for year in range(first, last + 1):
        try:
            days = calendar.holidays(year)
        except NotImplementedError:
            # It has its equinox days only for the years it precomputed.
            continue
        workalendar_years.append(year)
        for day, name in days:
            references["workalendar"][day] = workalendar_name(name)
    covered = {"holidays": set(range(first, last + 1)), "workalendar": set(workalendar_years)}

    unexplained = []
    seen = collections.defaultdict(list)
    day = datetime.date(first, 1, 1)
    while day.year <= last:
        answers = {"ours": ours.get(day)}
        for source, days in references.items():
            if day.year in covered[source]:
                answers[source] = days.get(day)
        for source in references:
            if source in answers and answers[source] != answers["ours"]:
                matches = [i for i, (who, test, _) in enumerate(KNOWN)
                           if who == source and test(day, answers["ours"], answers[source])]
                if matches:
                    seen[matches[0]].append((day, answers))
                else:
                    unexplained.append((source, day, answers))
        day += datetime.timedelta(days=1)

    print(f"Compared every day of {first} to {last} with python3-holidays, and of "
          f"{workalendar_years[0]} to {workalendar_years[-1]} with python3-workalendar.")
    for i, (source, _, reason) in enumerate(KNOWN):
        days = seen.get(i, [])
        print(f"\n{source}, {len(days)} days; {reason}")
        for day, answers in days:
            print(f"  {day} {day.strftime('%a')}: " + ", ".join(f"{k} {v or '-'}" for k, v in answers.items()))
    failed = False
    for source, day, answers in unexplained:
        print(f"FAIL: {day} {day.strftime('%a')} against {source}: {answers}")
        failed = True
    for i, (source, _, reason) in enumerate(KNOWN):
        if i not in seen:
            print(f"FAIL: no day disagrees with {source} any more: {reason}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
