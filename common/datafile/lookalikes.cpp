#include "datafile.h"

#include <utility>

namespace DataFile {

QString withCodePageForms(QString text)
{
    static constexpr std::pair<char16_t, char16_t> lookAlikes[] = {
        {u'\u301C', u'\uFF5E'}, // wave dash -> fullwidth tilde
        {u'\u2016', u'\u2225'}, // double vertical line -> parallel to
        {u'\u2212', u'\uFF0D'}, // minus sign -> fullwidth hyphen-minus
        {u'\u00A2', u'\uFFE0'}, // cent sign -> fullwidth cent sign
        {u'\u00A3', u'\uFFE1'}, // pound sign -> fullwidth pound sign
        {u'\u00AC', u'\uFFE2'}, // not sign -> fullwidth not sign
        {u'\u00A5', u'\uFFE5'}, // yen sign -> fullwidth yen sign
        {u'\u2014', u'\u2015'}, // em dash -> horizontal bar
    };
    for (const auto &[typed, stored] : lookAlikes)
        text.replace(QChar(typed), QChar(stored));
    return text;
}

}
